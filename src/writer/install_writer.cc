#include "writer/install_writer.h"

#include "message/message_load.h"
#include "writer/attributes_screen.h"
#include "writer/compose_steps.h"
#include "writer/header_entry.h"
#include "writer/match_aka.h"
#include "writer/receipt.h"
#include "writer/run_editor.h"

namespace ketlo {

void install_writer() {
  ComposeSteps& steps = compose_steps();
  steps.edit_header = edit_header;
  steps.match_aka = match_aka;
  // The attributes alone are edited until Enter or Esc; the keys that move between the fields
  // of the header screen mean nothing here.
  steps.edit_attributes = [](MessageRecord& record, AreaRecord& area) {
    int result;
    do {
      result = edit_attributes(record, area.base_type, 0);
    } while (result != kAttributesEnter && result != kAttributesEscape);
    return result == kAttributesEnter ? 0 : -1;
  };
  steps.run_editor = run_editor;
  load_hooks().send_receipt = send_receipt;
}

}  // namespace ketlo
