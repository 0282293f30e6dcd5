// The display lines of a message: one TextLine per line, held in a TextLines list that the
// message (or whoever builds lines) owns by value.
//
// Why a list. The internal editor inserts, deletes, splits and joins lines anywhere in messages
// of 10,000 lines and more, and holds positions across those edits: the cursor line, the first
// and last line of a block, the line at the top of the screen, the reader's top and last line.
// std::list makes every one of those edits O(1), and a position (an iterator) stays valid
// through every edit except the erasing of its own line; lines can move between lists
// (splice) without copying their text. A vector would move every line behind an edit and
// invalidate every position held. Nothing here needs a line by index: the reader and the
// editor walk one line forward or back from a position they keep, which costs the same in a
// list as in a vector.
//
// Rules for holders of positions: a position into a list is an iterator (TextLines::iterator,
// or const_iterator for viewers); "no line" is the list's end(). Before a line is erased the
// code that erases it moves every position it knows of off that line (join_lines names the
// line it erases for that reason).
#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

namespace ketlo {

// ---- TextLine flags. The low five bits are the line's kind; exactly one of them is set once a
// list has been classified.
enum : uint8_t {
  kLineNormal = 0x01,
  kLineQuote = 0x02,
  kLineOrigin = 0x04,
  kLineControl = 0x08,  // kludge, SEEN-BY, PATH, Via: hidden unless kludges are shown
  kLineTear = 0x10,
  kLineCut = 0x20,           // cut inside a word: the piece held no blank
  kLineParagraphEnd = 0x40,  // a carriage return followed the line in the text
  kLineFound = 0x80,         // holds the word last searched for in the reader
};
inline constexpr uint8_t kLineKindMask = 0x1F;
inline constexpr uint8_t kLineLayoutMask = kLineCut | kLineParagraphEnd;

// Width limit of a display line.
inline constexpr int kMaxLineWidth = 250;

// One display line: the characters without a line end, and its kind and layout flags.
struct TextLine {
  std::string text;
  uint8_t flags = 0;

  size_t length() const { return text.size(); }
  uint8_t kind() const { return flags & kLineKindMask; }
};

using TextLines = std::list<TextLine>;
using LinePos = TextLines::iterator;

// Cuts `line` at `column` (past its end: at its end): the characters from column on become a
// new line right behind it. The new line takes the line's flags, since it now ends where the
// line ended; the line keeps its kind and gets head_layout as its layout bits
// (kLineParagraphEnd for a hard return, 0 for a soft wrap). Returns the new line; every
// position held, `line` included, stays valid.
LinePos split_line(TextLines& lines, LinePos line, size_t column, uint8_t head_layout);

// Appends the text of the line behind `line` to it and erases that line; `line` takes the
// erased line's layout bits (it now ends where that one ended) and keeps its kind. Nothing
// happens when `line` is the last line. Positions on the erased line (std::next(line) before
// the call) become invalid; every other position stays valid. Returns `line`.
LinePos join_lines(TextLines& lines, LinePos line);

}  // namespace ketlo
