#include "ui/ui_hooks.h"

#include <string>

#include "core/memory.h"
#include "core/report.h"
#include "platform/console.h"
#include "ui/boxes.h"
#include "ui/screen.h"
#include "ui/writers.h"

namespace ketlo {
namespace {

void report_in_box(const std::string& text) {
  message_box(text);
}

// Shows the box, clears the screen, gives the terminal back and ends with 254.
void fatal_in_box(const std::string& text) {
  message_box(text, {.exit_code = kFatalExitCode});
}

// The out-of-memory report is printed in line mode on the normal screen.
void clear_for_memory_report() {
  clear_screen(0x07);
  set_cursor_shape(kCursorNormal);
  screen_suspend();
}

void wait_two_keys() {
  if (Console* console = active_console()) console->wait_keys_suspended(2);
}

}  // namespace

void install_screen_handlers() {
  set_report_handler(report_in_box);
  set_fatal_handler(fatal_in_box);
  set_out_of_memory_screen({clear_for_memory_report, wait_two_keys});
}

}  // namespace ketlo
