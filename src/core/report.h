// How low layers speak to the user without knowing the screen.
//
// Core code that must show a one-line message box (a null free, a bad configuration line, …)
// calls report_box; the user interface installs the real message box at start-up. Before that,
// and in programs without a screen (ketmsg), the text goes to standard error.
// What start-up reports (bad configuration lines, the fatal error) is kept and printed again on
// standard error once the terminal has been given back, so that it outlives the screen.
#pragma once
#include <string>

namespace ketlo {

using ReportHandler = void (*)(const std::string& text);
using FatalHandler = void (*)(const std::string& text);

// Shows `text` in a message box that waits for a key; the program goes on.
void report_box(const std::string& text);

// Shows `text` in a message box, restores the terminal and ends the program with exit code 254.
[[noreturn]] void fatal_box(const std::string& text);

// While on, every report_box text is also kept for print_kept_reports; a fatal_box text shown
// on the screen is kept always.
void keep_reports(bool on);

// Prints the kept texts on standard error, one a line without their framing blanks, and
// forgets them. Called after the terminal has been given back.
void print_kept_reports();

// While one lives (and was made with `on`), report_box shows and keeps nothing: for a caller
// that has said once already what goes wrong, as the reader does for the messages of a damaged
// base, which fail one like the other. Scopes nest.
class ReportsMuted {
 public:
  explicit ReportsMuted(bool on = true);
  ~ReportsMuted();
  ReportsMuted(const ReportsMuted&) = delete;
  ReportsMuted& operator=(const ReportsMuted&) = delete;

 private:
  bool was_muted_;
};

// Installs the handlers (nullptr puts back the standard-error defaults).
void set_report_handler(ReportHandler handler);
void set_fatal_handler(FatalHandler handler);

// The exit code of every fatal end.
inline constexpr int kFatalExitCode = 254;

}  // namespace ketlo
