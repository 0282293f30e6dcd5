#include "message/area_recount.h"

#include <algorithm>

#include "message/lastread.h"
#include "message/visibility.h"
#include "msgbase/msgbase.h"

namespace ketlo {
namespace {

int32_t as_number(uint32_t number) {
  return static_cast<int32_t>(number);
}

// The messages whose identifiers lie above the last-read one. Where the numbers have no gaps
// (Squish and Hudson positions, most JAM and *.MSG areas) that is a subtraction; otherwise the
// messages above are walked, each step a look-up in what the open area holds already.
int32_t count_above(const AreaRecord& area, MsgArea* handle, uint32_t read_uid) {
  if (read_uid == 0xFFFFFFFFu) return 0;
  uint32_t number = uid_to_number(handle, read_uid + 1, kUidAtLeast);
  if (number == 0) return 0;
  if (int64_t{area.high_msg} - area.low_msg + 1 == area.msg_count)
    return area.high_msg - as_number(number) + 1;
  int32_t count = 0;
  while (number != 0) {
    ++count;
    const uint32_t uid = number_to_uid(handle, number);
    number = uid == 0xFFFFFFFFu ? 0 : uid_to_number(handle, uid + 1, kUidAtLeast);
  }
  return count;
}

// The counters from the visible messages only: the range they span, the visible messages
// above the last one read, and the last-read position moved onto one of them (itself, else
// the next visible one above it, else the last).
void count_visible(AreaRecord& area, MsgArea* handle, uint32_t read_uid) {
  build_visible(area, handle);
  const auto& ids = area.visible->ids();
  area.msg_count = static_cast<int32_t>(ids.size());
  area.unread =
      static_cast<int32_t>(ids.end() - std::upper_bound(ids.begin(), ids.end(), read_uid));
  if (ids.empty()) return;
  area.low_msg = as_number(uid_to_number(handle, ids.front(), kUidExact));
  area.high_msg = as_number(uid_to_number(handle, ids.back(), kUidExact));
  const uint32_t last = area.lastread > 0 ? number_to_uid(handle, uint32_t(area.lastread)) : 0;
  if (area.visible->contains(last)) return;
  const auto above = std::upper_bound(ids.begin(), ids.end(), last);
  area.lastread =
      above == ids.end() ? area.high_msg : as_number(uid_to_number(handle, *above, kUidExact));
}

}  // namespace

void area_recount(AreaRecord& area, MsgArea* handle, int scan_mode) {
  area.scanned = 1;
  area.msg_count = as_number(handle->num_msg);
  if (area.msg_count == 0) {
    area.high_msg = area.low_msg = area.lastread = area.unread = 0;
    // A count leaves the base as it is; entering the empty area starts the user over.
    if (scan_mode != kRecountForCounting) lastread_save(area, 0, 0, handle);
    return;
  }
  area.high_msg = as_number(handle->high_msg);
  area.low_msg = as_number(uid_to_number(handle, 1, kUidAtLeast));
  const uint32_t read_uid = lastread_load(area, handle);
  area.lastread = lastread_position(handle, read_uid, scan_mode);
  if (hiding_applies(area)) {
    count_visible(area, handle, read_uid);
    return;
  }
  area.unread = count_above(area, handle, read_uid);
}

}  // namespace ketlo
