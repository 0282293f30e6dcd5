// Moving, copying and deleting the marked messages.
#include "writer/mass_move_copy.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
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
// The identifier of the copy in the target, 0 when it was not stored; `stop` tells that the
// store failed and the run must end.
uint32_t carry_one(AreaRecord& source_record, AreaRecord& target_record, MsgArea* source,
                   MsgArea* target, uint32_t number, bool& stop) {
  std::unique_ptr<MessageRecord> message =
      message_load_text(static_cast<int32_t>(number), source, source_record, true, true);
  if (!message) {
    report_box("Error reading message " + std::to_string(number) + "!");
    return 0;
  }
  MsgHeader& header = message->header;
  header.reply_to = 0;
  header.replies.fill(0);
  header.reply_next = 0;
  if (save_message(target, target_record, *message, message->text_blocks, message->control, 0,
                   kSaveAsStored) != 0) {
    stop = true;
    return 0;
  }
  note_written_area(target_record, target);
  return number_to_uid(target, target->cur_msg);
}

// Deletes the given messages of an area together; on failure the message box, and the
// numbers of those left (the lowest ones) stay in `numbers`.
void delete_together(MsgArea* area, std::vector<uint32_t>& numbers) {
  uint32_t deleted = 0;
  if (msg_delete_many(area, numbers, deleted) == 0) {
    numbers.clear();
    return;
  }
  report_with_extended_info("Error deleting message!");
  std::sort(numbers.begin(), numbers.end());
  numbers.resize(numbers.size() - deleted);
}

// The originals of a move go once all copies are stored, in one delete (a delete in a Squish
// area costs work across the whole area, once per call). Where an original stays, its copy
// goes: a message in both areas would be moved twice by the next try. The originals are found
// by their identifiers: the locks were given back since they were read.
uint32_t delete_originals(MsgArea* source, MsgArea* target,
                          std::vector<std::pair<uint32_t, uint32_t>>& carried) {
  for (auto& [original, copy] : carried) original = number_of_uid(source, original);
  std::vector<uint32_t> originals;
  for (const auto& [number, copy] : carried)
    if (number != 0) originals.push_back(number);
  delete_together(source, originals);
  std::vector<uint32_t> copies;
  for (const auto& [number, copy] : carried) {
    if (!std::binary_search(originals.begin(), originals.end(), number)) continue;
    const uint32_t copy_number = uid_to_number(target, copy, kUidExact);
    if (copy_number != 0) copies.push_back(copy_number);
  }
  delete_together(target, copies);
  return static_cast<uint32_t>(carried.size() - originals.size());
}

// Puts the copies on the disk whole, counts included, before any original goes: the formats
// write their counts when the last lock of the base is given back (both areas may be boards
// of one Hudson base), and a move killed after deleting the originals must not leave their
// copies uncounted. Both locks are given back and taken again. False when the counts could
// not be written or the locks not taken again: the originals then stay.
bool commit_copies(MsgArea* source, MsgArea* target) {
  const bool written = area_unlock(target) == 0;
  if (area_unlock(source) != 0 || !written) return false;
  return lock_both(source, target);
}

}  // namespace

int mass_move_copy(AreaRecord& source_record, AreaRecord& target_record, MsgArea* source,
                   MsgArea* target, bool move) {
  if (!source_record.marks || !lock_both(source, target)) return -1;
  const std::vector<uint32_t> uids = source_record.marks->ids();
  // The source's numbers stay as they are until the originals go at the end.
  std::vector<std::pair<uint32_t, uint32_t>> carried;  // original and copy identifiers
  bool stop = false;
  for (uint32_t uid : uids) {
    if (escape_pressed()) break;
    const uint32_t number = number_of_uid(source, uid);
    if (number == 0) continue;
    show_progress("\xFE Now working on message %lu..", number);
    const uint32_t copy = carry_one(source_record, target_record, source, target, number, stop);
    if (stop) break;
    if (copy != 0) carried.emplace_back(uid, copy);
  }
  if (move && !carried.empty() && !commit_copies(source, target)) {
    report_with_extended_info("Error deleting message!");
    carried.clear();
  }
  const uint32_t done =
      move ? delete_originals(source, target, carried) : static_cast<uint32_t>(carried.size());
  if (move) source_record.marks->clear();
  area_unlock(source);
  area_unlock(target);
  return static_cast<int>(done);
}

int move_copy_marked(AreaRecord& record, MsgArea* area, bool move) {
  screen_push();
  AreaRecord* target =
      pick_area(area_list().head, move ? "Move to which area?" : "Copy to which area?");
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
  std::vector<uint32_t> numbers;
  for (uint32_t uid : uids) {
    if (escape_pressed()) break;
    const uint32_t number = number_of_uid(area, uid);
    if (number == 0) continue;
    show_progress(" \xFE Now deleting message %lu..", number);
    numbers.push_back(number);
  }
  delete_together(area, numbers);
  record.marks->clear();
  area_unlock(area);
}

}  // namespace ketlo
