// What the terminal is sent for each cell byte: the character of the display code page in the
// locale's character set.
//
// In a UTF-8 locale that is the character's UTF-8 form. In another locale (C, ISO-8859-x,
// KOI8-R …) a character the set holds is sent in it; the line-drawing characters the set
// lacks are drawn with the terminal's alternate character set where its terminfo entry
// describes one (acsc, smacs, rmacs), else with "+", "-" and "|"; shades and blocks become
// "#", arrows "<", ">", "^", "v", and whatever else is missing "?".
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "platform/codepage.h"
#include "platform/terminfo.h"

namespace ketlo {

struct Glyph {
  std::string bytes;
  bool alternate = false;  // sent between enter_acs and exit_acs
};

struct GlyphTable {
  std::array<Glyph, 256> glyphs;
  std::string enter_acs;  // the sequences that switch the alternate set on and off
  std::string exit_acs;
};

// The character set of the user's LC_CTYPE locale ("UTF-8", "ISO-8859-1", "ANSI_X3.4-1968" …),
// read without changing the program's own locale.
std::string locale_charset();

bool is_utf8_codeset(std::string_view charset);

GlyphTable make_glyph_table(CodePageId page, const std::string& charset, const TerminalCaps& caps);

}  // namespace ketlo
