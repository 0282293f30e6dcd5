// The paragraph rules of the internal editor, shared with the text assembly that fills it:
// the quote prefix of a line and the cutting of one paragraph into editor lines.
#pragma once
#include <string>
#include <string_view>

#include "message/text_lines.h"

namespace ketlo {

// The quote prefix of a line: among its first 11 characters, up to the first "<", the text up
// to and including the last ">", plus the blank behind it when there is one. 1 with the prefix
// in out; 0 (out emptied) when the line has none.
int quote_prefix(std::string_view text, std::string& out);

// Cuts one paragraph into lines of at most width - 1 characters, each broken behind its last
// blank (kept on the line) or, without one, after width - 1 characters (kLineCut). Lines that
// are quotes get kLineQuote, the others kLineNormal; the last line gets kLineParagraphEnd. An
// empty text gives one empty line.
TextLines wrap_paragraph(std::string_view text, int width);

}  // namespace ketlo
