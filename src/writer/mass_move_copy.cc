// Moving, copying and deleting the marked messages.
#include "writer/mass_move_copy.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/report.h"
#include "message/area_recount.h"
#include "message/echo_toss.h"
#include "message/message_load.h"
#include "message/message_lookup.h"
#include "ui/area_picker.h"
#include "ui/keyboard.h"
#include "ui/screen_stack.h"
#include "ui/status.h"
#include "writer/save_message.h"

namespace ketlo {
namespace {

// Squish and Hudson number their messages by position, so numbers close up behind a delete:
// the number shown adds the deletions so far, so that the user sees the numbers he marked.
uint32_t shown_number(const AreaRecord& record, uint32_t number, uint32_t deleted) {
  const AreaFormat format = area_format(record.base_type);
  const bool close_up = format == AreaFormat::squish || format == AreaFormat::hudson;
  return number + (close_up ? deleted : 0);
}

void show_progress(const char* format, uint32_t number) {
  char text[64];
  std::snprintf(text, sizeof text, format, static_cast<unsigned long>(number));
  status_line(text);
}

// Locks the target, then the source; false (nothing left locked) when either is refused.
bool lock_both(MsgArea* source, MsgArea* target) {
  if (lock_area_for_write(target) != 0) return false;
  if (lock_area_for_write(source) == 0) return true;
  const uint16_t error = msgbase_error();
  area_unlock(target);
  set_msgbase_error(error);
  return false;
}

// One message of a move or copy. It is read as stored, so that it is stored again byte for
// byte: a translation into the local set and back would lose what the display page lacks.
enum class Outcome { done, skipped, stop };

Outcome carry_one(AreaRecord& source_record, AreaRecord& target_record, MsgArea* source,
                  MsgArea* target, uint32_t number, bool move) {
  std::unique_ptr<MessageRecord> message =
      message_load_text(static_cast<int32_t>(number), source, source_record, true, true);
  if (!message) {
    report_box("Error reading message " + std::to_string(number) + "!");
    return Outcome::skipped;
  }
  MsgHeader& header = message->header;
  header.reply_to = 0;
  header.replies.fill(0);
  header.reply_next = 0;
  if (save_message(target, target_record, *message, message->text_blocks, message->control, 0,
                   kSaveAsStored) != 0)
    return Outcome::stop;
  const uint32_t copy = target->cur_msg;
  if (move && msg_delete(source, number) != 0) {
    report_with_extended_info("Error deleting message!");
    // The original stays, so the copy goes: a message in both areas would be moved twice by
    // the next try.
    if (msg_delete(target, copy) != 0) report_with_extended_info("Error deleting message!");
    return Outcome::skipped;
  }
  note_written_area(target_record, target);
  return Outcome::done;
}

}  // namespace

int mass_move_copy(AreaRecord& source_record, AreaRecord& target_record, MsgArea* source,
                   MsgArea* target, bool move) {
  if (!source_record.marks || !lock_both(source, target)) return -1;
  const std::vector<uint32_t> uids = source_record.marks->ids();
  uint32_t carried = 0;
  for (uint32_t uid : uids) {
    if (escape_pressed()) break;
    const uint32_t number = number_of_uid(source, uid);
    if (number == 0) continue;
    show_progress("\xFE Now working on message %lu..",
                  shown_number(source_record, number, move ? carried : 0));
    const Outcome outcome = carry_one(source_record, target_record, source, target, number, move);
    if (outcome == Outcome::stop) break;
    if (outcome == Outcome::done) ++carried;
  }
  if (move) source_record.marks->clear();
  area_unlock(source);
  area_unlock(target);
  return static_cast<int>(carried);
}

int move_copy_marked(AreaRecord& record, MsgArea* area, bool move) {
  screen_push();
  AreaRecord* target = pick_area(area_list().head);
  screen_pop();
  if (!target) return -1;
  if (target == &record) {
    report_box("Can't mass move/copy to the same area!");
    return -1;
  }
  MsgArea* other = area_open(target->path, kAreaOpenOrCreate, target->base_type);
  if (!other) {
    char text[64];
    std::snprintf(text, sizeof text, "Can't open area (%-.30s)!", target->path.c_str());
    report_with_extended_info(text);
    return -1;
  }
  mass_move_copy(record, *target, area, other, move);
  area_recount(*target, other, kRecountForCounting);
  area_close(other);
  return 0;
}

void mass_delete(AreaRecord& record, MsgArea* area) {
  if (!record.marks || lock_area_for_write(area) != 0) return;
  const std::vector<uint32_t> uids = record.marks->ids();
  uint32_t deleted = 0;
  for (uint32_t uid : uids) {
    if (escape_pressed()) break;
    const uint32_t number = number_of_uid(area, uid);
    if (number == 0) continue;
    show_progress(" \xFE Now deleting message %lu..", shown_number(record, number, deleted));
    if (msg_delete(area, number) != 0) {
      report_with_extended_info("Error deleting message!");
      continue;
    }
    ++deleted;
  }
  record.marks->clear();
  area_unlock(area);
}

}  // namespace ketlo
