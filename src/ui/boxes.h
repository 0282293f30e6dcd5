// The one-line message box and the yes/no question.
#pragma once
#include <string_view>

namespace ketlo {

inline constexpr int kBoxWaitForKey = -1;
inline constexpr int kBoxOneSecond = 6;  // waits count in sixths of a second

// How a message box shows; named, e.g. message_box(text, {.wait = kBoxOneSecond}).
struct BoxOptions {
  // kBoxWaitForKey: titled " Press a key.. ", waits for one key. Otherwise the box stays for
  // wait / 6 whole seconds (values below 6 do not pause).
  int wait = kBoxWaitForKey;
  // Puts back what the box covered when it closes; false leaves the box on the screen (the
  // "Please wait" kind, which the caller later pops away with a saved screen).
  bool save = true;
  // Non-zero: after the box, clears the screen, restores the normal cursor, gives the
  // terminal back and ends the program with that code (kFatalExitCode for fatal errors).
  int exit_code = 0;
};

// The "Please wait" kind: shown without a pause and left on the screen.
inline constexpr BoxOptions kBoxPleaseWait{.wait = 0, .save = false};

// A one-line message in a box on rows 11-15, centred across the screen. The usual forms:
// message_box(text) for errors and notices, message_box(text, kBoxPleaseWait), and
// message_box(text, {.exit_code = kFatalExitCode}) for fatal errors.
void message_box(std::string_view text, const BoxOptions& options = {});

// "Not available yet" in a box that closes by itself after a second: the answer of a key whose
// room is not built yet.
void not_available();

// Asks the question in a box titled " Confirm.. "; 1 when the answer is "Y" or "y", else 0.
int confirm(std::string_view text);

}  // namespace ketlo
