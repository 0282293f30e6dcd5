#include "areas/live_counts.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "areas/scan.h"
#include "config/config.h"
#include "msgbase/format_ops.h"
#include "msgbase/msgbase.h"
#include "platform/file_watch.h"

namespace ketlo {
namespace {

struct LiveCounts {
  FileWatch watch;
  std::vector<AreaRecord*> areas;  // by watch id; the ids past them are the two below
  int hudson_id = -1;
  int semaphore_id = -1;
  AreaRecord* head = nullptr;
};

std::unique_ptr<LiveCounts> g_live;

// Watches the file that grows with every message of the area. A last-read file is never
// watched: storing our own pointer must not have the area counted again.
void watch_area(LiveCounts& live, AreaRecord& area) {
  const int id = static_cast<int>(live.areas.size());
  live.areas.push_back(&area);
  switch (area_format(area.base_type)) {
    case AreaFormat::squish:
      live.watch.watch_file(area.path + ".sqi", id);
      return;
    case AreaFormat::jam:
      live.watch.watch_file(area.path + ".jdx", id);
      return;
    case AreaFormat::msg:
      live.watch.watch_directory(area.path, ".msg", id);
      return;
    case AreaFormat::hudson:
      return;  // one watch for the whole shared base, below
  }
}

// Counting one board counts the whole shared base.
void count_hudson(const LiveCounts& live) {
  for (AreaRecord* area = live.head; area; area = area->next)
    if (area_format(area->base_type) == AreaFormat::hudson) {
      scan_area(*area);
      return;
    }
}

}  // namespace

void live_counts_start(AreaRecord* head) {
  if (g_live && g_live->head == head) return;
  g_live = std::make_unique<LiveCounts>();
  LiveCounts& live = *g_live;
  live.head = head;
  bool hudson = false;
  for (AreaRecord* area = head; area; area = area->next) {
    watch_area(live, *area);
    hudson = hudson || area_format(area->base_type) == AreaFormat::hudson;
  }
  live.hudson_id = static_cast<int>(live.areas.size());
  live.semaphore_id = live.hudson_id + 1;
  const std::string& hudson_path = msgbase_settings().hudson_path;
  if (hudson && !hudson_path.empty())
    live.watch.watch_file(hudson_path + "/msginfo.bbs", live.hudson_id);
  if (!config().rescan_semaphore.empty())
    live.watch.watch_file(config().rescan_semaphore, live.semaphore_id);
}

bool live_counts_update() {
  if (!g_live) return false;
  LiveCounts& live = *g_live;
  const std::vector<int> changed = live.watch.take_changes();
  if (std::find(changed.begin(), changed.end(), live.semaphore_id) != changed.end()) {
    for (AreaRecord* area = live.head; area; area = area->next)
      if (area_format(area->base_type) != AreaFormat::hudson) scan_area(*area);
    count_hudson(live);
    return true;
  }
  for (const int id : changed) {
    if (id == live.hudson_id)
      count_hudson(live);
    else
      scan_area(*live.areas[static_cast<size_t>(id)]);
  }
  return !changed.empty();
}

void reset_live_counts() {
  g_live.reset();
}

}  // namespace ketlo
