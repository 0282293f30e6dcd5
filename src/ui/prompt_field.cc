/*
 * Wraps window_open and line_edit with the configured box and input colours, so that a dialog
 * handles just two outcomes, Enter and Esc.
 */
#include "ui/prompt_field.h"

#include "ui/colours.h"
#include "ui/line_edit.h"

namespace ketlo {

Window open_prompt_window(int top, int left, int bottom, int right) {
  Window w{.top = top,
           .left = left,
           .bottom = bottom,
           .right = right,
           .frame_colour = colour(colour_box_frame),
           .text_colour = colour(colour_box_text),
           .save = true};
  window_open(w);
  return w;
}

bool edit_field(int row, int column, std::string& text, int width, int max_length) {
  // Each round starts from text as line_edit left it: Alt-R, Alt-S and Alt-A have stored their
  // edits by then, while Up or Tab has not.
  for (;;) {
    const int end = line_edit(row, column, text, width, max_length, "", colour(colour_input),
                              colour(colour_box_text));
    if (end == line_edit_enter) return true;
    if (end == line_edit_escape) return false;
  }
}

}  // namespace ketlo
