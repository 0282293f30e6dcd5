/*
 * Keeps the user menu's entries in one file-wide vector, which callers reach by reference, and
 * lets the user pick from them. Showing the menu filters the entries for the area, brings their
 * texts to one width, runs the pick list and queues the chosen command.
 */
#include "config/user_menu.h"

#include <algorithm>

#include "config/key_names.h"
#include "msgbase/format_ops.h"
#include "ui/keys.h"
#include "ui/pick_list.h"
#include "ui/screen.h"
#include "ui/writers.h"

namespace ketlo {
namespace {

std::vector<MenuEntry> g_entries;

constexpr int kMenuTop = 5;
constexpr int kMenuBottom = 23;

// The entries for an area's format are those of the menu word its format has.
int16_t menu_kind_of(const AreaRecord& area) {
  return static_cast<int16_t>(key_code(std::string("menu") + format_ops(area.base_type).word));
}

}  // namespace

std::vector<MenuEntry>& user_menu_entries() {
  return g_entries;
}
void reset_user_menu() {
  g_entries.clear();
}

// The pointers lead straight into g_entries, so adding or clearing entries invalidates them.
std::vector<const MenuEntry*> menu_entries_for(const AreaRecord& area) {
  const int16_t kind = menu_kind_of(area);
  std::vector<const MenuEntry*> shown;
  for (const MenuEntry& entry : g_entries)
    if (entry.kind == kMenuAll || entry.kind == kind) shown.push_back(&entry);
  return shown;
}

void show_user_menu(const AreaRecord& area) {
  std::vector<const MenuEntry*> shown = menu_entries_for(area);
  if (shown.empty()) return;
  // Widths on the screen: the "~" around a hot key take no column.
  int width = 0;
  for (const MenuEntry* entry : shown) width = std::max(width, display_length(entry->text));
  width = std::min(width, std::max(screen_cols() - 3, 1));

  std::vector<std::string> lines;
  for (const MenuEntry* entry : shown) {
    std::string text = entry->text;
    while (display_length(text) > width) text.pop_back();
    text.append(static_cast<size_t>(width - display_length(text)), ' ');
    lines.push_back(" " + text + " ");
  }
  // Centres the box: 80 columns and a width of 20 give 40 - 11 - 1 = 28.
  const int left = screen_cols() / 2 - (width + 2) / 2 - 1;
  int chosen =
      pick_list(lines, nullptr, kMenuTop, std::max(left, 0), kMenuBottom, screen_cols() - 1);
  // A negative result queues nothing; otherwise the row indexes shown, because lines was built in
  // the same order.
  if (chosen >= 0) queue_code(shown[chosen]->command);
}

}  // namespace ketlo
