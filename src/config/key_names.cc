/*
 * Turns a word of the key file into one integer: a menu kind, a character or a key code. key_code
 * tries the menu words first, then a single character, and then looks for a modifier prefix.
 * Behind a prefix, one character goes to prefixed_character and a longer name to named_key, which
 * tries the function keys before the table. The results 0 and kNoKey mean different things, so
 * callers must not treat them alike.
 */
#include "config/key_names.h"

#include "config/line_scan.h"
#include "platform/key_codes.h"

namespace ketlo {
namespace {

// A named key and its codes plain, with Shift, Ctrl and Alt (0 = no key gives it).
struct KeyName {
  const char* name;
  int codes[4];
};

// The column is picked by the numeric value of KeyModifier, so the two must keep the same order:
// "^del" reads the third column and gives 403.
constexpr KeyName kKeyNames[] = {
    {"del", {339, 0, 403, 419}},
    {"ins", {338, 0, 402, 418}},
    {"home", {327, 0, 375, 0}},
    {"end", {335, 0, 373, 415}},
    {"pageup", {329, 0, 388, 409}},
    {"pagedown", {337, 0, 374, 417}},
    {"cursorup", {328, 0, 397, 408}},
    {"cursordown", {336, 0, 401, 416}},
    {"cursorleft", {331, 0, 371, 411}},
    {"cursorright", {333, 0, 372, 413}},
    {"esc", {27, 0, 0, 0}},
    {"backspace", {8, 0, 127, 270}},
    {"tab", {9, 271, 409, 421}},
    {"enter", {13, 13, 10, 284}},
    {"space", {32, 0, 0, 0}},
    {"greyminus", {45, 45, 398, 330}},
};

constexpr std::pair<const char*, int16_t> kMenuWords[] = {{"all", kMenuAll},
                                                          {"jam", kMenuJam},
                                                          {"squish", kMenuSquish},
                                                          {"sdm", kMenuMsg},
                                                          {"hmb", kMenuHudson}};

// F1 … F12.
int function_key_number(std::string_view name) {
  if (name.size() < 2 || name.size() > 3 || (name[0] != 'f' && name[0] != 'F')) return 0;
  int n = 0;
  for (char c : name.substr(1)) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  // A leading zero is refused, so "f05" gives 0 and not 5. "f99" does give 99, and the range check
  // in named_key turns it away.
  return name[1] == '0' ? 0 : n;
}

int named_key(std::string_view name, KeyModifier modifier) {
  if (int n = function_key_number(name); n >= 1 && n <= 12) return function_key(n, modifier);
  for (const KeyName& key : kKeyNames)
    if (equals_nocase(name, key.name)) return key.codes[static_cast<int>(modifier)];
  return kNoKey;
}

// A 0 from ctrl_key or alt_key becomes kNoKey here. With '#', "#a" gives 65, while "#1" stays 49.
int prefixed_character(char prefix, char c) {
  const auto byte = static_cast<unsigned char>(c);
  switch (prefix) {
    case '#':
      return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : byte;
    case '^':
      return ctrl_key(c) ? ctrl_key(c) : kNoKey;
    default:
      return alt_key(c) ? alt_key(c) : kNoKey;
  }
}

}  // namespace

int key_code(std::string_view word) {
  if (starts_with_nocase(word, "menu") && word.size() > 4) {
    word.remove_prefix(4);
    for (const auto& [name, kind] : kMenuWords)
      if (equals_nocase(word, name)) return kind;
  }
  if (word.empty()) return kNoKey;
  // This test stands before the prefix test so that a lone "#", "^" or "@" counts as a character.
  if (word.size() == 1) return static_cast<unsigned char>(word[0]);
  const char prefix = word[0];
  if (prefix != '#' && prefix != '^' && prefix != '@') return named_key(word, KeyModifier::none);
  std::string_view rest = word.substr(1);
  if (rest.size() == 1) return prefixed_character(prefix, rest[0]);
  KeyModifier modifier = prefix == '#'   ? KeyModifier::shift
                         : prefix == '^' ? KeyModifier::ctrl
                                         : KeyModifier::alt;
  return named_key(rest, modifier);
}

}  // namespace ketlo
