// The status line, the clock on it, and the busy spinner.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace ketlo {

// The bottom row: the text highlighted ("~") in colour_status / colour_status_hot, cleared to
// the end of the row.
void status_line(std::string_view text);

// A fact of start-up that the first screen's bottom row tells (the reports of start-up are
// boxes; this is for what is worth knowing but needs no key). show_status_notice draws it with
// status_line each time that screen draws itself (a resize or a command clears the screen),
// until the user leaves that screen and it is dismissed for good.
void set_status_notice(std::string text);
void show_status_notice();
void dismiss_status_notice();

// Draws "│ HH:MM " at the bottom row, column screen_cols() - 8, in colour_status. Nothing while
// the clock is switched off, the clock option is off or a window covers its cells; unforced,
// nothing when the last drawing is less than 10 seconds ago.
void show_clock(bool force);

// The clock switch: off before full-screen outside programs and on the way out; on again
// draws the clock at once.
void clock_off();
void clock_on();
bool clock_running();

// The clock never covers a window: a window over its cells takes them until it closes (or the
// row is drawn afresh), and a freshly drawn bottom row (status_line, clear_screen, a screen's
// own status row) frees them and makes the clock due at once.
void clock_row_drawn();
bool clock_cells_free();
// Sets the state a window or a screen copy found (true also makes the clock due).
void set_clock_cells_free(bool free);
// True when the rectangle (rows and columns from 0, inclusive) covers a cell of the clock.
bool covers_clock(int top, int left, int bottom, int right);

// Writes the next of "|/-\" (wrapping after the fourth) and shows it.
void spinner(int row, int column, uint8_t attribute);

// Clock switched on, never drawn; spinner at its first character (tests).
void reset_status();

}  // namespace ketlo
