/*
 * Cuts and joins display lines inside the list, moving the layout bits along with the line end
 * they describe.
 */
#include "message/text_lines.h"

#include <iterator>

namespace ketlo {

LinePos split_line(TextLines& lines, LinePos line, size_t column, uint8_t head_layout) {
  const size_t at = column < line->text.size() ? column : line->text.size();
  // The tail copies text and flags before the head loses them: "abcdef" at column 4 becomes "abcd"
  // and "ef".
  LinePos tail = lines.insert(std::next(line), TextLine{line->text.substr(at), line->flags});
  line->text.resize(at);
  line->flags =
      static_cast<uint8_t>((line->flags & ~kLineLayoutMask) | (head_layout & kLineLayoutMask));
  return tail;
}

LinePos join_lines(TextLines& lines, LinePos line) {
  const LinePos next = std::next(line);
  if (next == lines.end()) return line;
  line->text += next->text;
  line->flags =
      static_cast<uint8_t>((line->flags & ~kLineLayoutMask) | (next->flags & kLineLayoutMask));
  lines.erase(next);
  return line;
}

}  // namespace ketlo
