/*
 * Replaces a message's body with the text of a file the user names, either in the message base or
 * only in the record shown. Both paths ask for the name first and can carry over the old tear and
 * origin lines. Storing works on text blocks and ends in save_message; showing works on wrapped,
 * classified lines.
 */
#include "writer/body_from_file.h"

#include "core/report.h"
#include "core/textfile.h"
#include "message/message_lookup.h"
#include "message/wrap.h"
#include "msgbase/control.h"
#include "ui/colours.h"
#include "ui/line_edit.h"
#include "ui/screen.h"
#include "ui/window.h"
#include "writer/save_message.h"

namespace ketlo {
namespace {

// The file to take the body from; none when the user gave up.
std::optional<std::string> ask_body_file() {
  Window w{.top = 10,
           .left = 10,
           .bottom = 15,
           .right = 70,
           .frame_colour = colour(colour_box_frame),
           .text_colour = colour(colour_box_text),
           .frame_type = kFrameSingle,
           .save = true};
  window_open(w);
  window_text(w, 0, 1, "Give the name of the file to replace body with:");
  std::string name;
  int result;
  // Keys other than Enter and Esc that end the line edit reopen it. Enter on an empty field
  // returns an empty name, not nullopt.
  do {
    result = line_edit(13, 12, name, 56, 79, "", colour(colour_input), colour(colour_box_text));
  } while (result != line_edit_enter && result != line_edit_escape);
  window_close(w);
  if (result == line_edit_escape) return std::nullopt;
  return name;
}

// Lines cut to the screen's width.
TextLines wrapped(std::string text, bool always_last) {
  return wrap_text(text, screen_cols(), true, always_last);
}

}  // namespace

std::optional<std::string> collect_tear_origin(const MessageRecord& record) {
  // Decided here: every tear and origin line is kept whole, however long the lines are.
  std::string collected;
  // The leading carriage return starts a new line behind whatever body the result is appended to:
  // "\r--- x\r * Origin: y".
  for (const TextLine& line : record.lines)
    if (line.flags & (kLineTear | kLineOrigin)) collected += "\r" + line.text;
  if (collected.empty()) return std::nullopt;
  return collected;
}

TextLines file_to_lines(const std::string& path) {
  TextLines lines;
  TextFile* file = text_open(path);
  if (!file) {
    report_box("Can't open " + path + "!");
    return lines;
  }
  while (const char* read = text_read_line(file)) {
    TextLines pieces = wrapped(read, true);
    // A file line wrapped into three pieces gets the flag on the third alone, so the pieces still
    // form one paragraph.
    if (!pieces.empty()) pieces.back().flags |= kLineParagraphEnd;
    lines.splice(lines.end(), pieces);
  }
  text_close(file);
  return lines;
}

int replace_body_from_file(MessageRecord& record, AreaRecord& area_record, MsgArea* area,
                           bool keep) {
  // The number may change while the question is open, so the message is remembered by its uid and
  // looked up again before saving.
  const uint32_t uid = number_to_uid(area, area->cur_msg);
  const std::optional<std::string> name = ask_body_file();
  if (!name) return -1;
  const std::optional<std::string> kept = keep ? collect_tear_origin(record) : std::nullopt;
  std::optional<TextBlocks> body = blocks_from_file(*name);
  record.text_blocks = TextBlocks();
  if (!body) return -1;
  if (kept) body->append(kept->c_str(), static_cast<long>(kept->size()));
  record.text_blocks = std::move(*body);
  // A message that went while the question was open is not stored anew.
  const uint32_t number = number_of_uid(area, uid);
  if (number == 0) return -1;
  return save_message(area, area_record, record, record.text_blocks, record.control, number,
                      kSaveNormal);
}

bool view_file_as_body(MessageRecord& record, bool keep) {
  const std::optional<std::string> name = ask_body_file();
  if (!name) return false;
  // Collected before record.lines is overwritten, since the old tear and origin lines are read
  // from there.
  std::optional<std::string> kept = keep ? collect_tear_origin(record) : std::nullopt;
  record.text_blocks = TextBlocks();
  record.lines = file_to_lines(*name);
  // file_to_lines also returns no lines when the file cannot be opened, so this text then follows
  // its error box.
  if (record.lines.empty() && !kept) kept = "\rNo body found!\r";
  if (kept) record.lines.splice(record.lines.end(), wrapped(*kept, true));
  // Classified before the control lines go in front, so only body text is examined; the control
  // lines get their flag by hand.
  classify_lines(record.lines);
  if (!record.control.empty()) {
    TextLines control = wrapped(ctrl_to_text(record.control), false);
    for (TextLine& line : control) line.flags |= kLineControl;
    record.lines.splice(record.lines.begin(), control);
  }
  return true;
}

}  // namespace ketlo
