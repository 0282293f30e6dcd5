#include "platform/key_decoder.h"

#include <cstdint>
#include <vector>

#include "platform/key_codes.h"

namespace ketlo {
namespace {

// Modifier bits as xterm counts them in its "1;m" parameter (m - 1).
enum : int { kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8 };

// Stand-in for the grey minus of the keypad, which has codes of its own with Ctrl and Alt.
constexpr int kKeypadMinus = 0x10000;
// Ctrl-@ and Ctrl-Space: the BIOS gives them no character, only scan code 3.
constexpr int kKeyCtrlAt = kKeyScanBase + 3;

// A key as read: its unmodified code and the modifiers held with it.
struct Parsed {
  size_t consumed = 0;  // 0: the bytes may go on, wait for more
  int plain = 0;        // 0: the bytes mean no key
  int mods = 0;
};

struct Forms {
  int id, plain, shift, ctrl, alt;
};

// Keys whose Shift, Ctrl and Alt forms have codes of their own. Shift with a cursor key gives
// the plain code, as on the PC.
constexpr Forms kForms[] = {
    {kKeyUp, kKeyUp, kKeyUp, kKeyCtrlUp, kKeyAltUp},
    {kKeyDown, kKeyDown, kKeyDown, kKeyCtrlDown, kKeyAltDown},
    {kKeyLeft, kKeyLeft, kKeyLeft, kKeyCtrlLeft, kKeyAltLeft},
    {kKeyRight, kKeyRight, kKeyRight, kKeyCtrlRight, kKeyAltRight},
    {kKeyHome, kKeyHome, kKeyHome, kKeyCtrlHome, kKeyAltHome},
    {kKeyEnd, kKeyEnd, kKeyEnd, kKeyCtrlEnd, kKeyAltEnd},
    {kKeyPgUp, kKeyPgUp, kKeyPgUp, kKeyCtrlPgUp, kKeyAltPgUp},
    {kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyCtrlPgDn, kKeyAltPgDn},
    {kKeyIns, kKeyIns, kKeyIns, kKeyCtrlIns, kKeyAltIns},
    {kKeyDel, kKeyDel, kKeyDel, kKeyCtrlDel, kKeyAltDel},
    {kKeyTab, kKeyTab, kKeyShiftTab, kKeyCtrlTab, kKeyAltTab},
    {kKeyEnter, kKeyEnter, kKeyEnter, kKeyCtrlEnter, kKeyAltEnter},
    {kKeyBackspace, kKeyBackspace, kKeyBackspace, kKeyCtrlBackspace, kKeyAltBackspace},
    {kKeypadMinus, kKeyGreyMinus, kKeyGreyMinus, kKeyCtrlGreyMinus, kKeyAltGreyMinus},
};

// The code of a key read with modifiers; 0 when the combination has no code. Ctrl wins over
// Alt, Alt over Shift, as only one of them can be named in a binding.
int with_modifiers(int plain, int mods) {
  if (mods & kMeta) mods |= kAlt;
  for (const Forms& f : kForms) {
    if (f.id != plain) continue;
    if (mods & kCtrl) return f.ctrl;
    if (mods & kAlt) return f.alt;
    if (mods & kShift) return f.shift;
    return f.plain;
  }
  for (int n = 1; n <= 12; ++n) {
    if (function_key(n) != plain) continue;
    if (mods & kCtrl) return function_key(n, KeyModifier::ctrl);
    if (mods & kAlt) return function_key(n, KeyModifier::alt);
    if (mods & kShift) return function_key(n, KeyModifier::shift);
    return plain;
  }
  if (plain <= 0 || plain >= kKeyScanBase || mods == 0) return plain;
  if (mods & kCtrl) {
    if (plain == '@' || plain == ' ') return kKeyCtrlAt;
    return ctrl_key(static_cast<char>(plain));
  }
  if (mods & kAlt) return alt_key(static_cast<char>(plain));
  return plain;
}

// xterm's modifier parameter: 1 + the bits; absent or 1 means none.
int xterm_mods(int parameter) {
  return parameter > 1 ? parameter - 1 : 0;
}

// The key of "CSI n ~" (and of the rxvt "^", "$" and "@" endings), or 0.
Parsed tilde_key(int n) {
  switch (n) {
    case 1:
    case 7:
      return {0, kKeyHome, 0};
    case 2:
      return {0, kKeyIns, 0};
    case 3:
      return {0, kKeyDel, 0};
    case 4:
    case 8:
      return {0, kKeyEnd, 0};
    case 5:
      return {0, kKeyPgUp, 0};
    case 6:
      return {0, kKeyPgDn, 0};
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return {0, function_key(n - 10), 0};
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return {0, function_key(n - 11), 0};
    case 23:
      return {0, kKeyF11, 0};
    case 200:
      return {0, kKeyPasteStart, 0};
    case 201:
      return {0, kKeyPasteEnd, 0};
    case 24:
      return {0, kKeyF12, 0};
    // rxvt and the Linux console send Shift-F3 .. Shift-F10 as F13 .. F20 (their Shift-F1 and
    // Shift-F2 are the same bytes as F11 and F12).
    case 25:
      return {0, function_key(3), kShift};
    case 26:
      return {0, function_key(4), kShift};
    case 28:
      return {0, function_key(5), kShift};
    case 29:
      return {0, function_key(6), kShift};
    case 31:
      return {0, function_key(7), kShift};
    case 32:
      return {0, function_key(8), kShift};
    case 33:
      return {0, function_key(9), kShift};
    case 34:
      return {0, function_key(10), kShift};
    default:
      return {};
  }
}

// A character key sent as a number (CSI-u, modifyOtherKeys): control characters become their
// keys, the rest is a character of the display code page.
int numbered_character(int number, CodePageId page) {
  switch (number) {
    case 8:
    case 127:
      return kKeyBackspace;
    case 9:
      return kKeyTab;
    case 13:
      return kKeyEnter;
    case 27:
      return kKeyEsc;
    default:
      break;
  }
  if (number > 0 && number < 0x20) return number;
  int byte = code_page_from_unicode(page, static_cast<char32_t>(number));
  return byte < 0 ? 0 : byte;
}

// The letter keys of "CSI 1;m X" and "SS3 X".
int letter_key(char c) {
  switch (c) {
    case 'A':
      return kKeyUp;
    case 'B':
      return kKeyDown;
    case 'C':
      return kKeyRight;
    case 'D':
      return kKeyLeft;
    case 'H':
      return kKeyHome;
    case 'F':
      return kKeyEnd;
    case 'P':
      return kKeyF1;
    case 'Q':
      return function_key(2);
    case 'R':
      return function_key(3);
    case 'S':
      return function_key(4);
    default:
      return 0;
  }
}

class Parser {
 public:
  Parser(const std::string& bytes, bool complete, CodePageId page, uint8_t erase)
      : b_(bytes), complete_(complete), page_(page), erase_(erase) {}

  Parsed at(size_t pos) const {
    uint8_t c = byte(pos);
    if (c == 0x1B) return escape(pos);
    if (c == 0x08 && erase_ == 0x7F) return {1, kKeyCtrlBackspace, 0};
    if (c == 0x7F || c == 0x08) return {1, kKeyBackspace, 0};
    if (c == 0x00) return {1, kKeyCtrlAt, 0};
    if (c < 0x80) return {1, c, 0};
    return utf8(pos);
  }

 private:
  uint8_t byte(size_t pos) const { return static_cast<uint8_t>(b_[pos]); }
  bool has(size_t pos) const { return pos < b_.size(); }
  // The bytes end before the sequence does: wait, or once the timer ran out take the ESC on
  // its own and let the rest be read as typed.
  Parsed short_of_bytes() const { return complete_ ? Parsed{1, kKeyEsc, 0} : Parsed{}; }

  Parsed escape(size_t pos) const {
    if (!has(pos + 1)) return short_of_bytes();
    uint8_t c = byte(pos + 1);
    if (c == '[') return csi(pos);
    if (c == 'O') return ss3(pos);
    if (c == 0x1B) {
      // ESC ESC [ … is Alt with a key sequence (rxvt); otherwise the first ESC is a key.
      if (!has(pos + 2)) return short_of_bytes();
      uint8_t d = byte(pos + 2);
      if (d != '[' && d != 'O') return {1, kKeyEsc, 0};
      Parsed inner = escape(pos + 1);
      if (inner.consumed == 0) return inner;            // wait for the rest
      if (inner.consumed == 1) return {1, kKeyEsc, 0};  // no sequence came after all
      return {inner.consumed + 1, inner.plain, inner.mods | kAlt};
    }
    Parsed inner = at(pos + 1);
    if (inner.consumed == 0) return inner;
    return {inner.consumed + 1, inner.plain, inner.mods | kAlt};
  }

  Parsed csi(size_t pos) const {
    size_t i = pos + 2;
    if (has(i) && b_[i] == '[') {  // Linux console F1-F5: ESC [ [ A .. E
      if (!has(i + 1)) return short_of_bytes();
      char c = b_[i + 1];
      int key = (c >= 'A' && c <= 'E') ? function_key(c - 'A' + 1) : 0;
      return {i + 2 - pos, key, 0};
    }
    std::vector<int> params(1, 0);
    for (; has(i) && byte(i) >= 0x30 && byte(i) <= 0x3F; ++i) {
      char c = b_[i];
      if (c >= '0' && c <= '9') {
        if (params.back() < 100000) params.back() = params.back() * 10 + (c - '0');
      } else if (c == ';' || c == ':') {
        params.push_back(0);
      }
    }
    while (has(i) && byte(i) >= 0x20 && byte(i) <= 0x2F && b_[i] != '$') ++i;
    if (i - pos > 32) return {1, kKeyEsc, 0};  // not a key sequence
    if (!has(i)) return short_of_bytes();
    char final = b_[i];
    size_t consumed = i + 1 - pos;
    int p0 = params[0];
    int mods = params.size() > 1 ? xterm_mods(params[1]) : 0;
    Parsed key;
    switch (final) {
      case '~':
        if (p0 == 27 && params.size() > 2) {  // modifyOtherKeys: CSI 27 ; m ; char ~
          key = {0, numbered_character(params[2], page_), 0};
        } else {
          key = tilde_key(p0);
        }
        break;
      case '^':
        key = tilde_key(p0);
        mods |= kCtrl;
        break;
      case '$':
        key = tilde_key(p0);
        mods |= kShift;
        break;
      case '@':
        key = tilde_key(p0);
        mods |= kCtrl | kShift;
        break;
      case 'u':
        key = {0, numbered_character(p0, page_), 0};
        break;
      case 'Z':
        key = {0, kKeyTab, kShift};
        break;
      case 'a':
        key = {0, kKeyUp, kShift};
        break;  // rxvt Shift-arrows
      case 'b':
        key = {0, kKeyDown, kShift};
        break;
      case 'c':
        key = {0, kKeyRight, kShift};
        break;
      case 'd':
        key = {0, kKeyLeft, kShift};
        break;
      default:
        key = {0, letter_key(final), 0};
        break;
    }
    return {consumed, key.plain, key.mods | mods};
  }

  Parsed ss3(size_t pos) const {
    size_t i = pos + 2;
    if (!has(i)) return complete_ ? Parsed{2, 'O', kAlt} : Parsed{};
    int mods = 0;
    if (b_[i] >= '1' && b_[i] <= '9') {  // old xterm: ESC O 5 P
      mods = xterm_mods(b_[i] - '0');
      if (!has(++i)) return short_of_bytes();
    }
    char c = b_[i];
    size_t consumed = i + 1 - pos;
    if (c >= 'a' && c <= 'd')
      return {consumed, letter_key(static_cast<char>(c - 'a' + 'A')), kCtrl};  // rxvt
    if (c >= 'p' && c <= 'y') return {consumed, '0' + (c - 'p'), mods};
    switch (c) {
      case 'M':
        return {consumed, kKeyEnter, mods};
      case 'j':
        return {consumed, '*', mods};
      case 'k':
        return {consumed, '+', mods};
      case 'l':
        return {consumed, ',', mods};
      case 'm':
        return {consumed, kKeypadMinus, mods};
      case 'n':
        return {consumed, '.', mods};
      case 'o':
        return {consumed, '/', mods};
      case 'X':
        return {consumed, '=', mods};
      default:
        return {consumed, letter_key(c), mods};
    }
  }

  Parsed utf8(size_t pos) const {
    uint8_t lead = byte(pos);
    size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    // A byte that starts no UTF-8 character: the terminal sends single bytes; take it as the
    // cell byte it is.
    if (length == 0) return {1, lead, 0};
    if (!has(pos + length - 1)) {
      for (size_t k = pos + 1; k < b_.size(); ++k) {
        if ((byte(k) & 0xC0) != 0x80) return {1, lead, 0};
      }
      return complete_ ? Parsed{1, lead, 0} : Parsed{};
    }
    char32_t value = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      uint8_t c = byte(pos + k);
      if ((c & 0xC0) != 0x80) return {1, lead, 0};
      value = (value << 6) | (c & 0x3F);
    }
    int cell = code_page_from_unicode(page_, value);
    return {length, cell < 0 ? 0 : cell, 0};
  }

  const std::string& b_;
  bool complete_;
  CodePageId page_;
  uint8_t erase_;
};

}  // namespace

void KeyDecoder::feed(const char* bytes, size_t count) {
  buffer_.append(bytes, count);
}

int KeyDecoder::next() {
  while (!buffer_.empty()) {
    Parsed parsed = Parser(buffer_, expired_, page_, erase_).at(0);
    if (parsed.consumed == 0) return 0;
    buffer_.erase(0, parsed.consumed);
    int key = with_modifiers(parsed.plain, parsed.mods);
    if (buffer_.empty()) expired_ = false;
    if (key != 0) return key;
  }
  expired_ = false;
  return 0;
}

bool KeyDecoder::incomplete() const {
  return !buffer_.empty() && Parser(buffer_, false, page_, erase_).at(0).consumed == 0;
}

}  // namespace ketlo
