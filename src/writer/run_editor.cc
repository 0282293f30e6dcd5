// The editor of the configuration.
#include "writer/run_editor.h"

#include <utility>

#include "config/config.h"
#include "ui/boxes.h"
#include "writer/carried_text.h"
#include "writer/editor_file.h"
#include "writer/identity.h"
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

// An echomail text must end with a valid origin line: what follows its closing bracket is cut,
// and a text without one gets the origin of the current address after a warning.
void ensure_origin(TextBlocks& body, const AreaRecord& area_record) {
  if (area_record.kind != kKindEchomail) return;
  TxtBlock* last = body.compact(1024);
  if (!last || check_origin(last->text) == 0) return;
  message_box("Warning! No (valid) Origin line detected, adding one..");
  const std::string origin = origin_block(current_identity().aka);
  body.append(origin.c_str(), static_cast<long>(origin.size()));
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
    body = run_outside_editor(true, area_record.tag);
    if (body && option_set(opt_save_menu) && save_menu(record, 0) != 0) return std::nullopt;
    // The internal editor keeps the origin line it was given; an outside program may not.
    if (body) ensure_origin(*body, area_record);
  }
  if (!body) return body;
  *body = run_text_tools(std::move(*body), area_record, record);
  return body;
}

}  // namespace ketlo
