// os_shell: the user's command interpreter ($SHELL, else /bin/sh), started with no arguments
// on the normal screen; the program's screen comes back when the shell ends.
#pragma once

namespace ketlo {

// The shell's exit code (callers ignore it); -1 when it could not be started.
int os_shell();

}  // namespace ketlo
