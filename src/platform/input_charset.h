// Typed text in the locale's character set, turned into UTF-8 for the key decoder.
//
// The decoder reads UTF-8 (and the ASCII escape sequences of the keys). In a locale with
// another character set a typed "é" arrives as that set's byte (0xE9 in ISO-8859-1), which
// would read as the start of a UTF-8 sequence; the recoder turns such input into UTF-8 first.
// A character cut between two reads is held until its last byte comes; a byte the set does
// not know becomes "?".
#pragma once
#include <iconv.h>

#include <string>
#include <string_view>

namespace ketlo {

class InputRecoder {
 public:
  // `charset` as locale_charset() (glyphs.h) gives it; UTF-8 or an unknown set pass through.
  explicit InputRecoder(const std::string& charset);
  ~InputRecoder();
  InputRecoder(const InputRecoder&) = delete;
  InputRecoder& operator=(const InputRecoder&) = delete;

  // The UTF-8 form of what has arrived so far (with the held bytes of the last call).
  std::string feed(std::string_view bytes);

 private:
  iconv_t cd_;
  std::string held_;
};

}  // namespace ketlo
