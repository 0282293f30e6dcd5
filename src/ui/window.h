// Framed windows that can save what they cover and put it back when they close.
//
// Windows that save their background must be closed in the reverse order of opening.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace ketlo {

inline constexpr int kFrameDouble = 1;     // any other frame type draws single lines
inline constexpr uint8_t kFillNone = 255;  // fill character that leaves the inside as it is

struct Window {
  int top = 0;  // the rectangle, frame included
  int left = 0;
  int bottom = 0;
  int right = 0;
  int frame_colour = 0;  // frame and titles
  int text_colour = 0;   // fill and window_text
  int frame_type = 0;
  std::vector<uint16_t> saved;  // the covered cells, while open with the save flag
  uint8_t fill = ' ';
  int save = 0;                // 1: save the covered cells on open, restore them on close
  bool clock_was_free = true;  // the status clock's state before the window covered it
};

Window window_new(int top, int left, int bottom, int right, int frame_colour, int text_colour,
                  int frame_type, int save, uint8_t fill);

// Saves the covered cells (save flag 1), draws the frame and, unless the fill character is
// kFillNone, fills the inside in the text colour.
void window_open(Window& window);

// Puts the saved cells back (save flag 1) and forgets them; a window that saved nothing
// leaves its drawing on the screen.
void window_close(Window& window);

// Title on the top border: position 0 at the left, 1 right-aligned, 2 centred; in brackets,
// written highlighted in the frame colour with `highlight` for the "~" parts (the frame colour
// when `highlight` is 0).
void window_title(const Window& window, int position, std::string_view text, int highlight);

// Text in the text colour at (top + row + 1, left + column + 1).
void window_text(const Window& window, int row, int column, std::string_view text);

}  // namespace ketlo
