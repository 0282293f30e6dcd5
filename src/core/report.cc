/*
 * Routes reports and fatal messages through replaceable handlers that start out writing to
 * standard error. While keeping is on, reports are also collected in g_kept, which
 * print_kept_reports writes out and empties.
 */
#include "core/report.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace ketlo {
namespace {

void report_to_stderr(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
}

ReportHandler g_report = report_to_stderr;
FatalHandler g_fatal = report_to_stderr;
bool g_keeping = false;
bool g_muted = false;
std::vector<std::string> g_kept;

void keep(const std::string& text) {
  if (g_keeping) g_kept.push_back(text);
}

// An all-blank text returns early, before the length arithmetic; "  ab " has first 2 and last 3,
// giving length 2.
std::string_view without_framing_blanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

void report_box(const std::string& text) {
  // Muting comes before keeping, so a muted report is not printed later either.
  if (g_muted) return;
  keep(text);
  g_report(text);
}

// A fatal text is kept even when keep_reports is off.
void fatal_box(const std::string& text) {
  // The screen's fatal box vanishes with the screen: its text is printed again after it.
  if (g_fatal != report_to_stderr) g_kept.push_back(text);
  g_fatal(text);
  std::exit(kFatalExitCode);
}

ReportsMuted::ReportsMuted(bool on) : was_muted_(g_muted) {
  // An inner object built with false cannot lift an outer mute.
  g_muted = g_muted || on;
}

ReportsMuted::~ReportsMuted() {
  g_muted = was_muted_;
}

void keep_reports(bool on) {
  g_keeping = on;
}

void print_kept_reports() {
  for (const std::string& text : g_kept) {
    const std::string_view line = without_framing_blanks(text);
    // A string_view has no terminator of its own, so the precision bounds the output.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  }
  std::fflush(stderr);
  g_kept.clear();
}

void set_report_handler(ReportHandler handler) {
  g_report = handler ? handler : report_to_stderr;
}

void set_fatal_handler(FatalHandler handler) {
  g_fatal = handler ? handler : report_to_stderr;
}

}  // namespace ketlo
