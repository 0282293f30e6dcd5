// ChildScreen: the terminal handed to an outside program for as long as the object lives.
//
// On construction the working directory, the screen (screen_push) and the clock state are
// kept, the clock stops and the terminal goes back to its normal screen, line mode and a
// visible cursor. On destruction the terminal is taken again (alternate screen, raw mode, a
// full repaint of the kept screen), the clock runs again when it ran before, and the working
// directory is set back. A program stopped with Ctrl-Z and continued comes back the same way:
// the terminal is taken only here, never while the child runs.
#pragma once
#include <string>
#include <string_view>

namespace ketlo {

class ChildScreen {
 public:
  ChildScreen();
  ~ChildScreen();
  ChildScreen(const ChildScreen&) = delete;
  ChildScreen& operator=(const ChildScreen&) = delete;

  // Text on the normal screen, where the child's output goes too.
  void say(std::string_view text);
  // "Press any key to return to Ketlo" under the child's output, and one key.
  void wait_for_key();

 private:
  std::string directory_;
  bool clock_was_running_ = false;
};

}  // namespace ketlo
