// The end-of-area box.
#include "reader/end_of_area_box.h"

#include "core/reader_results.h"
#include "platform/key_codes.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/window.h"

namespace ketlo {

int32_t end_of_area_box() {
  Window window =
      window_new(11, 12, 17, 68, colour(colour_box_frame), colour(colour_box_text), 0, 1, ' ');
  window_open(window);
  window_text(window, 0, 1, "           End of messages in this area!");
  window_text(window, 2, 1, "<right>, <enter> or '+' : next area with new mail");
  window_text(window, 3, 1, "<ESC>                   : exit area");
  window_text(window, 4, 1, "Other keys              : remove this text");
  flush_keys();
  const int key = get_key(false, kContextNone);
  window_close(window);
  if (key == kKeyEnter || key == '+' || key == kKeyRight) return kReaderNextAreaUnread;
  if (key == kKeyEsc) return kReaderLeaveArea;
  return kReaderStay;
}

}  // namespace ketlo
