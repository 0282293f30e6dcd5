// The few facts Ketlo takes from the terminal's terminfo entry: whether it can address the
// cursor at all, and how it draws lines when the locale's character set has no box drawing.
//
// The compiled entries are read directly (the legacy and the 32-bit format), so that no
// library is needed: $TERMINFO, ~/.terminfo, $TERMINFO_DIRS, then /etc/terminfo,
// /lib/terminfo and /usr/share/terminfo, each with the one-letter and the hexadecimal
// sub-directory layouts.
#pragma once
#include <string>
#include <string_view>

namespace ketlo {

struct TerminalCaps {
  bool found = false;              // an entry was read for the name
  bool cursor_addressing = false;  // cup
  std::string acs_pairs;           // acsc: VT100 line-drawing letter, then the terminal's byte
  std::string enter_acs;           // smacs
  std::string exit_acs;            // rmacs
  std::string enable_acs;          // enacs: makes the set reachable (sent before smacs)

  // The byte that draws VT100 line-drawing letter `letter` ('q' horizontal, 'x' vertical …)
  // in the alternate character set, or 0 when the terminal has none for it.
  char acs_byte(char letter) const;
};

// Reads a compiled entry; found is false when the bytes are not one.
TerminalCaps terminfo_parse(std::string_view bytes);

// Finds and reads the entry of terminal `name`; found is false when there is none.
TerminalCaps terminfo_lookup(const std::string& name);

// False for a terminal Ketlo cannot draw on: no TERM, "dumb", or an entry without cursor
// addressing. A terminal without an entry is taken to be an ANSI one, as nearly every
// terminal of today is.
bool terminal_can_draw(const std::string& name, const TerminalCaps& caps);

}  // namespace ketlo
