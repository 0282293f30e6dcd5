/*
 * Settles what happens to an original message after its reply was stored. settle_original either
 * deletes the original or looks up the reply's identifier and passes it to link_reply, which picks
 * the JAM chain or the reply slots by the area's format. Both ways change a stored header through
 * HeaderEdit, which holds the message open between reading and rewriting it. Links are kept as
 * identifiers, while messages are opened by number, so the code converts between the two.
 */
#include "writer/link_reply.h"
#include "msgbase/format_ops.h"

#include "config/config.h"
#include "core/report.h"
#include "message/message_lookup.h"
#include "ui/boxes.h"
#include "writer/save_message.h"

namespace ketlo {
namespace {

// An open message with its header, for reading the reply fields and writing them back.
class HeaderEdit {
 public:
  // Number 0 opens nothing and leaves ok() false, so callers need no check of their own.
  HeaderEdit(MsgArea* area, uint32_t number)
      : handle_(number ? msg_open(area, kMsgReadRewrite, static_cast<int32_t>(number)) : nullptr) {
    ok_ = handle_ && msg_read(handle_, &header, 0, 0, nullptr, 0, nullptr) >= 0;
  }
  ~HeaderEdit() {
    if (handle_) msg_close(handle_);
  }
  HeaderEdit(const HeaderEdit&) = delete;
  HeaderEdit& operator=(const HeaderEdit&) = delete;

  bool ok() const { return ok_; }
  // Writes the header back and closes the message; 0, or -1.
  int write_back() {
    int result = msg_write(handle_, 0, &header, nullptr, 0, 0, 0, nullptr);
    if (msg_close(handle_) != 0) result = -1;
    // Cleared so that the destructor does not close the handle a second time.
    handle_ = nullptr;
    return result;
  }

  MsgHeader header;

 private:
  MsgHandle* handle_;
  bool ok_ = false;
};

// With replies[0] = 5, message 5 pointing to 7 and 7 to nothing, a new reply 9 goes into the
// reply_next of 7; the original is not rewritten.
int link_jam_reply(MsgArea* area, uint32_t number, uint32_t new_uid) {
  HeaderEdit original(area, number);
  if (!original.ok()) return -1;
  if (original.header.replies[0] == 0) {
    original.header.replies[0] = new_uid;
    return original.write_back();
  }
  // Walk the chain to its end. A damaged chain that runs in a circle ends after as many steps
  // as the area has messages.
  uint32_t next = original.header.replies[0];
  for (uint32_t steps = 0; steps <= area->num_msg; ++steps) {
    HeaderEdit link(area, uid_to_number(area, next, kUidExact));
    if (!link.ok()) return -1;
    if (link.header.reply_next == 0) {
      link.header.reply_next = new_uid;
      return link.write_back();
    }
    next = link.header.reply_next;
  }
  return -1;
}

int link_slot_reply(MsgArea* area, uint32_t number, uint32_t new_uid) {
  HeaderEdit original(area, number);
  if (!original.ok()) return -1;
  for (uint32_t& slot : original.header.replies) {
    if (slot != 0) continue;
    slot = new_uid;
    return original.write_back();
  }
  return 0;
}

void delete_original(AreaRecord& area_record, MsgArea* area, uint32_t original_uid) {
  const uint32_t number = number_of_uid(area, original_uid);
  if (number == 0 || msg_delete(area, number) != 0) {
    // Kept across the first box, so that the extended text tells of the delete and not of a later
    // call.
    const uint16_t error = msgbase_error();
    report_box("Can't kill message!");
    set_msgbase_error(error);
    show_extended_error();
  }
  if (area_record.marks) area_record.marks->remove(original_uid);
}

}  // namespace

int link_reply(AreaRecord& area_record, MsgArea* area, uint32_t number, uint32_t new_uid) {
  if (format_ops(area_record.base_type).replies_chained)
    return link_jam_reply(area, number, new_uid);
  return link_slot_reply(area, number, new_uid);
}

void settle_original(AreaRecord& area_record, MsgArea* area, uint32_t original_uid) {
  bool kill = false;
  if (area_record.kind == kKindNetmail || area_record.kind == kKindMail) {
    const uint8_t setting = config().kill_original;
    kill = setting == 1 || (setting > 1 && confirm("Delete original message? [y/N]"));
  }
  if (kill) {
    delete_original(area_record, area, original_uid);
    return;
  }
  // Holds only while the reply is still the highest message, so nothing may be stored in between.
  const uint32_t new_uid = number_to_uid(area, area->high_msg);
  const uint32_t number = number_of_uid(area, original_uid);
  if (number != 0) link_reply(area_record, area, number, new_uid);
}

}  // namespace ketlo
