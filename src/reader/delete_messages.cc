// Deleting messages from the reader.
#include "reader/delete_messages.h"
#include "platform/file.h"

#include "config/config.h"
#include "core/reader_results.h"
#include "message/message_load.h"
#include "message/message_lookup.h"
#include "reader/anchor.h"
#include "reader/reader_hooks.h"
#include "ui/boxes.h"
#include "writer/mass_move_copy.h"

namespace ketlo {

namespace {

// Deletes one message or the marked set and works out which message the reader shows next. The
// anchor stack holds the place meanwhile, by identifier, because numbers can shift. A single
// message loses its mark only after its delete has succeeded.
void delete_one(AreaRecord& record, MsgArea* area, uint32_t uid) {
  const uint32_t number = number_of_uid(area, uid);
  if (number == 0) return;
  if (msg_delete(area, number) != 0) {
    report_with_extended_info("Error deleting message!");
    return;
  }
  if (record.marks) record.marks->remove(uid);
}

// The count in the record is believed only when a recount hook is set, since otherwise nothing
// here refreshes it after the delete.
bool area_empty(const AreaRecord& record, const MsgArea* area) {
  return area->num_msg == 0 || (reader_hooks().recount && record.msg_count <= 0);
}

}  // namespace

int32_t delete_command(AreaRecord& record, MsgArea* area, uint32_t uid, int mode) {
  anchor_push(area);
  const bool confirm_deletes = option_set(opt_confirm_delete);
  if (record.marks && !record.marks->empty() && confirm("Process marked messages? [y/N]")) {
    if (!confirm_deletes || confirm("Delete marked messages. Are you sure? [y/N]"))
      mass_delete(record, area);
  } else if (!confirm_deletes || confirm("Delete current message. Are you sure? [y/N]")) {
    delete_one(record, area, uid);
  }
  // Popped before the early return below, so that the push is matched even when the area is now
  // empty.
  const uint32_t place = anchor_pop(area);
  if (reader_hooks().recount) reader_hooks().recount(record, area);
  if (record.kind == kKindNetmail && !config().netmail_semaphore.empty())
    file_touch(config().netmail_semaphore);
  if (area_empty(record, area)) return mode == kReaderPersonal ? kReaderNext : kReaderLeaveArea;
  return static_cast<int32_t>(place);
}

}  // namespace ketlo
