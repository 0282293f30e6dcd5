// Counting a Squish area from its index file alone: opening the base through the layer reads
// far more than the new-mail counts need, so the scanner has the layer walk the index
// (msgbase/squish_scan.h) against the last-read file, and nothing else. The same walk picks
// out the unread messages whose addressee hash is one of the user's names.
#pragma once

#include "core/area.h"

namespace ketlo {

// Counts the area from its index (scanned = 1; high_msg = msg_count = the count, low_msg = 1,
// lastread from the last-read file; all 0, with unreadable set to the open's code, when the
// index cannot be read or the base header's count cannot be true) and, with personal, shows
// the messages found for the user in the personal-mail view. 1 when the user left that view
// with ESC, else 0.
int scan_squish_index(AreaRecord& area, int personal);

}  // namespace ketlo
