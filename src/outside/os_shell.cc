#include "outside/os_shell.h"

#include <cstdlib>
#include <string>

#include "core/version.h"
#include "outside/child_screen.h"
#include "platform/process.h"
#include "ui/keyboard.h"

namespace ketlo {
namespace {

constexpr const char* kPromptHint = "[Type EXIT to return to Ketlo]";

// The shell learns that it runs under Ketlo from KETLO=1, which a prompt can show. A PS1 that
// the user exported gets the hint in front of it, so sh-like shells that take their prompt
// from the environment show it; a prompt set in the shell's own start-up files is left alone.
// Done once: later shells find the entry in place and do not add the hint again.
void set_prompt_entry() {
  static bool done = false;
  if (done) return;
  done = true;
  ::setenv("KETLO", "1", 1);
  if (const char* prompt = std::getenv("PS1")) {
    const std::string hinted = std::string(kPromptHint) + "\n" + prompt;
    ::setenv("PS1", hinted.c_str(), 1);
  }
}

}  // namespace

int os_shell() {
  flush_keys();  // keys typed ahead are dropped, not given to the shell
  ChildScreen child;
  child.say(std::string("\n") + kVersionText +
            "\n\nOS shell - type 'exit' to return to Ketlo..\n\n");
  set_prompt_entry();
  return run_direct({user_shell()});
}

}  // namespace ketlo
