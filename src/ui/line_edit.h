// The one-line editor behind every prompt and form field.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace ketlo {

// How line_edit ended; "accepted" results have stored the edited text in the caller's buffer.
enum LineEditResult : int {
  line_edit_enter = 0,         // Enter (accepted)
  line_edit_escape = -3,       // Esc
  line_edit_up = -14,          // Up
  line_edit_down = -15,        // Down
  line_edit_tab = -16,         // Tab
  line_edit_shift_tab = -17,   // Shift-Tab
  line_edit_alt_r = -19,       // Alt-R (accepted)
  line_edit_ctrl_enter = -20,  // Ctrl-Enter
  line_edit_f1 = -26,          // F1
  line_edit_f2 = -33,          // F2
  line_edit_alt_s = -36,       // Alt-S (accepted)
  line_edit_alt_a = -38,       // Alt-A (accepted)
};

inline constexpr size_t kLineEditMax = 300;

// Edits `buffer` in a field of `width` columns at (row, column), accepting at most
// `max_length` characters; `allowed` lists the characters that may be typed (empty: any
// character above 30). The field shows in `edit_colour` while editing (unused room as 0xB0)
// and, when done, the caller's buffer in `done_colour`, padded with blanks. The cursor is
// hidden at the end.
// A max_length above 300 returns 0 at once; a buffer longer than max_length is not edited
// ("String too long to edit!") and the result is 0.
int line_edit(int row, int column, std::string& buffer, int width, int max_length,
              std::string_view allowed, uint8_t edit_colour, uint8_t done_colour);

// The operating-system shell that Alt-J starts from a field (installed by the layer that runs
// outside programs; without it Alt-J does nothing).
void set_line_edit_shell(void (*shell)());

}  // namespace ketlo
