/*
 * Formats one entry's fields into a pop-up window and blocks until a key arrives, holding no state
 * between calls.
 */
#include "nodelist/entry_details.h"

#include <algorithm>

#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/window.h"
#include "ui/writers.h"

namespace ketlo {

void show_entry_details(const NodelistEntry& entry, int row) {
  // The inner max keeps the upper limit from going below zero, which std::clamp requires; with 25
  // screen rows, row 24 gives top 19 and bottom 23.
  const int top = std::clamp(row - 1, 0, std::max(screen_rows() - 6, 0));
  Window box{.top = top,
             .left = 0,
             .bottom = top + 4,
             .right = 79,
             .frame_colour = colour(colour_box_frame),
             .text_colour = colour(colour_box_text),
             .save = true};
  window_open(box);
  const uint8_t text = colour(colour_box_text);
  // Each of the three formats pads and cuts its texts to fill the 78 columns inside the frame,
  // here 1+65+1+6+5.
  write_formatted(top + 1, 1, text, " %-65.65s %6lu BPS ", entry.system_name.c_str(),
                  static_cast<unsigned long>(entry.baud));
  write_formatted(top + 2, 1, text, " %-55.55s %20.20s ", entry.location.c_str(),
                  entry.phone.c_str());
  write_formatted(top + 3, 1, text, " %-30.30s %45.45s ", entry.sysop.c_str(),
                  entry.flags_text.c_str());
  get_key(false, kContextNone);
  window_close(box);
}

}  // namespace ketlo
