#include "ui/boxes.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/report.h"
#include "platform/clock.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/window.h"
#include "ui/writers.h"

namespace ketlo {
namespace {

// Columns of a one-line box for `text`. The box is made wide enough for `title_room`
// characters, so that its title stays on its top border; a text too long for the screen is
// cut so that the box stays on it (left edge at column 0 at the least).
struct BoxColumns {
  std::string text;
  int left;
  int right;
};

// Text lengths that leave room for " Press a key.. " centred and " Confirm.. " at the left.
constexpr int kPressKeyTitleRoom = 13;
constexpr int kConfirmTitleRoom = 10;

BoxColumns box_columns(std::string_view text, int title_room) {
  int cols = screen_cols();
  size_t room = static_cast<size_t>(std::max(cols - 5, 0));
  BoxColumns box{std::string(text.substr(0, std::min(text.size(), room))), 0, 0};
  int length = std::max(static_cast<int>(box.text.size()), title_room);
  box.left = std::max((cols - length - 8) / 2, 0);
  box.right = std::min(box.left + length + 4, cols - 1);
  return box;
}

// The box stays centred when the terminal changes its size while it is shown.
Window open_box(int top, const BoxColumns& box, int title_room, bool save) {
  Window w{.top = top,
           .bottom = top + 4,
           .frame_colour = colour(colour_box_frame),
           .text_colour = colour(colour_box_text),
           .save = save,
           .place = [text = box.text, title_room](Window& placed) {
             const BoxColumns columns = box_columns(text, title_room);
             placed.left = columns.left;
             placed.right = columns.right;
           }};
  window_open(w);
  return w;
}

}  // namespace

void message_box(std::string_view text, const BoxOptions& options) {
  const int title_room = options.wait == kBoxWaitForKey ? kPressKeyTitleRoom : 0;
  BoxColumns box = box_columns(text, title_room);
  Window w = open_box(11, box, title_room, options.save);
  window_text(w, 1, 1, box.text);
  if (options.wait == kBoxWaitForKey) {
    window_title(w, kTitleCentre, " Press a key.. ", colour(colour_box_title));
    set_cursor(box.left + 3, 14);
    get_key(false, 0);
  } else {
    screen_flush();
    sleep_ms(options.wait / kBoxOneSecond * 1000);
  }
  window_close(w);
  if (options.exit_code == 0) {
    screen_flush_soon();
    return;
  }
  clear_screen(0x07);
  set_cursor_shape(kCursorNormal);
  clear_screen(0x07);
  screen_flush();
  screen_release();
  print_kept_reports();
  std::exit(options.exit_code);
}

void not_available() {
  message_box("Not available yet", {.wait = kBoxOneSecond});
}

int confirm(std::string_view text) {
  BoxColumns box = box_columns(text, kConfirmTitleRoom);
  Window w = open_box(12, box, kConfirmTitleRoom, true);
  window_title(w, kTitleLeft, " Confirm.. ", colour(colour_box_title));
  window_text(w, 1, 1, box.text);
  set_cursor(box.left + 3, 15);
  int key = get_key(false, 0);
  window_close(w);
  return key == 'Y' || key == 'y' ? 1 : 0;
}

}  // namespace ketlo
