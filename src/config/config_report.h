// The configuration readers' messages: one printf-style text shown through report_box.
#pragma once

namespace ketlo {

// Formats like printf and hands the text to report_box (a box that waits for a key).
void report_formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace ketlo
