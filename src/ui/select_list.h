// The small pick-list window of the header screen (names, addresses, macros) and of the
// output file's name history.
#pragma once
#include <string>
#include <vector>

namespace ketlo {

// Shows items (up to the first empty one) in a window from (top, left) that grows down to at
// most bottom_limit and right to at most right_limit, one column of blank around the widest
// item; Up, Down, PgUp, PgDn, Home and End move the bar. The 0-based index chosen with Enter,
// or -1 for Esc or no items.
int select_from_list(const std::vector<std::string>& items, int top, int left, int bottom_limit,
                     int right_limit);

}  // namespace ketlo
