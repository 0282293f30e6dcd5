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

// The counters from the visible messages only: the range they span, and the last-read
// position moved onto one of them (itself, else the next visible one above it, else the last).
void count_visible(AreaRecord& area, MsgArea* handle) {
  build_visible(area, handle);
  const auto& ids = area.visible->ids();
  area.msg_count = static_cast<int32_t>(ids.size());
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
    area.high_msg = area.low_msg = area.lastread = 0;
    lastread_save(area, 0, 0, handle);
    return;
  }
  area.high_msg = as_number(handle->high_msg);
  area.low_msg = as_number(uid_to_number(handle, 1, kUidAtLeast));
  area.lastread = lastread_position(handle, lastread_load(area, handle), scan_mode);
  if (hiding_applies(area)) count_visible(area, handle);
}

}  // namespace ketlo
