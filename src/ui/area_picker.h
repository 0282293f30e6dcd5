// Choosing a target area (move, copy, forward, crossposts, a reply in another area) from a
// screen. The picker is the pick mode of the area selection screen, which sits above the
// reader and the writer that need it; it is wired in here at start-up
// (install_area_picker, areas/select_area.h), so that the folders never include each other
// in a circle.
#pragma once
#include <functional>

#include "core/area.h"

namespace ketlo {

// Shows the areas with the highlight on `current`; the area chosen, or none when cancelled.
using AreaPicker = std::function<AreaRecord*(AreaRecord* current)>;

void set_area_picker(AreaPicker picker);

// The area the user picks with the wired picker; none when cancelled or when none is wired.
AreaRecord* pick_area(AreaRecord* current);

}  // namespace ketlo
