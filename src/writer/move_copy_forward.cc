// Moving, copying and forwarding from the reader.
#include "writer/move_copy_forward.h"
#include "platform/file.h"

#include <cctype>
#include <memory>
#include <string>

#include "config/config.h"
#include "core/report.h"
#include "core/version.h"
#include "message/area_recount.h"
#include "message/echo_toss.h"
#include "message/message_load.h"
#include "message/message_lookup.h"
#include "platform/key_codes.h"
#include "ui/area_picker.h"
#include "ui/boxes.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/screen_stack.h"
#include "ui/window.h"
#include "writer/area_texts.h"
#include "writer/copy_lines.h"
#include "writer/forward_message.h"
#include "writer/identity.h"
#include "writer/mass_move_copy.h"
#include "writer/save_message.h"
#include "writer/write_message.h"
#include "writer/zonegate.h"

namespace ketlo {
namespace {

// The attributes a moved or copied message keeps: its files, requests and the zone-gate bit.
constexpr uint32_t kKeptAttributes =
    kAttrFileAttached | kAttrFileRequest | kAttrFileUpdateRequest | kAttrZoneGate;

// The bounds of the note's text block.
constexpr uint32_t kNoteBlockSize = 512;
constexpr uint32_t kNoteBlockLimit = 64000;
// Blocks of a loaded text shorter than this are merged before the text is stored again.
constexpr uint32_t kCompactSize = 2048;

// The title of the target pick for the action ask_action gave.
const char* target_question(int action) {
  if (action == 'M') return "Move to which area?";
  if (action == 'C') return "Copy to which area?";
  return "Forward to which area?";
}

// 'M', 'C' or 'F', or 0 for ESC.
int ask_action() {
  Window window{.top = 10,
                .left = 19,
                .bottom = 14,
                .right = 60,
                .frame_colour = colour(colour_box_frame),
                .text_colour = colour(colour_box_text),
                .save = true};
  window_open(window);
  window_text(window, 1, 1, "    [M]ove, [C]opy or [F]orward?");
  int action = 0;
  for (;;) {
    const int key = get_key(false, kContextNone);
    if (key == kKeyEsc) break;
    const int upper = key > 0 && key < 256 ? std::toupper(key) : 0;
    if (upper == 'M' || upper == 'C' || upper == 'F') {
      action = upper;
      break;
    }
  }
  window_close(window);
  return action;
}

// The message as it goes into the target: links, tails and most attributes dropped, the note
// in front of the text. The body to store.
TextBlocks prepare_copy(MessageRecord& message, const AreaRecord& record, const AreaRecord& target,
                        bool move) {
  message.text_blocks.compact(kCompactSize);
  MsgHeader& header = message.header;
  strlist_free(header.seenby_list);
  strlist_free(header.path_list);
  strlist_free(header.via_list);
  header.reply_to = 0;
  header.replies.fill(0);
  header.reply_next = 0;
  header.attr = (header.attr & kKeptAttributes) | target.default_attr;

  TextBlocks body(kNoteBlockSize, kNoteBlockSize, kNoteBlockLimit);
  if (option_set(opt_move_note)) {
    take_to_line(message.text_blocks, &message);
    const std::string note = std::string("* ") + (move ? "Moved" : "Copied") +
                             " (from: " + record.tag + ") by " + current_name() + " using " +
                             kVersionText + ".\r\r";
    body.append(note.c_str());
  }
  for (const TxtBlock& block : message.text_blocks.blocks())
    body.append(block.text.data(), static_cast<long>(block.text.size()));
  return body;
}

// Stores the copy of the message with identifier uid in the target and, for a move, deletes the
// original. A copy whose original cannot be deleted is taken out of the target again.
void move_or_copy_one(MsgArea* area, AreaRecord& record, MsgArea* target_area, AreaRecord& target,
                      uint32_t uid, bool move) {
  const uint32_t number = number_of_uid(area, uid);
  std::unique_ptr<MessageRecord> message =
      number ? message_load_text(static_cast<int32_t>(number), area, record, true) : nullptr;
  if (!message) {
    report_box("Error reading Message!");
    return;
  }
  const TextBlocks body = prepare_copy(*message, record, target, move);
  if (save_message(target_area, target, *message, body, message->control, 0, kSaveNormal) != 0) {
    report_box("Error creating message!");
    return;
  }
  const uint32_t copy = target_area->cur_msg;
  if (move) {
    if (record.marks) record.marks->remove(uid);
    if (msg_delete(area, number_of_uid(area, uid)) != 0) {
      report_with_extended_info("Error deleting message!");
      if (msg_delete(target_area, copy) != 0) report_with_extended_info("Error deleting message!");
      return;
    }
    if (record.kind == kKindNetmail && !config().netmail_semaphore.empty())
      file_touch(config().netmail_semaphore);
  }
  note_written_area(target, target_area);
}

void forward(AreaRecord& record, MsgArea* target_area, AreaRecord& target, MessageRecord& message) {
  std::unique_ptr<MessageRecord> fresh = forward_message(target_area, target, record, message);
  if (!fresh) return;
  process_copy_lines(target, target_area, *fresh, fresh->text_blocks);
  if (target.kind == kKindNetmail)
    route_via_zonegate(fresh->header, fresh->control, 0, target.base_type);
  if (save_message(target_area, target, *fresh, fresh->text_blocks, fresh->control, 0,
                   kSaveNormal) != 0) {
    report_box("Error creating message!");
    return;
  }
  note_written_area(target, target_area);
}

}  // namespace

void move_copy_forward(MsgArea* area, AreaRecord& record, MessageRecord& message) {
  const uint32_t uid = number_to_uid(area, area->cur_msg);
  const int action = ask_action();
  if (!action) return;
  // A base that can only be read keeps its messages; copying and forwarding them still work.
  if (action == 'M' && area->read_only) {
    read_only_notice();
    return;
  }
  screen_push();
  AreaRecord* target = pick_area(area_list().head, target_question(action));
  screen_pop();
  if (!target) return;

  const bool here = target == &record;
  MsgArea* target_area =
      here ? area : area_open(target->path, kAreaOpenOrCreate, target->base_type);
  if (!target_area) {
    report_with_extended_info("Error opening area!");
    return;
  }
  if (target_area->read_only) {
    read_only_notice();
    if (!here) area_close(target_area);
    return;
  }
  if (!here) load_area_texts(*target);

  if (action == 'F') {
    forward(record, target_area, *target, message);
  } else if (record.marks && !record.marks->empty() &&
             confirm("Process all marked messages? [y/N]")) {
    if (here)
      report_box("Mass Move/Copy to current area is not possible");
    else
      mass_move_copy(record, *target, area, target_area, action == 'M');
  } else {
    move_or_copy_one(area, record, target_area, *target, uid, action == 'M');
  }

  if (target_area->locked) area_unlock(target_area);
  if (!here) {
    area_recount(*target, target_area, kRecountForCounting);
    area_close(target_area);
  }
  area_recount(record, area, kRecountForReading);
  load_area_texts(record);
}

}  // namespace ketlo
