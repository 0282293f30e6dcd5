// Choosing a target area (move, copy, forward, crossposts, a reply in another area) from a
// screen. The picker is the pick mode of the area selection screen, which sits above the
// reader and the writer that need it; it is wired in here at start-up
// (install_area_picker, areas/select_area.h), so that the folders never include each other
// in a circle.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "core/area.h"

namespace ketlo {

// Shows the areas with the highlight on `current`; the area chosen, or none when cancelled.
using AreaPicker = std::function<AreaRecord*(AreaRecord* current)>;

void set_area_picker(AreaPicker picker);

// The area the user picks with the wired picker; none when cancelled or when none is wired.
// `title` says what the area is for ("Move to which area?"), so that the pick is not taken
// for the area list coming back.
AreaRecord* pick_area(AreaRecord* current, std::string_view title);

// The title of the pick under way, for the picker to show; empty outside a pick. (A slot beside
// the picker rather than a parameter of it: a picker is any function of the current area.)
const std::string& area_pick_title();

}  // namespace ketlo
