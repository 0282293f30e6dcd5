// The new-mail scan of the area list, and the personal-mail scan that shows the user's unread
// mail on the way.
//
// Files of this room:
//   scan.h/.cc            the walk over the list (scan_areas) and the scan commands
//   scan_index.h/.cc      areas counted from their index files, where their format can
//   scan_hudson.h/.cc     every Hudson board counted in one pass; the Hudson personal hits
//   live_counts.h/.cc     counting again the areas whose files change while the list is shown
//   open_and_count.h/.cc  areas counted by opening them through the layer
//   personal.h/.cc        the personal searches (the view they show each hit in is the
//                         reader's: reader/personal_view.h)
#pragma once
#include <cstdint>

#include "core/area.h"
#include "ui/window.h"

namespace ketlo {

// Counts the areas of the list from head on, in a " Scanning.. " window.
//  - personal 0, only_unscanned 0: a full rescan; every count is forgotten first.
//  - only_unscanned 1: only the areas not counted yet; nothing when a scan already walked the
//    whole list (scan_done of listing_mode.h).
//  - personal 1: also shows each unread message addressed to the user in the personal-mail
//    view; ESC there ends the scan.
// Areas the listing mode hides for not being tagged (modes 1 and 3) are left alone. ESC ends
// the walk early; a walk that reached the end of the list sets scan_done. Returns 0.
int scan_areas(AreaRecord* head, int personal, int only_unscanned);

// Counts one area again as the scan counts it, without a window: after its files changed or
// when the reader left it. A board of the shared Hudson base counts every board (one pass).
void scan_area(AreaRecord& area);

// The " Scanning.. " window, open, for the scan and for other work of that kind at start-up;
// its first inside row (window_text row 0) is for the step under way.
Window open_scan_window();

// Runs the scan that an area-list command asks for on the whole list: cmd_area_rescan,
// cmd_area_scan_rest or cmd_area_personal_scan (the values startup_command may hold). 0, or -1
// for any other code (nothing is done).
int run_scan_command(int command);

}  // namespace ketlo
