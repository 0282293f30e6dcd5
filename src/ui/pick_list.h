// The pick list used for small menus: a framed list with a bar, scrolling, and hot keys.
#pragma once
#include <string>
#include <vector>

namespace ketlo {

// Shows the entries (up to the first empty one) in a window at (top, left) that grows down to
// at most `bottom_limit` and right to at most `right_limit`; an entry too wide for that is cut
// in place. Home, End, Up, Down, PgUp and PgDn move the bar (no wrap-around); a key whose
// character, in either case, stands between two tildes in an entry ("~3~") moves the bar
// there. When `help` is given, the line of the current entry is shown on the bottom row.
// Returns the index chosen with Enter, or -1 for Esc or an empty list.
int pick_list(std::vector<std::string>& entries, const std::vector<std::string>* help, int top,
              int left, int bottom_limit, int right_limit);

}  // namespace ketlo
