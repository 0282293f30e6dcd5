// The paragraph rules of the internal editor.
#include "editor/paragraph.h"

#include <algorithm>

#include "message/wrap.h"

namespace ketlo {
namespace {

// How far into a line a quote prefix may reach.
constexpr size_t kPrefixReach = 11;

TextLine editor_line(std::string_view text, uint8_t layout) {
  TextLine line;
  line.text.assign(text);
  line.flags = static_cast<uint8_t>((is_quote(line.text) ? kLineQuote : kLineNormal) | layout);
  return line;
}

}  // namespace

int quote_prefix(std::string_view text, std::string& out) {
  out.clear();
  size_t reach = std::min(text.size(), kPrefixReach);
  size_t last = std::string_view::npos;
  for (size_t i = 0; i < reach && text[i] != '<'; ++i) {
    if (text[i] == '>') last = i;
  }
  if (last == std::string_view::npos) return 0;
  size_t end = last + 1;
  if (end < text.size() && text[end] == ' ') ++end;
  out.assign(text.substr(0, end));
  return 1;
}

TextLines wrap_paragraph(std::string_view text, int width) {
  TextLines lines;
  size_t fits = width > 1 ? static_cast<size_t>(width - 1) : 1;
  while (text.size() > fits) {
    // The last character that fits is at fits - 1. Two blanks there (after a non-blank) break
    // one earlier, so that the first blank stays with the word before it.
    size_t look = fits - 1;
    if (look > 0 && text[look] == ' ' && look + 1 < text.size() && text[look + 1] == ' ' &&
        text[look - 1] != ' ')
      --look;
    size_t blank = text.rfind(' ', look);
    if (blank == std::string_view::npos) {
      lines.push_back(editor_line(text.substr(0, fits), kLineCut));
      text.remove_prefix(fits);
    } else {
      lines.push_back(editor_line(text.substr(0, blank + 1), 0));
      text.remove_prefix(blank + 1);
    }
  }
  lines.push_back(editor_line(text, kLineParagraphEnd));
  return lines;
}

}  // namespace ketlo
