// The index scan.
#include "areas/scan_index.h"

#include <vector>

#include "areas/personal.h"
#include "config/config.h"
#include "message/lastread.h"
#include "message/visibility.h"
#include "msgbase/format_ops.h"
#include "msgbase/msgbase.h"
#include "reader/personal_view.h"

namespace ketlo {
namespace {

// Without configured names the CRC is 0; with several, the first alone identifies the user's
// last-read record.
uint32_t first_name_crc() {
  const std::vector<NameEntry>& names = config().names;
  return names.empty() ? 0 : names.front().jam_crc;
}

void take_counts(AreaRecord& area, const IndexCount& count) {
  area.high_msg = count.high_msg;
  area.low_msg = count.low_msg;
  area.msg_count = count.msg_count;
  area.lastread = count.lastread;
  area.unread = count.high_msg - count.lastread;  // an index counts no gaps
}

// The base is opened only when there are hits to show. A failed open returns false, just as an
// ended view does, so the counts already stored still stand.
bool show_hits(AreaRecord& area, const std::vector<uint32_t>& hits) {
  if (hits.empty()) return false;
  MsgArea* handle = area_open(area.path, kAreaOpenOrCreate, area.base_type);
  if (!handle) return false;
  const bool stopped = show_personal_hits(handle, area, hits);
  area_close(handle);
  return stopped;
}

}  // namespace

IndexScan scan_from_index(AreaRecord& area, int personal) {
  const FormatOps& format = format_ops(area.base_type);
  if (!format.count_from_index) return IndexScan::open_it;
  area.scanned = 1;
  // Cleared before the format is asked, so an unreadable base is left with zeros rather than the
  // counts of an earlier scan.
  area.high_msg = area.low_msg = area.msg_count = area.lastread = area.unread = 0;
  area.unreadable = 0;
  const std::vector<uint32_t> keys =
      personal ? user_addressee_keys(format) : std::vector<uint32_t>{};
  const IndexReader reader{
      .lastread_uid = format.lastread_in_base ? 0 : lastread_load(area, nullptr),
      .user_crc = first_name_crc(),
      .lastread_field = option_set(opt_jam_lastread_field) ? 1 : 0,
      .user_keys = keys,
      .personal = personal != 0,
      .all_visible = !hiding_applies(area),
  };
  IndexCount count;
  switch (format.count_from_index(area.path, reader, count)) {
    case IndexCountResult::open_it:
      return IndexScan::open_it;
    case IndexCountResult::unreadable:
      // Still reported as counted, so the caller does not go on to open a base that has just
      // failed.
      area.unreadable = msgbase_error();
      return IndexScan::counted;
    case IndexCountResult::counted:
      break;
  }
  // Stored before the view opens, so leaving it with ESC changes the result but not the counts.
  take_counts(area, count);
  return show_hits(area, count.hits) ? IndexScan::stopped : IndexScan::counted;
}

}  // namespace ketlo
