// Bringing an area's counters up to date from the open area: after entering it, after
// messages were added or removed, and when the scanners count an area by opening it.
#pragma once

#include "core/area.h"

namespace ketlo {

class MsgArea;

// Scan modes: where `lastread` lands (see lastread_position in message/lastread.h).
enum : int {
  kRecountForReading = 0,   // on the last message read, so that the reader starts there
  kRecountForCounting = 1,  // below the first unread message, so that high_msg - lastread is new
};

// Sets scanned, msg_count, high_msg, low_msg and lastread of the area from the open area and
// its last-read file; where private messages are hidden, also rebuilds `visible` and takes the
// counters from it. An empty area gets all counters 0 and its last-read pointer set to 0.
void area_recount(AreaRecord& area, MsgArea* handle, int scan_mode);

}  // namespace ketlo
