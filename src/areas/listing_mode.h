// Which areas the area list shows: the listing mode (Config::startup_view, chosen by the user
// and kept for the run), the test of one area against it, the picker of the four modes, and
// the flag that says a scan has counted the whole list since the listing last changed.
#pragma once
#include <cstdint>

#include "core/area.h"

namespace ketlo {

enum ListingMode : uint8_t {
  kListAll = 0,
  kListTagged = 1,
  kListUnread = 2,
  kListTaggedUnread = 3,
};

// lastread below high_msg (an area never counted has neither, and shows no new mail).
bool area_has_unread(const AreaRecord& area);

// Whether the current listing mode shows the area; in pick mode (pick 1) every area is shown.
bool area_listed(const AreaRecord& area, int pick);

// The modes offered in a pick list; the chosen one becomes the listing mode (0), or -1 when
// the user cancelled.
int choose_listing_mode();

// Set when a scan walked the whole list; cleared by a full rescan, a tag-set load, a mode
// change and an empty listing.
bool scan_done();
void set_scan_done(bool done);

}  // namespace ketlo
