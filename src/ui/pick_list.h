// The pick list used for small menus: a framed list with a bar, scrolling, and hot keys.
#pragma once
#include <string>
#include <vector>

#include "platform/key_codes.h"

namespace ketlo {

// Shows the entries (up to the first empty one) in a window at (top, left) that grows down to
// at most `bottom_limit` and right to at most `right_limit`; an entry too wide for that is cut
// in place. Home, End, Up, Down, PgUp and PgDn move the bar (no wrap-around); a key whose
// character, in either case, stands between two tildes in an entry ("~3~") moves the bar
// there. When `help` is given, the line of the current entry is shown on the bottom row.
// Returns the index chosen with Enter, or -1 for Esc or an empty list.
int pick_list(std::vector<std::string>& entries, const std::vector<std::string>* help, int top,
              int left, int bottom_limit, int right_limit);

// The cursor keys of a short fixed menu of `count` rows drawn by its caller: Up and Down move
// one row (no wrap-around), Home and End go to the first and the last. True when `key` was one
// of them.
template <typename Index>
bool move_menu_choice(int key, Index& chosen, Index count) {
  if (key == kKeyUp && chosen > 0) --chosen;
  if (key == kKeyDown && chosen + 1 < count) ++chosen;
  if (key == kKeyHome) chosen = 0;
  if (key == kKeyEnd) chosen = count - 1;
  return key == kKeyUp || key == kKeyDown || key == kKeyHome || key == kKeyEnd;
}

}  // namespace ketlo
