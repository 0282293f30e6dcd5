#include "writer/editor_lines.h"

#include <string>

#include "editor/paragraph.h"
#include "message/wrap.h"
#include "ui/screen.h"

namespace ketlo {
namespace {

// Long quoted lines are wrapped to this width; others to the screen's width less 2.
constexpr int kQuoteWrapWidth = 70;
constexpr size_t kLongQuote = 78;

// The first quoted line of a piece that goes on over more lines keeps its paragraph quoted:
// the lines after it take its prefix.
void quote_continuation(TextLines& lines) {
  if (lines.size() < 2) return;
  TextLine& first = lines.front();
  if (first.kind() != kLineQuote || (first.flags & kLineParagraphEnd)) return;
  std::string prefix;
  if (!quote_prefix(first.text, prefix)) return;
  first.flags |= kLineParagraphEnd;
  for (auto line = std::next(lines.begin()); line != lines.end(); ++line) {
    if (line->kind() == kLineQuote || line->text.empty()) continue;
    line->text.insert(0, prefix);
    line->flags =
        static_cast<uint8_t>((line->flags & ~kLineKindMask) | kLineQuote | kLineParagraphEnd);
  }
}

}  // namespace

void append_to_editor(TextLines& lines, std::string_view piece) {
  std::string text(piece);
  if (!lines.empty() && !(lines.back().flags & kLineParagraphEnd)) {
    const TextLine& last = lines.back();
    // No blank where the joined piece starts a new line anyway (a carriage return first).
    const bool blank = !last.text.empty() && last.text.back() != ' ' && !text.empty() &&
                       text[0] != ' ' && text[0] != '\r' && !(last.flags & kLineCut);
    text = last.text + (blank ? " " : "") + text;
    lines.pop_back();
  }
  const int width =
      is_quote(text) && text.size() > kLongQuote ? kQuoteWrapWidth : screen_cols() - 2;
  TextLines added = wrap_text(text, width, true, false);
  classify_lines(added);
  quote_continuation(added);
  lines.splice(lines.end(), added);
}

}  // namespace ketlo
