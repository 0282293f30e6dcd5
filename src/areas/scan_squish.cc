// The Squish index scan.
#include "areas/scan_squish.h"

#include <vector>

#include "config/user_names.h"
#include "message/lastread.h"
#include "msgbase/msgbase.h"
#include "msgbase/squish_scan.h"
#include "reader/personal_view.h"

namespace ketlo {
namespace {

std::vector<uint32_t> user_hashes() {
  std::vector<uint32_t> hashes;
  for (const NameEntry& name : user_names()) hashes.push_back(name.squish_hash);
  return hashes;
}

}  // namespace

// The walk delivers counts and hits together; the base itself is opened only when there are hits
// to show.
int scan_squish_index(AreaRecord& area, int personal) {
  area.scanned = 1;
  area.high_msg = area.low_msg = area.msg_count = area.lastread = area.unread = 0;
  area.unreadable = 0;
  SquishIndexScan scan;
  const std::vector<uint32_t> hashes = personal ? user_hashes() : std::vector<uint32_t>{};
  // Any nonzero result is an error code. Returning here keeps the zeros set above.
  if (const uint16_t error =
          squish_index_walk(area.path, lastread_load(area, nullptr), hashes, scan)) {
    area.unreadable = error;
    return 0;
  }
  // Messages are numbered by position, so the count is also the highest number: 40 messages with
  // lastread 35 leave 5 unread. An empty index gives high_msg 0 below low_msg 1.
  area.high_msg = area.msg_count = scan.count;
  area.low_msg = 1;
  area.lastread = scan.lastread;
  area.unread = scan.count - scan.lastread;  // positions have no gaps
  if (scan.hits.empty()) return 0;
  MsgArea* handle = area_open(area.path, kAreaOpenOrCreate, area.base_type);
  if (!handle) return 0;
  const bool stopped = show_personal_hits(handle, area, scan.hits);
  area_close(handle);
  return stopped ? 1 : 0;
}

}  // namespace ketlo
