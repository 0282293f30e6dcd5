// The user menu: entries from the [Menu] section of the key file, offered in the message
// reader by the format of the area in hand.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/area.h"

namespace ketlo {

inline constexpr size_t kMaxMenuEntries = 30;

struct MenuEntry {
  int16_t kind = 0;     // kMenuAll, kMenuJam, kMenuSquish, kMenuMsg or kMenuHudson
  std::string text;     // shown in the menu; "~" marks a hot key
  int16_t command = 0;  // a key code, a command code or macro_code(index)
};

// In file order; at most kMaxMenuEntries.
std::vector<MenuEntry>& user_menu_entries();
void reset_user_menu();

// The entries that apply to an area: those for all areas and those for its format.
std::vector<const MenuEntry*> menu_entries_for(const AreaRecord& area);

// The message reader's user-menu command: a pick list of the entries for the area; the chosen
// entry's command becomes the next code read (a macro starts playing).
void show_user_menu(const AreaRecord& area);

}  // namespace ketlo
