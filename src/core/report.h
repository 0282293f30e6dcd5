// How low layers speak to the user without knowing the screen.
//
// Core code that must show a one-line message box (a null free, a bad configuration line, …)
// calls report_box; the user interface installs the real message box at start-up. Before that,
// and in programs without a screen (ketmsg), the text goes to standard error.
#pragma once
#include <string>

namespace ketlo {

using ReportHandler = void (*)(const std::string& text);
using FatalHandler = void (*)(const std::string& text);

// Shows `text` in a message box that waits for a key; the program goes on.
void report_box(const std::string& text);

// Shows `text` in a message box, restores the terminal and ends the program with exit code 254.
[[noreturn]] void fatal_box(const std::string& text);

// Installs the handlers (nullptr puts back the standard-error defaults).
void set_report_handler(ReportHandler handler);
void set_fatal_handler(FatalHandler handler);

// The exit code of every fatal end.
inline constexpr int kFatalExitCode = 254;

}  // namespace ketlo
