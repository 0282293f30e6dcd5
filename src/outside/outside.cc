/*
 * Gives the line editor a callback that runs the shell and drops its exit code.
 */
#include "outside/outside.h"
#include "outside/os_shell.h"
#include "ui/line_edit.h"

namespace ketlo {
namespace {

void shell_from_field() {
  os_shell();
}

}  // namespace

void install_outside() {
  set_line_edit_shell(shell_from_field);
}

}  // namespace ketlo
