/*
 * Formats a message into a 512-byte buffer, cutting longer text at 511 characters, and shows it.
 */
#include "config/config_report.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/report.h"

namespace ketlo {

void report_formatted(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  report_box(buffer);
}

}  // namespace ketlo
