// The prompt windows of the dialogs that ask for a name or a command line: a box in the box
// colours with its background saved, and a field edited until it is left with Enter or Esc.
#pragma once
#include <string>

#include "ui/window.h"

namespace ketlo {

// Opens (and returns) the box; the caller closes it with window_close.
Window open_prompt_window(int top, int left, int bottom, int right);

// line_edit at (row, column) in the input colours, again after every other way out (Up, Tab,
// F1…) until Enter or Esc; true for Enter.
bool edit_field(int row, int column, std::string& text, int width, int max_length);

}  // namespace ketlo
