// Text carried into a new message (a forward, a copy, a crosspost): its tear, origin and
// control lines are defused so that they no longer act as such in the new message, and the
// origin-line test that finds (or checks) the tear-and-origin part at the end of a text.
#pragma once
#include <cstddef>
#include <string>

#include "message/text_lines.h"

namespace ketlo {

// Tear and origin lines: "---" becomes "___"; otherwise " * Origin: " (any case) gets "-" for
// its "*". Control lines get "@" for their first character. Then the last line (or, when it is
// empty, the line before it) loses a leading "---" to "___" too, whatever its kind.
void defuse_lines(TextLines& lines);

// Trailing blanks, tabs, carriage returns and line feeds are cut off text first; an empty text
// gives 1.
//
// Without found: 0 when the last line is an origin line (" * Origin: ", letter case included)
// with a "(" and, after the last one, a ")"; everything after that ")" is cut and a carriage
// return put behind it ("Warning, Origin line too long!!" when the line passes 80 characters).
// Otherwise 1.
//
// With found: 0 when the text ends with an origin line or a tear line ("---"); *found is then
// the offset of the tear-and-origin part: the origin line with the tear line right above it,
// else the origin line alone, else the tear line. Otherwise 1.
//
// The offset points at the carriage return in front of that part. When the part starts on the
// first line no carriage return precedes it and the offset is 0. Either way text.substr(0,
// *found) is what comes before the part and text.substr(*found) the part with its line break.
int check_origin(std::string& text, size_t* found = nullptr);

}  // namespace ketlo
