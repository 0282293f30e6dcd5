// The editor of the configuration.
#include "writer/run_editor.h"

#include <utility>

#include "config/config.h"
#include "core/report.h"
#include "ui/boxes.h"
#include "writer/carried_text.h"
#include "writer/copy_lines.h"
#include "writer/editor_file.h"
#include "writer/editor_lines.h"
#include "writer/internal_editor.h"
#include "writer/outside_editor.h"
#include "writer/save_menu.h"
#include "writer/starting_text.h"
#include "writer/text_tools.h"

namespace ketlo {
namespace {

// The starting text as the outside editor's file; false after a box when it cannot be written.
bool write_starting_text(const TextLines& lines) {
  EditorFileSink sink;
  for (const TextLine& line : lines) {
    sink.emit(line.text);
    sink.emit("\r");
  }
  if (sink.close() == 0) return true;
  message_box("Can't create " + editor_file_path() + "!");
  return false;
}

// The last block holds at least this much of the text (or all of it) when the origin line is
// looked at.
constexpr uint32_t kOriginBlockSize = 1024;

// An echomail message ends with a valid origin line: cut right behind its closing bracket, or,
// when there is none, a tear and origin added. The origin added names the address the message
// goes out from: the user's own for a new message, a reply or a forward; a changed message
// keeps its sender's, so a change never puts a second address on someone's text.
void settle_origin(TextBlocks& body, const AreaRecord& area_record, const MsgHeader& header) {
  if (area_record.kind != kKindEchomail || body.empty()) return;
  body.compact(kOriginBlockSize);
  const size_t last = body.blocks().size() - 1;
  size_t index = 0;
  int missing = 1;
  body.change_each([&](const std::string& text) {
    std::string checked = text;
    if (index++ == last) missing = check_origin(checked);
    return checked;
  });
  if (!missing) return;
  message_box("Warning! No (valid) Origin line detected, adding one..");
  body.append(origin_block_for(header.orig).c_str());
}

// One run of the configured editor. `again` is set when the text comes back to the editor
// after a first run: it is the user's own then, and leaving an outside editor unsaved keeps it.
std::optional<TextBlocks> edit(TextLines lines, AreaRecord& area_record, MsgArea* area,
                               MessageRecord& record, int start_line, bool again) {
  // Decided here: without an EDITOR line no outside program is named, so the internal editor
  // serves, as it does for "INTERNAL".
  const Config& c = config();
  if (c.internal_editor || c.editor.empty())
    return run_internal_editor(std::move(lines), area_record, area, record, start_line);
  if (!write_starting_text(lines)) return std::nullopt;
  // A forward may go out as it was given: leaving the editor without saving keeps its text.
  std::optional<TextBlocks> body =
      run_outside_editor(!again && !(record.state & kStateForward), area_record.tag);
  if (body && option_set(opt_save_menu) && save_menu(record, 0) != 0) return std::nullopt;
  return body;
}

// False after a box for each tag of the body's crosspost lines that names no area.
bool crossposts_known(const TextBlocks& body, const AreaRecord& area_record) {
  const std::vector<std::string> unknown = unknown_crosspost_areas(body, area_record);
  for (const std::string& tag : unknown) report_box("Can't find area: " + tag + "!");
  return unknown.empty();
}

}  // namespace

std::optional<TextBlocks> run_editor(TextLines lines, AreaRecord& area_record, MsgArea* area,
                                     MessageRecord& record, int start_line) {
  std::optional<TextBlocks> body =
      edit(std::move(lines), area_record, area, record, start_line, false);
  // A crosspost line with a tag that names no area goes back to the editor as it was typed,
  // at the top where the line is, so that the user can mend the tag; storing without it would
  // drop the line and the copy it asks for.
  while (body && !crossposts_known(*body, area_record)) {
    TextLines typed;
    append_to_editor(typed, body->text());
    body = edit(std::move(typed), area_record, area, record, 0, true);
  }
  if (!body) return body;
  // Either editor lets the user delete the tear and origin lines of the starting text.
  settle_origin(*body, area_record, record.header);
  *body = run_text_tools(std::move(*body), area_record, record);
  return body;
}

}  // namespace ketlo
