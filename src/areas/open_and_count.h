// Counting an area by opening it through the message-base layer: the way the scans count
// *.MSG areas, JAM areas whose index cannot be trusted or whose private messages are hidden,
// and any area whose last-read position must be exact.
#pragma once

#include "core/area.h"

namespace ketlo {

class MsgArea;

// Opens the area (its path, without creating it, its base_type) and recounts it for counting
// (area_recount, scan mode 1). Returns the open area, which the caller closes with
// close_counted; null when it could not be opened: the area then counts as scanned, with no
// messages, and `unreadable` holds the layer's error (a missing base included), so that the
// list marks it.
MsgArea* open_for_count(AreaRecord& area);

// Closes an area opened by open_for_count. A last-read position below 0 (hiding left no
// visible message before the first one) counts as 0.
void close_counted(AreaRecord& area, MsgArea* handle);

// open_for_count and close_counted in one.
void open_and_count(AreaRecord& area);

}  // namespace ketlo
