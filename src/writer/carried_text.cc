// Defusing carried text, and the origin-line test.
#include "writer/carried_text.h"

#include <strings.h>

#include <iterator>
#include <string_view>

#include "core/report.h"

namespace ketlo {
namespace {

constexpr std::string_view kOriginStart = " * Origin: ";
constexpr std::string_view kTearStart = "---";
// An origin line longer than this is more than a tosser's 79 columns and a line end.
constexpr size_t kOriginLineMax = 80;

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

void defuse_tear(std::string& text) {
  if (starts_with(text, kTearStart)) text.replace(0, kTearStart.size(), "___");
}

void defuse_tear_or_origin(std::string& text) {
  if (starts_with(text, kTearStart))
    defuse_tear(text);
  else if (text.size() >= kOriginStart.size() &&
           strncasecmp(text.c_str(), kOriginStart.data(), kOriginStart.size()) == 0)
    text[1] = '-';
}

// Where the part that starts on the line at line_start begins: at the carriage return in front
// of it, or at 0 for the first line (see check_origin).
size_t part_offset(size_t line_start) {
  return line_start > 0 ? line_start - 1 : 0;
}

// The start of the line above the one at line_start (which is not the first line).
size_t line_above(const std::string& text, size_t line_start) {
  if (line_start < 2) return 0;
  const size_t cr = text.rfind('\r', line_start - 2);
  return cr == std::string::npos ? 0 : cr + 1;
}

// Without found: the origin line at line_start is cut behind its closing bracket.
int cut_origin_line(std::string& text, size_t line_start) {
  const std::string_view line = std::string_view(text).substr(line_start);
  const size_t open = line.rfind('(');
  if (open == std::string_view::npos) return 1;
  const size_t close = line.find(')', open);
  if (close == std::string_view::npos) return 1;
  text.resize(line_start + close + 1);
  if (close + 1 > kOriginLineMax) report_box("Warning, Origin line too long!!");
  text += '\r';
  return 0;
}

}  // namespace

void defuse_lines(TextLines& lines) {
  for (TextLine& line : lines) {
    const uint8_t kind = line.kind();
    if (kind == kLineTear || kind == kLineOrigin)
      defuse_tear_or_origin(line.text);
    else if (kind == kLineControl && !line.text.empty())
      line.text[0] = '@';
  }
  if (lines.empty()) return;
  auto last = std::prev(lines.end());
  if (last->text.empty() && last != lines.begin()) --last;
  defuse_tear(last->text);
}

int check_origin(std::string& text, size_t* found) {
  const size_t end = text.find_last_not_of(" \t\r\n");
  text.resize(end == std::string::npos ? 0 : end + 1);
  if (text.empty()) return 1;
  const size_t cr = text.rfind('\r');
  const size_t last = cr == std::string::npos ? 0 : cr + 1;
  const std::string_view line = std::string_view(text).substr(last);
  if (starts_with(line, kOriginStart)) {
    if (!found) return cut_origin_line(text, last);
    const size_t above = last > 0 ? line_above(text, last) : last;
    const bool tear_above =
        last > 0 && starts_with(std::string_view(text).substr(above), kTearStart);
    *found = part_offset(tear_above ? above : last);
    return 0;
  }
  if (found && starts_with(line, kTearStart)) {
    *found = part_offset(last);
    return 0;
  }
  return 1;
}

}  // namespace ketlo
