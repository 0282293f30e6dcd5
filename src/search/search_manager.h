// The search configuration manager: the screen on which the user builds a search from lines
// of items, sets where and how it runs, keeps it as a profile and starts it.
#pragma once

#include "core/area.h"
#include "msgbase/msgbase.h"
#include "search/found_view.h"

namespace ketlo {

// The whole screen for the area in hand (open as `area`); returns when the user leaves with
// Esc. The first use starts from the profile "default"; every use then loads the area's own
// profile when there is one. The searches it starts read what they find in `reader`.
void search_manager(AreaRecord& record, MsgArea* area, const FoundView& reader);

// Forgets that the manager was used (tests).
void reset_search_manager();

}  // namespace ketlo
