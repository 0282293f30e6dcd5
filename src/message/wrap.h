// Cutting message text into display lines and telling the kinds of lines apart (text, quote,
// control line, tear line, origin line). The reader, quoting, the editors and printing all cut
// text this one way, so that a line looks the same wherever it is shown.
#pragma once
#include <string>
#include <string_view>

#include "message/text_lines.h"

namespace ketlo {

// Cuts text into lines of at most width characters (width is taken within 1..250) and appends
// them to lines. The text ends at its first NUL or at its end.
//
//  - A carriage return ends a line and a paragraph (kLineParagraphEnd). Line feeds and soft
//    returns (0x8D) are dropped; a tab becomes three blanks.
//  - A line too long is cut at its last blank, which is dropped. When that blank stands just
//    behind the last full column, a carriage return right after it still ends the paragraph
//    (no empty line follows a line of exactly width characters) and one single blank after it
//    is skipped. A piece without any blank is cut after width characters (kLineCut).
//  - At the end of the text: with keep_rest and a non-empty unfinished piece, or with
//    always_last, the piece becomes one more line and text is emptied. Otherwise text is
//    replaced by the unfinished piece, so that the caller can append the next part of a long
//    text and wrap again: the lines come out exactly as if the whole text had been wrapped at
//    once. (A piece whose last column needs a look at characters not yet read is kept whole for
//    that reason.)
void wrap_into(TextLines& lines, std::string& text, int width, bool keep_rest, bool always_last);

// The same into a new list (empty when no line was made).
TextLines wrap_text(std::string& text, int width, bool keep_rest, bool always_last);

// Sets the kind bits of every line from first up to last (excluded) as if first were the first
// line of a text (the layout bits, cut and paragraph end, stay; the found bit is cleared):
//  - a line that starts with ^A is a control line, and so is a line that continues a control
//    line not ended by a paragraph end (a wrapped kludge);
//  - a quote (is_quote) is quoted text when it is the first line or follows a paragraph end;
//  - everything else is normal text, except: the last normal line starting with " * Origin:"
//    becomes the origin line, and a line starting with "---" right before it the tear line;
//    without an origin line, the last normal line starting with "--- " becomes the tear line
//    when fewer than three lines follow it.
void classify_lines(LinePos first, LinePos last);
// The same over a whole list.
inline void classify_lines(TextLines& lines) {
  classify_lines(lines.begin(), lines.end());
}

// 1 when text is a quoted line: a ">" within its first seven characters, with no "<" before
// it (only the first min(length, 7) - 1 characters are searched for "<"); else 0.
int is_quote(std::string_view text);

}  // namespace ketlo
