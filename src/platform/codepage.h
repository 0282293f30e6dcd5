// PC code pages: the cell bytes 0x00-0xFF as Unicode for the terminal, and back for typed keys.
//
// The cells hold characters of a PC code page, as the text-mode video buffer did. CP437 is the
// default, so that box drawing, shades and the check mark look as on the PC; users whose local
// character set is another PC page choose CP850 or CP866. In every page the bytes 0x01-0x1F and
// 0x7F show the glyphs of the PC character generator (smileys, arrows, the house), and 0x00 a
// blank, because the screens write those bytes as pictures, never as controls.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace ketlo {

enum class CodePageId { cp437, cp850, cp866 };

// The page a setting names: "CP437", "437", "IBMPC" (the PC page of the program), "CP850",
// "850", "CP866", "866", compared ignoring case. False for any other name.
bool code_page_from_name(std::string_view name, CodePageId* page);
const char* code_page_name(CodePageId page);

// The Unicode character shown for a cell byte.
char32_t code_page_to_unicode(CodePageId page, uint8_t byte);

// The cell byte of a typed Unicode character, or -1 when the page has no such character.
// Printable ASCII maps to itself; controls are never produced (they come as keys).
int code_page_from_unicode(CodePageId page, char32_t character);

// Appends the UTF-8 form of a character.
void append_utf8(std::string& out, char32_t character);

}  // namespace ketlo
