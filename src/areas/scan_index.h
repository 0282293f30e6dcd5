// Counting an area from its index files alone, where its format can (msgbase/format_ops.h,
// count_from_index): opening the base through the layer reads far more than the new-mail
// counts need. Where the index also tells which unread messages are the user's, they are shown
// at once in the personal-mail view.
#pragma once

#include "core/area.h"

namespace ketlo {

enum class IndexScan {
  counted,  // the counters are set (or, for a base that cannot be opened, unreadable is)
  stopped,  // counted, and the user left the personal-mail view with ESC
  open_it,  // the index cannot tell: open the area and count it
};

// Counts the area from its index: scanned = 1, high_msg, low_msg, msg_count, lastread and
// unread as the format's index gives them (all 0 with unreadable set to the open's code when
// the base cannot be opened), the last-read record read as lastread_load reads it. With
// personal, the messages the index names as the user's are shown.
IndexScan scan_from_index(AreaRecord& area, int personal);

}  // namespace ketlo
