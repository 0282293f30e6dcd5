#include "writer/install_writer.h"

#include "message/message_load.h"
#include "writer/attributes_screen.h"
#include "writer/compose_steps.h"
#include "writer/header_entry.h"
#include "writer/match_aka.h"
#include "writer/receipt.h"
#include "writer/run_editor.h"

namespace ketlo {
namespace {

// The attribute screen alone: Enter keeps the changes, Esc gives them up; the keys that move
// between header fields mean nothing here.
int attributes_alone(MessageRecord& record, AreaRecord& area_record) {
  for (;;) {
    int result = edit_attributes(record, area_record.base_type, 0);
    if (result == kAttributesEnter) return 0;
    if (result == kAttributesEscape) return -1;
  }
}

}  // namespace

void install_writer() {
  ComposeSteps& steps = compose_steps();
  steps.edit_header = edit_header;
  steps.match_aka = match_aka;
  steps.edit_attributes = attributes_alone;
  steps.run_editor = run_editor;
  load_hooks().send_receipt = send_receipt;
}

}  // namespace ketlo
