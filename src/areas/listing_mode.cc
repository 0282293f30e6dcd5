/*
 * Decides which areas the list shows by testing each against the mode in config().startup_view.
 * choose_listing_mode changes that setting in place, so later area_listed calls follow it. The
 * scan flag is shared state that starts out false, and choosing a mode here does not touch it.
 */
#include "areas/listing_mode.h"

#include <string>
#include <vector>

#include "config/config.h"
#include "ui/pick_list.h"
#include "ui/screen.h"

namespace ketlo {
namespace {

bool g_scan_done = false;

}  // namespace

bool area_has_unread(const AreaRecord& area) {
  return area.unread > 0;
}

bool area_listed(const AreaRecord& area, int pick) {
  if (pick) return true;
  switch (static_cast<ListingMode>(config().startup_view)) {
    case kListAll:
      return true;
    case kListTagged:
      return area.tagged;
    case kListUnread:
      return area_has_unread(area);
    case kListTaggedUnread:
      return area.tagged && area_has_unread(area);
  }
  return true;  // a mode outside the four lists everything
}

int choose_listing_mode() {
  // The index of the chosen row is stored as the ListingMode, so the rows must keep the order of
  // the enum: row 2, new mail, is kListUnread.
  std::vector<std::string> modes = {
      " ~A~ll areas                  ",
      " ~T~agged areas               ",
      " Areas with ~n~ew mail        ",
      " Tagged areas with new ~m~ail ",
  };
  const int chosen =
      pick_list(modes, nullptr, screen_rows() / 2 - 2, 26, screen_rows(), screen_cols());
  if (chosen < 0) return -1;
  config().startup_view = static_cast<uint8_t>(chosen);
  return 0;
}

bool scan_done() {
  return g_scan_done;
}
void set_scan_done(bool done) {
  g_scan_done = done;
}

}  // namespace ketlo
