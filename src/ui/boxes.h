// The one-line message box and the yes/no question.
#pragma once
#include <string_view>

namespace ketlo {

// A one-line message in a box on rows 11-15, centred across the screen.
//   wait -1: titled " Press a key.. ", waits for one key;
//   wait >= 0: stays for wait / 6 whole seconds (values below 6 do not pause).
// save 1 puts back what the box covered when it closes; save 0 leaves the box on the screen
// (the "Please wait" kind, which the caller later pops away with a saved screen).
// exit_code non-zero: after the box, clears the screen, restores the normal cursor, gives the
// terminal back and ends the program with that code (254 for fatal errors).
// The usual forms: (text, -1, 0, 1) for errors and notices, (text, 0, 0, 0) for "Please
// wait", (text, -1, 254, 1) for fatal errors.
void message_box(std::string_view text, int wait, int exit_code, int save);

// "Not available yet" in a box that closes by itself after a second: the answer of a key whose
// room is not built yet.
void not_available();

// Asks the question in a box titled " Confirm.. "; 1 when the answer is "Y" or "y", else 0.
int confirm(std::string_view text);

}  // namespace ketlo
