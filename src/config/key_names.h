// Key names of the key file: the words that stand for keys, with the prefixes # (Shift),
// ^ (Ctrl) and @ (Alt), single characters, and the words that name user-menu entries.
#pragma once
#include <cstdint>
#include <string_view>

namespace ketlo {

// The kinds of user-menu entries, by the format of the area in which they are offered.
enum : int16_t {
  kMenuAll = -11,
  kMenuJam = -12,
  kMenuSquish = -13,
  kMenuMsg = -14,
  kMenuHudson = -15,
};

inline constexpr int kNoKey = -1;

// The key code of a key word (0 for a combination that no key produces, such as @home), a
// menu kind (kMenuAll … kMenuHudson) for "menuall", "menujam", "menusquish", "menusdm" and
// "menuhmb", or kNoKey. Names are compared ignoring case; a single character stands for itself.
int key_code(std::string_view word);

// True for the codes key_code gives for menu words.
constexpr bool is_menu_kind(int code) {
  return code <= kMenuAll && code >= kMenuHudson;
}

}  // namespace ketlo
