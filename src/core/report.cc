#include "core/report.h"

#include <cstdio>
#include <cstdlib>

namespace ketlo {
namespace {

void report_to_stderr(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
}

ReportHandler g_report = report_to_stderr;
FatalHandler g_fatal = report_to_stderr;

}  // namespace

void report_box(const std::string& text) {
  g_report(text);
}

void fatal_box(const std::string& text) {
  g_fatal(text);
  std::exit(kFatalExitCode);
}

void set_report_handler(ReportHandler handler) {
  g_report = handler ? handler : report_to_stderr;
}

void set_fatal_handler(FatalHandler handler) {
  g_fatal = handler ? handler : report_to_stderr;
}

}  // namespace ketlo
