/*
 * Gives the terminal away in the constructor and takes it back in the destructor, so the object's
 * scope must enclose the child's whole run.
 */
#include "outside/child_screen.h"

#include <cstdio>
#include <filesystem>

#include "platform/console.h"
#include "ui/screen.h"
#include "ui/screen_stack.h"
#include "ui/status.h"
#include "ui/writers.h"

namespace ketlo {

ChildScreen::ChildScreen() {
  std::error_code error;
  // On failure this is empty, and the destructor then leaves the directory alone.
  directory_ = std::filesystem::current_path(error).string();
  screen_push();
  clock_was_running_ = clock_running();
  clock_off();
  clear_screen(0x07);
  set_cursor_shape(kCursorNormal);
  screen_suspend();
}

ChildScreen::~ChildScreen() {
  screen_resume();
  set_cursor_shape(kCursorHidden);
  screen_pop();
  if (clock_was_running_) clock_on();
  screen_flush();
  // Should the directory be gone, the program goes on where the child left it.
  std::error_code error;
  if (!directory_.empty()) std::filesystem::current_path(directory_, error);
}

void ChildScreen::say(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Flushed at once, so that the text comes before what the child writes to the same terminal.
  std::fflush(stdout);
}

void ChildScreen::wait_for_key() {
  say("\nPress any key to return to Ketlo");
  if (Console* console = active_console()) console->wait_keys_suspended(1);
  say("\n");
}

}  // namespace ketlo
