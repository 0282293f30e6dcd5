// The walk over the area list.
#include "areas/scan.h"

#include <cstdio>
#include <string>
#include <vector>

#include "areas/listing_mode.h"
#include "areas/open_and_count.h"
#include "areas/personal.h"
#include "areas/scan_hudson.h"
#include "areas/scan_index.h"
#include "config/commands.h"
#include "config/config.h"
#include "msgbase/format_ops.h"
#include "msgbase/msgbase.h"
#include "platform/clock.h"
#include "reader/personal_view.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/window.h"

namespace ketlo {
namespace {

// The area being scanned is named at most this often. Nobody reads names that change faster,
// and drawing each of thousands of small areas cost a good part of the whole scan.
constexpr uint64_t kShowAreaEveryMs = 40;

void show_step(const Window& window, const std::string& text) {
  window_text(window, 0, 0, text);
}

void show_area(const Window& window, const AreaRecord& area) {
  char text[64];
  std::snprintf(text, sizeof text, " Scanning area: %-43.43s", area.description.c_str());
  show_step(window, text);
}

// In the listing modes of tagged areas the others are not shown, so they are not counted.
bool hidden_by_listing(const AreaRecord& area) {
  const uint8_t mode = config().startup_view;
  return !area.tagged && (mode == kListTagged || mode == kListTaggedUnread);
}

// The Hudson board's share of the hits collected for the whole base, shown in index order.
bool show_hudson_hits(AreaRecord& area, const std::vector<HudsonHit>& hits) {
  const int board = hudson_area_board(area);
  std::vector<uint32_t> uids;
  for (const HudsonHit& hit : hits)
    if (hit.board == board) uids.push_back(hit.number);
  if (uids.empty()) return false;
  MsgArea* handle = area_open(area.path, kAreaOpenOrCreate, area.base_type);
  if (!handle) return false;
  const bool stopped = show_personal_hits(handle, area, uids);
  area_close(handle);
  return stopped;
}

// Counts one area (and searches it with personal); true when the user stopped the scan.
// A board of the shared base was counted with all the others.
bool scan_one(AreaRecord& area, int personal, const std::vector<HudsonHit>& hudson_hits) {
  const FormatOps& format = format_ops(area.base_type);
  if (format.path_is_board) return show_hudson_hits(area, hudson_hits);
  switch (scan_from_index(area, personal)) {
    case IndexScan::counted:
      return false;
    case IndexScan::stopped:
      return true;
    case IndexScan::open_it:
      break;
  }
  MsgArea* handle = open_for_count(area);
  if (!handle) return false;
  bool stopped = false;
  if (personal)
    stopped = format.addressee_hits ? personal_search_index(handle, area)
                                    : personal_search_headers(handle, area);
  close_counted(area, handle);
  return stopped;
}

void forget_counts(AreaRecord* head) {
  set_scan_done(false);
  for (AreaRecord* area = head; area; area = area->next) {
    area->high_msg = -1;
    area->lastread = -1;
    area->unread = 0;
    area->scanned = 0;
  }
}

}  // namespace

Window open_scan_window() {
  Window window{.top = 11,
                .left = 9,
                .bottom = 15,
                .right = 69,
                .frame_colour = colour(colour_box_frame),
                .text_colour = colour(colour_box_text),
                .save = true};
  window_open(window);
  window_title(window, kTitleLeft, " Scanning.. ", 0);
  return window;
}

int scan_areas(AreaRecord* head, int personal, int only_unscanned) {
  if (only_unscanned && scan_done()) return 0;
  if (!personal && !only_unscanned) forget_counts(head);

  Window window = open_scan_window();
  std::vector<HudsonHit> hudson_hits;
  if (!msgbase_settings().hudson_path.empty()) {
    show_step(window, " Analyse Hudson base..");
    analyse_hudson(head);
    if (personal) {
      show_step(window, " Check personal messages..");
      hudson_hits = collect_hudson_hits();
    }
  }

  bool stopped = false;
  uint64_t shown_at = 0;
  bool shown = false;
  for (AreaRecord* area = head; area && !stopped; area = area->next) {
    if ((only_unscanned && area->scanned) || hidden_by_listing(*area)) continue;
    if (escape_pressed()) {
      stopped = true;
      break;
    }
    if (!personal && format_ops(area->base_type).path_is_board) continue;
    if (const uint64_t now = monotonic_ms(); !shown || now - shown_at >= kShowAreaEveryMs) {
      show_area(window, *area);
      shown = true;
      shown_at = now;
    }
    stopped = scan_one(*area, personal, hudson_hits);
  }
  window_close(window);
  if (!stopped) set_scan_done(true);
  return 0;
}

void scan_area(AreaRecord& area) {
  if (format_ops(area.base_type).path_is_board) {
    analyse_hudson(area_list().head);
    return;
  }
  scan_one(area, 0, {});
}

int run_scan_command(int command) {
  AreaRecord* head = area_list().head;
  switch (command) {
    case cmd_area_rescan:
      return scan_areas(head, 0, 0);
    case cmd_area_scan_rest:
      return scan_areas(head, 0, 1);
    case cmd_area_personal_scan:
      return scan_areas(head, 1, 0);
    default:
      return -1;
  }
}

}  // namespace ketlo
