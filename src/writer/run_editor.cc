// The editor of the configuration.
#include "writer/run_editor.h"

#include <utility>

#include "config/config.h"
#include "ui/boxes.h"
#include "writer/carried_text.h"
#include "writer/editor_file.h"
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

}  // namespace

std::optional<TextBlocks> run_editor(TextLines lines, AreaRecord& area_record, MsgArea* area,
                                     MessageRecord& record, int start_line) {
  // Decided here: without an EDITOR line no outside program is named, so the internal editor
  // serves, as it does for "INTERNAL".
  const Config& c = config();
  std::optional<TextBlocks> body;
  if (c.internal_editor || c.editor.empty()) {
    body = run_internal_editor(std::move(lines), area_record, area, record, start_line);
  } else {
    if (!write_starting_text(lines)) return std::nullopt;
    // A forward may go out as it was given: leaving the editor without saving keeps its text.
    body = run_outside_editor(!(record.state & kStateForward), area_record.tag);
    if (body && option_set(opt_save_menu) && save_menu(record, 0) != 0) return std::nullopt;
  }
  if (!body) return body;
  // Either editor lets the user delete the tear and origin lines of the starting text.
  settle_origin(*body, area_record, record.header);
  *body = run_text_tools(std::move(*body), area_record, record);
  return body;
}

}  // namespace ketlo
