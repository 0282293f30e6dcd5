#include "platform/glyphs.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cctype>

namespace ketlo {
namespace {

// The VT100 line-drawing letter of a box-drawing character (single, double and mixed lines
// alike) or a shade, or 0: q ─, x │, l ┌, k ┐, m └, j ┘, t ├, u ┤, w ┬, v ┴, n ┼, a ▒.
char line_letter(char32_t c) {
  switch (c) {
    case 0x2591:
    case 0x2592:
    case 0x2593:
      return 'a';
    case 0x2500:
    case 0x2550:
      return 'q';
    case 0x2502:
    case 0x2551:
      return 'x';
    case 0x250C:
      return 'l';
    case 0x2510:
      return 'k';
    case 0x2514:
      return 'm';
    case 0x2518:
      return 'j';
    case 0x251C:
      return 't';
    case 0x2524:
      return 'u';
    case 0x252C:
      return 'w';
    case 0x2534:
      return 'v';
    case 0x253C:
      return 'n';
    default:
      break;
  }
  // ╒ … ╬: three of each kind in turn.
  static constexpr char kDoubleLetters[] = "lllkkkmmmjjjtttuuuwwwvvvnnn";
  if (c >= 0x2552 && c <= 0x256C) return kDoubleLetters[c - 0x2552];
  return 0;
}

// The plain-text stand-in of a line-drawing letter.
char plain_line(char letter) {
  return letter == 'q' ? '-' : letter == 'x' ? '|' : letter == 'a' ? '#' : '+';
}

// A stand-in for the other pictures the screens use, or 0.
char plain_picture(char32_t c) {
  switch (c) {
    case 0x2588:  // blocks
    case 0x2584:
    case 0x2580:
    case 0x258C:
    case 0x2590:
    case 0x25A0:
      return '#';
    case 0x2190:
    case 0x25C4:
    case 0x25C0:
      return '<';
    case 0x2192:
    case 0x25BA:
    case 0x25B6:
      return '>';
    case 0x2191:
    case 0x25B2:
      return '^';
    case 0x2193:
    case 0x25BC:
      return 'v';
    case 0x221A:  // the check mark
      return 'v';
    case 0x00B7:
    case 0x2219:
      return '.';
    default:
      return 0;
  }
}

// The character in `charset`, or empty when the set does not hold it.
std::string in_charset(iconv_t cd, char32_t c) {
  if (cd == reinterpret_cast<iconv_t>(-1)) return c < 0x80 ? std::string(1, char(c)) : "";
  const unsigned char in_bytes[4] = {
      static_cast<unsigned char>(c & 0xFF), static_cast<unsigned char>((c >> 8) & 0xFF),
      static_cast<unsigned char>((c >> 16) & 0xFF), static_cast<unsigned char>(c >> 24)};
  char out_bytes[16];
  char* in = reinterpret_cast<char*>(const_cast<unsigned char*>(in_bytes));
  char* out = out_bytes;
  size_t in_left = sizeof in_bytes, out_left = sizeof out_bytes;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in, &in_left, &out, &out_left) == static_cast<size_t>(-1)) return {};
  // The shift state back to the initial one, for sets that have one.
  if (iconv(cd, nullptr, nullptr, &out, &out_left) == static_cast<size_t>(-1)) return {};
  return std::string(out_bytes, static_cast<size_t>(out - out_bytes));
}

Glyph local_glyph(iconv_t cd, char32_t c, const TerminalCaps& caps, bool acs) {
  if (std::string bytes = in_charset(cd, c); !bytes.empty()) return {bytes, false};
  if (const char letter = line_letter(c)) {
    if (acs)
      if (const char byte = caps.acs_byte(letter)) return {std::string(1, byte), true};
    return {std::string(1, plain_line(letter)), false};
  }
  if (const char stand_in = plain_picture(c)) return {std::string(1, stand_in), false};
  return {"?", false};
}

}  // namespace

std::string locale_charset() {
  locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (!user) return "ANSI_X3.4-1968";  // a locale that is not installed acts as C
  std::string charset = nl_langinfo_l(CODESET, user);
  freelocale(user);
  return charset;
}

bool is_utf8_codeset(std::string_view charset) {
  std::string plain;
  for (char c : charset)
    if (c != '-' && c != '_')
      plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return plain == "utf8";
}

GlyphTable make_glyph_table(CodePageId page, const std::string& charset, const TerminalCaps& caps) {
  GlyphTable table;
  if (is_utf8_codeset(charset)) {
    for (int b = 0; b < 256; ++b)
      append_utf8(table.glyphs[b].bytes, code_page_to_unicode(page, static_cast<uint8_t>(b)));
    return table;
  }
  const bool acs = !caps.acs_pairs.empty() && !caps.enter_acs.empty() && !caps.exit_acs.empty();
  if (acs) {
    // Terminals that switch sets by SO/SI must first be told which set SO means (enacs);
    // telling them again each time costs a few bytes and survives anything in between.
    table.enter_acs = caps.enable_acs + caps.enter_acs;
    table.exit_acs = caps.exit_acs;
  }
  iconv_t cd = iconv_open(charset.c_str(), "UTF-32LE");
  for (int b = 0; b < 256; ++b)
    table.glyphs[b] =
        local_glyph(cd, code_page_to_unicode(page, static_cast<uint8_t>(b)), caps, acs);
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  return table;
}

}  // namespace ketlo
