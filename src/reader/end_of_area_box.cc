// The end-of-area box.
#include "reader/end_of_area_box.h"

#include "core/reader_results.h"
#include "platform/key_codes.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/window.h"

namespace ketlo {

int32_t end_of_area_box() {
  Window window{.top = 11,
                .left = 12,
                .bottom = 17,
                .right = 68,
                .frame_colour = colour(colour_box_frame),
                .text_colour = colour(colour_box_text),
                .save = true};
  window_open(window);
  window_text(window, 0, 1, "           End of messages in this area!");
  window_text(window, 2, 1, "<right>, <enter> or '+' : next area with new mail");
  window_text(window, 3, 1, "<ESC>                   : exit area");
  window_text(window, 4, 1, "Other keys              : remove this text");
  // Keys typed ahead, such as a held "next" key, would otherwise answer the box before the user
  // has read it.
  flush_keys();
  const int key = get_key(false, kContextNone);
  // The box is closed before the key is judged, so no result leaves it on the screen. Keys other
  // than the four tested below are used up by closing the box and are not passed on to the reader.
  window_close(window);
  if (key == kKeyEnter || key == '+' || key == kKeyRight) return kReaderNextAreaUnread;
  if (key == kKeyEsc) return kReaderLeaveArea;
  return kReaderStay;
}

}  // namespace ketlo
