// The editor of the configuration.
#include "writer/run_editor.h"

#include <utility>

#include "config/config.h"
#include "ui/boxes.h"
#include "writer/internal_editor.h"

namespace ketlo {

std::optional<TextBlocks> run_editor(TextLines lines, AreaRecord& area_record, MsgArea* area,
                                     MessageRecord& record, int start_line) {
  // Decided here: without an EDITOR line no outside program is named, so the internal editor
  // serves, as it does for "INTERNAL".
  const Config& c = config();
  if (!c.internal_editor && !c.editor.empty()) {
    not_available();
    return std::nullopt;
  }
  return run_internal_editor(std::move(lines), area_record, area, record, start_line);
}

}  // namespace ketlo
