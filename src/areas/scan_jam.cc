// The JAM header scan.
#include "areas/scan_jam.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "config/config.h"
#include "msgbase/jam_scan.h"

namespace ketlo {
namespace {

uint32_t first_name_crc() {
  const std::vector<NameEntry>& names = config().names;
  return names.empty() ? 0 : names.front().jam_crc;
}

}  // namespace

int scan_jam_header(AreaRecord& area) {
  area.high_msg = area.low_msg = area.msg_count = area.lastread = area.unread = 0;
  area.scanned = 1;
  area.unreadable = 0;
  JamScanCounts counts;
  // A header that cannot be read is left to the layer, which says why.
  if (!jam_scan_counts(area.path, counts)) return 0;
  if (counts.active == 0) return 1;
  if (counts.index_records < 0) return 1;
  if (counts.index_records != counts.active) return 0;

  const uint32_t base = counts.base;
  const int64_t high = int64_t{base} + counts.active - 1;
  // Counters are signed 32-bit; a header with numbers beyond them is damaged.
  if (high > INT32_MAX) return 0;
  area.high_msg = static_cast<int32_t>(high);
  area.low_msg = static_cast<int32_t>(base);
  area.msg_count = static_cast<int32_t>(counts.active);
  // With the high-read field chosen the larger of the two counts, as the reader takes it, so
  // that the counts do not change when the area is entered. No record reads as 0, which is
  // below the base as well: every message is new, as the layer counts it, rather than high_msg
  // messages.
  const uint32_t read =
      jam_scan_lastread(area.path, first_name_crc(), option_set(opt_jam_lastread_field) ? 1 : 0);
  const int64_t lastread = std::min<int64_t>(read, high);
  area.lastread = static_cast<int32_t>(lastread < base ? int64_t{base} - 1 : lastread);
  area.unread = area.high_msg - area.lastread;  // an index as long as the active count: no gaps
  return 1;
}

}  // namespace ketlo
