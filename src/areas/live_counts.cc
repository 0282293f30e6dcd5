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
  int boards_id = -1;
  int semaphore_id = -1;
  AreaRecord* head = nullptr;
};

std::unique_ptr<LiveCounts> g_live;

// Watches the file that changes with every message of the area. A last-read file is never
// watched: storing our own pointer must not have the area counted again. The boards of the
// shared base have one watch for all of them (live_counts_start).
void watch_area(LiveCounts& live, AreaRecord& area) {
  const int id = static_cast<int>(live.areas.size());
  live.areas.push_back(&area);
  const FormatOps& format = format_ops(area.base_type);
  if (format.path_is_board) return;
  if (format.path_is_directory)
    live.watch.watch_directory(area.path, format.news_file, id);
  else
    live.watch.watch_file(area.path + format.news_file, id);
}

bool on_board(const AreaRecord& area) {
  return format_ops(area.base_type).path_is_board;
}

// Counting one board counts the whole shared base.
void count_boards(const LiveCounts& live) {
  for (AreaRecord* area = live.head; area; area = area->next)
    if (on_board(*area)) {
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
  const AreaRecord* board = nullptr;
  for (AreaRecord* area = head; area; area = area->next) {
    watch_area(live, *area);
    if (on_board(*area)) board = area;
  }
  live.boards_id = static_cast<int>(live.areas.size());
  live.semaphore_id = live.boards_id + 1;
  const std::string& hudson_path = msgbase_settings().hudson_path;
  if (board && !hudson_path.empty())
    live.watch.watch_file(hudson_path + "/" + format_ops(board->base_type).news_file,
                          live.boards_id);
  if (!config().rescan_semaphore.empty())
    live.watch.watch_file(config().rescan_semaphore, live.semaphore_id);
}

bool live_counts_update() {
  if (!g_live) return false;
  LiveCounts& live = *g_live;
  const std::vector<int> changed = live.watch.take_changes();
  if (std::find(changed.begin(), changed.end(), live.semaphore_id) != changed.end()) {
    for (AreaRecord* area = live.head; area; area = area->next)
      if (!on_board(*area)) scan_area(*area);
    count_boards(live);
    return true;
  }
  for (const int id : changed) {
    if (id == live.boards_id)
      count_boards(live);
    else
      scan_area(*live.areas[static_cast<size_t>(id)]);
  }
  return !changed.empty();
}

void reset_live_counts() {
  g_live.reset();
}

}  // namespace ketlo
