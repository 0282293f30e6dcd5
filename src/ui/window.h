// Framed windows that can save what they cover and put it back when they close.
//
// Windows that save their background must be closed in the reverse order of opening. While
// they are open they follow a resize of the terminal: their old backgrounds go back, the
// screen in front draws itself for the new size, and each window (placed anew when it has a
// `place`) saves its new background and draws its frame, fill, titles and window_text texts
// again, so that closing it later puts back what is there now.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

namespace ketlo {

inline constexpr int kFrameSingle = 0;
inline constexpr int kFrameDouble = 1;     // any other frame type draws single lines
inline constexpr uint8_t kFillNone = 255;  // fill character that leaves the inside as it is

// Made with named fields, e.g. Window box{.top = 11, .left = 9, .bottom = 15, .right = 69,
// .frame_colour = …, .text_colour = …, .save = true}; the rest keep their defaults.
struct Window {
  int top = 0;  // the rectangle, frame included
  int left = 0;
  int bottom = 0;
  int right = 0;
  int frame_colour = 0;  // frame and titles
  int text_colour = 0;   // fill and window_text
  int frame_type = kFrameSingle;
  uint8_t fill = ' ';
  bool save = false;  // save the covered cells on open, restore them on close
  // Sets the rectangle for the current screen size, on open and after a resize; none: the
  // rectangle stays where it was given.
  std::function<void(Window&)> place{};
  int id = 0;                  // set by window_open for a window that saves its background
  bool clock_was_free = true;  // the status clock's state before the window covered it
};

// Saves the covered cells (with save), draws the frame and, unless the fill character is
// kFillNone, fills the inside in the text colour.
void window_open(Window& window);

// Puts the saved cells back (with save) and forgets them; a window that saved nothing leaves
// its drawing on the screen.
void window_close(Window& window);

enum TitlePlace { kTitleLeft, kTitleRight, kTitleCentre };

// Title on the top border at `place`; in brackets, written highlighted in the frame colour with
// `highlight` for the "~" parts (the frame colour when `highlight` is 0).
void window_title(const Window& window, TitlePlace place, std::string_view text, int highlight);

// Text in the text colour at (top + row + 1, left + column + 1).
void window_text(const Window& window, int row, int column, std::string_view text);

// Around a resize (screen_check_resize) the open windows put their backgrounds back, newest
// first, before the screen in front draws itself, and are placed and drawn again, oldest first,
// after it; reset_screen forgets them. The first window that saves its background makes them
// listen to the screen (ui/screen.h).

}  // namespace ketlo
