// Key codes: what the keyboard layer hands to the program for each key press.
//
// 1-255 are character keys (their character code in the display code page); 256 + scan code
// are the extended keys of the PC keyboard (function, cursor and Alt keys), so every key has
// the code a PC BIOS would have given it. Codes above 511 and below 0 never come from the
// keyboard: the binding tables use them for macros and commands.
#pragma once
#include <cstdint>

namespace ketlo {

inline constexpr int kKeyScanBase = 256;   // extended key = kKeyScanBase + scan code
inline constexpr int kKeyCodeLimit = 512;  // every key code is below this

// Character keys.
inline constexpr int kKeyCtrlEnter = 10;
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEsc = 27;
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyGreyMinus = 45;
inline constexpr int kKeyCtrlBackspace = 127;
inline constexpr int kKeyCtrlY = 25;

// Ctrl-A .. Ctrl-Z are 1 .. 26.
constexpr int ctrl_key(char letter) {
  return (letter >= 'a' && letter <= 'z')   ? letter - 'a' + 1
         : (letter >= 'A' && letter <= 'Z') ? letter - 'A' + 1
                                            : 0;
}

// Cursor block.
inline constexpr int kKeyHome = 327;
inline constexpr int kKeyUp = 328;
inline constexpr int kKeyPgUp = 329;
inline constexpr int kKeyLeft = 331;
inline constexpr int kKeyRight = 333;
inline constexpr int kKeyEnd = 335;
inline constexpr int kKeyDown = 336;
inline constexpr int kKeyPgDn = 337;
inline constexpr int kKeyIns = 338;
inline constexpr int kKeyDel = 339;

inline constexpr int kKeyShiftTab = 271;

inline constexpr int kKeyCtrlLeft = 371;
inline constexpr int kKeyCtrlRight = 372;
inline constexpr int kKeyCtrlEnd = 373;
inline constexpr int kKeyCtrlPgDn = 374;
inline constexpr int kKeyCtrlHome = 375;
inline constexpr int kKeyCtrlPgUp = 388;
inline constexpr int kKeyCtrlUp = 397;
inline constexpr int kKeyCtrlGreyMinus = 398;
inline constexpr int kKeyCtrlDown = 401;
inline constexpr int kKeyCtrlIns = 402;
inline constexpr int kKeyCtrlDel = 403;
// The key-name table gives Ctrl-Tab the code of Alt-PgUp; the keyboard follows the table so
// that a binding of either name is reached by its key.
inline constexpr int kKeyCtrlTab = 409;

inline constexpr int kKeyAltBackspace = 270;
inline constexpr int kKeyAltEnter = 284;
inline constexpr int kKeyAltGreyMinus = 330;
inline constexpr int kKeyAltPlus = 334;
inline constexpr int kKeyAltMinus = 386;
inline constexpr int kKeyAltEquals = 387;
inline constexpr int kKeyAltHome = 407;  // no key name; the BIOS code, so it binds nothing
inline constexpr int kKeyAltUp = 408;
inline constexpr int kKeyAltPgUp = 409;
inline constexpr int kKeyAltLeft = 411;
inline constexpr int kKeyAltRight = 413;
inline constexpr int kKeyAltEnd = 415;
inline constexpr int kKeyAltDown = 416;
inline constexpr int kKeyAltPgDn = 417;
inline constexpr int kKeyAltIns = 418;
inline constexpr int kKeyAltDel = 419;
inline constexpr int kKeyAltTab = 421;

// Function keys F1-F12, plain and with Shift, Ctrl, Alt.
inline constexpr int kKeyF1 = 315;
inline constexpr int kKeyF2 = 316;
inline constexpr int kKeyF10 = 324;
inline constexpr int kKeyF11 = 389;
inline constexpr int kKeyF12 = 390;

// The two ends of a paste from the terminal (bracketed paste): the keys between them are the
// pasted text, to be taken as text and not as commands. No key name binds them.
inline constexpr int kKeyPasteStart = 510;
inline constexpr int kKeyPasteEnd = 511;

enum class KeyModifier { none, shift, ctrl, alt };

// The code of function key n (1-12) with a modifier; 0 for n outside 1-12.
constexpr int function_key(int n, KeyModifier modifier = KeyModifier::none) {
  if (n < 1 || n > 12) return 0;
  int step = modifier == KeyModifier::none    ? 0
             : modifier == KeyModifier::shift ? 1
             : modifier == KeyModifier::ctrl  ? 2
                                              : 3;
  constexpr int kLowBase[4] = {315, 340, 350, 360};  // F1-F10
  if (n <= 10) return kLowBase[step] + (n - 1);
  return kKeyF11 + step * 2 + (n - 11);  // F11/F12: 389/390, 391/392, 393/394, 395/396
}

// Alt with a letter (either case) or a digit; 0 for any other character.
constexpr int alt_key(char c) {
  constexpr int kLetters[26] = {286, 304, 302, 288, 274, 289, 290, 291, 279, 292, 293, 294, 306,
                                305, 280, 281, 272, 275, 287, 276, 278, 303, 273, 301, 277, 300};
  if (c >= 'a' && c <= 'z') return kLetters[c - 'a'];
  if (c >= 'A' && c <= 'Z') return kLetters[c - 'A'];
  if (c == '0') return 385;
  if (c >= '1' && c <= '9') return 376 + (c - '1');
  if (c == '+') return kKeyAltPlus;
  if (c == '-') return kKeyAltMinus;
  if (c == '=') return kKeyAltEquals;
  return 0;
}

inline constexpr int kKeyAltA = alt_key('A');
inline constexpr int kKeyAltJ = alt_key('J');
inline constexpr int kKeyAltR = alt_key('R');
inline constexpr int kKeyAltS = alt_key('S');

}  // namespace ketlo
