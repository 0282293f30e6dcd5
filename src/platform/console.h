// The console: where the cell buffer is shown and keys come from.
//
// Two implementations: TerminalConsole (the real terminal) and ScriptConsole (tests). Only the
// console writes escape sequences; the screen layer draws into cells.
#pragma once

namespace ketlo {

class Console {
 public:
  virtual ~Console() = default;

  // Waits at most timeout_ms for input; true when a key (or input) is ready.
  virtual bool wait_input(int timeout_ms) = 0;
};

// The console the program runs on, or null before the screen is set up.
Console* active_console();
void set_active_console(Console* console);

}  // namespace ketlo
