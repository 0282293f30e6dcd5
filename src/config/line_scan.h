// Taking configuration lines apart: words, the rest of a line, quoted texts and numbers, the
// same way for ketlo.cfg, the key file and the tosser files.
#pragma once
#include <string>
#include <string_view>

namespace ketlo {

// The delimiters that end a word of a configuration line.
inline constexpr std::string_view kWordDelimiters = " \t\r\n";

// Walks through a line as strtok does: next() skips leading delimiters, returns the text up to
// the next delimiter and steps over that one delimiter, so a following call with other
// delimiters sees the text exactly as it stands behind it.
class LineScanner {
 public:
  explicit LineScanner(std::string_view line) : rest_(line) {}

  // The next piece, or an empty view when only delimiters remain.
  std::string_view next(std::string_view delimiters = kWordDelimiters);

  // What is left, from its first character that is not a blank or tab, up to CR or LF.
  std::string_view rest_of_line() const;

  // What is left, exactly as it stands.
  std::string_view remaining() const { return rest_; }

 private:
  std::string_view rest_;
};

// Case-insensitive equality of ASCII texts.
bool equals_nocase(std::string_view a, std::string_view b);
// True when text begins with prefix, ignoring case.
bool starts_with_nocase(std::string_view text, std::string_view prefix);

// Copy with a-z changed to A-Z (only those letters change).
std::string upper_ascii(std::string_view text);

// The text between the first and the next double quote, at most 300 characters; empty when the
// text holds fewer than two double quotes.
std::string quoted_value(std::string_view text);

// The text cut to at most max characters.
std::string cut(std::string_view text, size_t max);

// The path with one trailing "/" or "\" removed (a lone "/" stays, it is the root).
std::string without_trailing_separator(std::string_view path);

// The decimal number at the start of text as atoi reads it: leading blanks and a sign are
// allowed, reading stops at the first non-digit, no digits give 0.
long decimal_value(std::string_view text);

}  // namespace ketlo
