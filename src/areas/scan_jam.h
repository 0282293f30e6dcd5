// Counting a JAM area from the start of its header file, the size of its index and its
// last-read file, without opening the base (the layer reads them: msgbase/jam_scan.h).
//
// The counts hold only while the index has exactly one record per active message; otherwise
// (deleted messages still indexed, a base being rewritten) the caller opens the area instead.
#pragma once

#include "core/area.h"

namespace ketlo {

// Sets scanned = 1 and the counters: high_msg = base + active - 1, low_msg = base, msg_count
// = active, lastread from the user's last-read record (found by the JAM CRC of the first user
// name), at most high_msg, and low_msg - 1 when below low_msg or when the user has no record.
// 1 when the counts are done (an area without active messages or without an index counts as
// empty), 0 when the header cannot be read or the index size disagrees with it, and the area
// must be opened instead.
int scan_jam_header(AreaRecord& area);

}  // namespace ketlo
