#include "message/wrap.h"

#include <algorithm>

namespace ketlo {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kSoftReturn = '\x8d';
constexpr char kKludgeStart = '\x01';

// Position of the last blank of a piece, 0 when there is none (a blank in the first column
// cannot serve as a cut: the line before it would be empty).
size_t last_blank(const std::string& piece) {
  const size_t at = piece.rfind(' ');
  return at == std::string::npos ? 0 : at;
}

bool starts_with(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

void wrap_into(TextLines& lines, std::string& text, int width, bool keep_rest, bool always_last) {
  const size_t columns = static_cast<size_t>(std::clamp(width, 1, kMaxLineWidth));
  const size_t end = std::min(text.find('\0'), text.size());
  // A NUL ends the text for good: nothing will be appended behind it.
  const bool final = keep_rest || always_last || end < text.size();
  auto peek = [&](size_t at) { return at < end ? text[at] : '\0'; };

  std::string piece;
  piece.reserve(columns + 3);
  size_t sep = 0;  // position of the last blank in piece, 0 when none
  // More text may follow: stop three bytes short of the end, so that every look-ahead below
  // sees real characters and wrapping in parts gives the lines of wrapping at once.
  const size_t stop = final ? end : end - std::min<size_t>(end, 3);
  size_t i = 0;
  while (i < stop) {
    const char c = text[i++];
    switch (c) {
      case '\t':
        piece.append(3, ' ');
        sep = std::min(piece.size() - 1, columns);
        break;
      case kLineFeed:
      case kSoftReturn:
        continue;
      case kCarriageReturn:
        lines.push_back({std::move(piece), kLineParagraphEnd});
        piece.clear();
        sep = 0;
        continue;
      case ' ':
        sep = piece.size();
        piece.push_back(c);
        break;
      default:
        piece.push_back(c);
        break;
    }
    // A tab that overflows a narrow line can leave more than a line behind the cut, hence the
    // loop: at the top of the next round the piece always fits.
    while (piece.size() > columns) {
      uint8_t flags = 0;
      if (sep == columns) {
        // The blank just behind the last column: what follows decides the paragraph end.
        if (peek(i) == kCarriageReturn) {
          flags = kLineParagraphEnd;
          ++i;
        } else if (peek(i) == ' ' && peek(i + 1) != ' ') {
          ++i;
        }
      }
      if (sep == 0) {
        lines.push_back({piece.substr(0, columns), kLineCut});
        piece.clear();
        --i;  // the character that did not fit starts the next line
        break;
      }
      lines.push_back({piece.substr(0, sep), flags});
      piece.erase(0, sep + 1);
      sep = last_blank(piece);
    }
  }

  if ((keep_rest && !piece.empty()) || always_last) {
    lines.push_back({std::move(piece), 0});
    text.clear();
    return;
  }
  // The piece holds no overfull line and its last blank is sep, so reading it again restores
  // this very state.
  piece.append(text, i, end - i);
  text = std::move(piece);
}

TextLines wrap_text(std::string& text, int width, bool keep_rest, bool always_last) {
  TextLines lines;
  wrap_into(lines, text, width, keep_rest, always_last);
  return lines;
}

void classify_lines(LinePos first, LinePos last) {
  TextLine* origin = nullptr;
  TextLine* before_origin = nullptr;
  TextLine* tear = nullptr;
  size_t lines_after_tear = 0;
  TextLine* previous = nullptr;
  for (LinePos at = first; at != last; previous = &*at, ++at) {
    TextLine* line = &*at;
    ++lines_after_tear;
    uint8_t kind;
    if (!line->text.empty() && line->text[0] == kKludgeStart) {
      kind = kLineControl;
    } else if (is_quote(line->text) && (!previous || (previous->flags & kLineParagraphEnd))) {
      kind = kLineQuote;
    } else if (previous && (previous->flags & kLineControl) &&
               !(previous->flags & kLineParagraphEnd)) {
      kind = kLineControl;
    } else {
      kind = kLineNormal;
      if (starts_with(line->text, " * Origin:")) {
        origin = line;
        before_origin = previous;
      }
      if (starts_with(line->text, "--- ")) {
        tear = line;
        lines_after_tear = 0;
      }
    }
    line->flags = static_cast<uint8_t>((line->flags & kLineLayoutMask) | kind);
  }

  auto make = [](TextLine* line, uint8_t kind) {
    line->flags = static_cast<uint8_t>((line->flags & kLineLayoutMask) | kind);
  };
  if (origin) {
    make(origin, kLineOrigin);
    if (before_origin && starts_with(before_origin->text, "---")) make(before_origin, kLineTear);
  } else if (tear && lines_after_tear < 3) {
    make(tear, kLineTear);
  }
}

int is_quote(std::string_view text) {
  const size_t span = std::min<size_t>(text.size(), 7);
  const size_t quote = text.substr(0, span).find('>');
  if (quote == std::string_view::npos) return 0;
  const size_t opening = text.substr(0, span - 1).find('<');
  return opening == std::string_view::npos || opening > quote ? 1 : 0;
}

}  // namespace ketlo
