// Turns the bytes a terminal sends into the PC key codes of platform/key_codes.h.
//
// Knows the forms of xterm (and terminals that copy it: tmux, GNOME and KDE terminals), VT220,
// rxvt, screen and the Linux console, including the modifier forms (xterm "1;5A", rxvt "^"/"$"/
// "@" endings and lower-case arrows), Alt as an ESC prefix, the keypad in application mode,
// and the CSI-u and modifyOtherKeys forms. Typed characters arrive as UTF-8 and become bytes of
// the display code page; characters the page lacks are dropped.
//
// A lone ESC cannot be told from the start of a sequence by its bytes alone: while the bytes
// held could still grow into a sequence, next() returns 0 and incomplete() is true. The caller
// waits kEscapeTimeoutMs for more input and then calls expire(), which makes the held bytes
// count as they are (a lone ESC is Esc, ESC x is Alt-x).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/codepage.h"

namespace ketlo {

inline constexpr int kEscapeTimeoutMs = 30;

class KeyDecoder {
 public:
  void set_code_page(CodePageId page) { page_ = page; }

  // The byte the terminal's Backspace key sends (its erase character). When it is DEL, the
  // other byte, BS, comes from Ctrl-Backspace (and Ctrl-H) and is read as Ctrl-Backspace;
  // otherwise both bytes are Backspace.
  void set_erase_byte(uint8_t erase) { erase_ = erase; }

  // Adds bytes read from the terminal.
  void feed(const char* bytes, size_t count);
  void feed(const std::string& bytes) { feed(bytes.data(), bytes.size()); }

  // The next whole key, or 0 when none is buffered. Byte runs that mean no key (an unknown
  // sequence, an unmappable character) are consumed silently.
  int next();

  // True when the held bytes may be the beginning of a longer sequence.
  bool incomplete() const;

  // The escape timer ran out: the held bytes are complete as they are.
  void expire() { expired_ = true; }

  bool empty() const { return buffer_.empty(); }

 private:
  std::string buffer_;
  bool expired_ = false;
  CodePageId page_ = CodePageId::cp437;
  uint8_t erase_ = 0;
};

}  // namespace ketlo
