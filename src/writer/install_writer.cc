#include "writer/install_writer.h"

#include "message/message_load.h"
#include "writer/compose_steps.h"
#include "writer/internal_editor.h"
#include "writer/receipt.h"

namespace ketlo {

void install_writer() {
  // The header screen, the attribute screen and AKA matching are wired here as their rooms
  // arrive; until then the commands that need them say "Not available yet".
  compose_steps().run_editor = run_internal_editor;
  load_hooks().send_receipt = send_receipt;
}

}  // namespace ketlo
