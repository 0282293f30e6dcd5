#include "writer/write_message.h"

#include <unistd.h>

#include "config/config.h"
#include "core/report.h"
#include "message/area_recount.h"
#include "message/echo_toss.h"
#include "message/message_load.h"
#include "message/message_lookup.h"
#include "msgbase/control.h"
#include "msgbase/dates.h"
#include "ui/area_picker.h"
#include "ui/boxes.h"
#include "writer/area_texts.h"
#include "writer/body_rescue.h"
#include "writer/compose_steps.h"
#include "writer/control_lines.h"
#include "writer/copy_lines.h"
#include "writer/editor_file.h"
#include "writer/editor_lines.h"
#include "writer/header_entry.h"
#include "writer/identity.h"
#include "writer/init_header.h"
#include "writer/link_reply.h"
#include "writer/save_message.h"
#include "writer/starting_text.h"
#include "writer/zonegate.h"

namespace ketlo {
namespace {

// message_box's pause for the notices that close by themselves.
constexpr int kNoticeWait = 10;

// The tag after "AREA:" (one blank allowed) of a message's control information, or empty.
std::string area_tag_of(const std::string& control) {
  const std::optional<std::string> line = ctrl_get(control, "AREA:");
  if (!line) return {};
  // The 5 is the length of "AREA:". " TEST" becomes "TEST", while a second blank would stay in the
  // tag.
  std::string tag = line->substr(5);
  if (!tag.empty() && tag[0] == ' ') tag.erase(0, 1);
  return tag;
}

// The body the user wrote, or none when the message was given up ("Message aborted"). A file
// request or attach needs no text.
std::optional<TextBlocks> compose_body(MessageRecord& current, AreaRecord& area_record,
                                       MsgArea* area, TextLines lines, int start_line) {
  const uint32_t files = current.header.attr & (kAttrFileAttached | kAttrFileRequest);
  if ((current.header.attr & kAttrFileRequest) &&
      !confirm("Do you want to add a message body? [y/N]"))
    return TextBlocks(1, 1, 1);
  ComposeSteps& steps = compose_steps();
  if (!step_available(static_cast<bool>(steps.run_editor))) return std::nullopt;
  std::optional<TextBlocks> body =
      steps.run_editor(std::move(lines), area_record, area, current, start_line);
  if (body) return body;
  // A message that attaches or requests files goes out without text even when the editor brings
  // back nothing.
  if (files) return TextBlocks(1, 1, 1);
  message_box("Message aborted", {.wait = kNoticeWait});
  return std::nullopt;
}

// Stores the composed message inside one area lock, after the copies its copy lines ask for,
// and tells the tosser; the original is linked or deleted. 0 stored, -1 not.
int store_composed(MessageRecord& current, TextBlocks& body, AreaRecord& area_record, MsgArea* area,
                   const MessageRecord* original, uint32_t original_uid) {
  const bool netmail = area_record.kind == kKindNetmail;
  std::string control = make_control_lines(original, current.header, netmail);
  if (lock_area_for_write(area) != 0) {
    offer_body_save(body);
    return -1;
  }
  process_copy_lines(area_record, area, current, body);
  // Routing works on the header and the control lines, so it must come before the save that writes
  // them.
  if (netmail) route_via_zonegate(current.header, control, 0, area_record.base_type);
  int result = save_message(area, area_record, current, body, control, 0, kSaveNormal,
                            original ? &original->control : nullptr);
  // The original is touched after a successful save, so a failed one neither links nor deletes it.
  // A uid of 0 means there is no original in this area to settle.
  if (result == 0) {
    note_written_area(area_record, area);
    if (original_uid) settle_original(area_record, area, original_uid);
  }
  area_unlock(area);
  return result;
}

}  // namespace

// Either flag is enough to refuse; area may be null when no open base is at hand.
bool writing_refused(const AreaRecord& area_record, const MsgArea* area) {
  return area_record.read_only || (area && area->read_only);
}

void read_only_notice() {
  report_box("This is a Read-Only area!");
}

int write_message(MessageRecord* original, AreaRecord& area_record, MsgArea* area, int type,
                  uint32_t original_uid, const std::string* leading) {
  // An answer whose original carries an AREA tag is offered another area. -1 comes back even if
  // the reply was stored there, since nothing was written here. This does not recurse again,
  // because reply_in_other_area checks its target for writing before it calls back.
  if (writing_refused(area_record, area)) {
    if (type != kWriteNew && original && !area_tag_of(original->control).empty())
      reply_in_other_area(*original, area_record, area);
    else
      read_only_notice();
    return -1;
  }
  MessageRecord current;
  if (init_header(area, original, type, area_record, original_uid, nullptr, current) != 0)
    return -1;
  ::unlink(editor_file_path().c_str());

  // The outside editor is not there yet: the starting text always goes to the internal
  // editor's lines.
  TextLines lines;
  EditorLinesSink sink(lines);
  // The line has to be worked out before the lines are moved into compose_body. An answer without
  // an original starts like a new message.
  const int start_line =
      type == kWriteNew || !original
          ? write_new_text(current, area_record, sink)
          : write_reply_text(*original, area_record, type, current, leading, sink);
  std::optional<TextBlocks> body =
      compose_body(current, area_record, area, std::move(lines), start_line);
  if (!body) return -1;
  const int result = store_composed(current, *body, area_record, area,
                                    type == kWriteNew ? nullptr : original, original_uid);
  // By now store_composed has released the lock. The recount runs after a failed save too, but not
  // when the message was given up.
  area_recount(area_record, area, 0);
  return result;
}

void reply_in_other_area(MessageRecord& original, AreaRecord& area_record, MsgArea* area) {
  AreaRecord* preselect = find_area_by_tag(area_tag_of(original.control));
  AreaRecord* target = pick_area(preselect ? preselect : area_list().head, "Reply in which area?");
  if (!target) return;
  if (writing_refused(*target, target == &area_record ? area : nullptr)) {
    read_only_notice();
    return;
  }
  if (target == &area_record) {
    write_message(&original, area_record, area, kWriteReply, original.uid, nullptr);
    return;
  }
  const std::string leading = "* Reply to a message in " + area_record.tag + ".";
  MsgArea* other = area_open(target->path, kAreaOpenOrCreate, target->base_type);
  if (!other) {
    report_box("Error opening area");
    show_extended_error();
    return;
  }
  if (other->read_only) {
    read_only_notice();
    area_close(other);
    return;
  }
  load_area_texts(*target);
  write_message(&original, *target, other, kWriteReply, 0, &leading);
  area_close(other);
  load_area_texts(area_record);
}

int change_message(MessageRecord& record, AreaRecord& area_record, MsgArea* area, int mode) {
  const int zonegated = is_zonegated(record);
  if (writing_refused(area_record, area)) {
    read_only_notice();
    return -1;
  }
  const uint32_t number = number_of_uid(area, record.uid);
  MsgHeader stored;
  if (!read_header(area, number, stored)) {
    const uint16_t error = msgbase_error();
    report_box("Error reading message attributes!");
    set_msgbase_error(error);
    show_extended_error();
    return -1;
  }
  record.header.attr = stored.attr;
  record.header.attr2 = stored.attr2;
  if ((record.header.attr & (kAttrSent | kAttrScanned)) &&
      !confirm("Message already sent/scanned! Edit anyway? [y/N]"))
    return -1;

  ComposeSteps& steps = compose_steps();
  const bool netmail = area_record.kind == kKindNetmail;
  if (mode == kChangeAttributes) {
    if (!step_available(static_cast<bool>(steps.edit_attributes)) ||
        steps.edit_attributes(record, area_record) != 0)
      return -1;
  } else {
    record.header.date_written = time_now();
    if (!step_available(static_cast<bool>(steps.edit_header)) ||
        steps.edit_header(area, record, netmail ? 1 : 0, netmail ? current_identity().aka : 0, 0,
                          area_record) == kHeaderAbandoned)
      return -1;
  }

  std::optional<TextBlocks> body;
  if (mode == kChangeAll) {
    TextLines lines;
    EditorLinesSink sink(lines);
    copy_message_lines(record, sink);
    if (!step_available(static_cast<bool>(steps.run_editor))) return -1;
    body = steps.run_editor(std::move(lines), area_record, area, record, 0);
    if (!body) {
      message_box("Change aborted.", {.wait = kNoticeWait});
      return -1;
    }
  } else {
    std::unique_ptr<MessageRecord> loaded =
        message_load_text(static_cast<int32_t>(number), area, area_record, false);
    if (!loaded) return -1;
    body = std::move(loaded->text_blocks);
    take_to_line(*body, nullptr);
  }

  // The old control lines stay, but for a new MSGID, TZUTC and the FLAGS the format writes
  // anew; an INTL of a message routed through the gate stays, and the new lines get no second
  // one.
  std::string old = record.control;
  ctrl_remove(old, "FLAGS");
  ctrl_remove(old, "MSGID");
  ctrl_remove(old, "TZUTC");
  if (!zonegated) ctrl_remove(old, "INTL");
  std::string control = make_control_lines(nullptr, record.header, netmail);
  if (zonegated) ctrl_remove(control, "INTL");
  ctrl_remove(control, "PID");
  control += old;
  record.control = control;
  if (record.header.attr & kAttrLocal) process_copy_lines(area_record, area, record, *body);
  if (netmail) route_via_zonegate(record.header, record.control, 0, area_record.base_type);

  const int result =
      save_message(area, area_record, record, *body, record.control, number, kSaveNormal);
  if (result == 0) note_written_area(area_record, area);
  area_recount(area_record, area, 0);
  return result;
}

}  // namespace ketlo
