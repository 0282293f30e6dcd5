// The status line, the clock on it, and the busy spinner.
#pragma once
#include <cstdint>
#include <string_view>

namespace ketlo {

// The bottom row: the text highlighted ("~") in colour_status / colour_status_hot, cleared to
// the end of the row.
void status_line(std::string_view text);

// Draws "│ HH:MM " at the bottom row, column screen_cols() - 8, in colour_status. Nothing while
// the clock is switched off or the clock option is off; unforced, nothing when the last
// drawing is less than 10 seconds ago.
void show_clock(bool force);

// The clock switch: off before full-screen outside programs and on the way out; on again
// draws the clock at once.
void clock_off();
void clock_on();
bool clock_running();

// Writes the next of "|/-\" (wrapping after the fourth) and shows it.
void spinner(int row, int column, uint8_t attribute);

// Clock switched on, never drawn; spinner at its first character (tests).
void reset_status();

}  // namespace ketlo
