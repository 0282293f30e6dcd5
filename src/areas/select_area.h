// The area selection screen: the list of areas with their new-mail counts, where the user
// moves a highlight, tags areas, changes the listing mode, loads and saves tag sets, types the
// start of a tag to jump to it, and picks an area. In normal mode it is the program's home
// screen; in pick mode other commands use it to choose a target area, the commands that only
// make sense at home are ignored, and the home screen's position is left as it was.
#pragma once
#include <cstdint>
#include <span>

#include "config/commands.h"
#include "core/area.h"

namespace ketlo {

// Line of the area list that is highlighted and line shown at the top, as indexes among the
// listed areas.
struct AreaListPosition {
  int highlight = 0;
  int top = 0;
};

// Shows the areas of the list that starts at head (those the listing mode shows; every area
// in pick mode, pick 1), the highlight first on `current`. Returns the area chosen, or none
// when the user leaves the program (normal mode) or cancels (pick mode).
AreaRecord* select_area(AreaRecord* head, int pick, AreaRecord* current);

struct AreaScreen;
enum class AreaNext : uint8_t;

// The screen's command rows: each row's handler says what is built or drawn again afterwards.
using AreaCommand = CommandRow<AreaScreen, AreaNext>;

// Every command of the screen, by code from cmd_area_tag down. A code of no row is ignored,
// as the codes of the other screens' commands are.
std::span<const AreaCommand> area_commands();

// The position the home screen keeps from call to call.
AreaListPosition& area_list_home();

// Wires pick mode over the whole area list in as the screens' area picker (ui/area_picker.h).
void install_area_picker();

// Back to the start of a run: home position, scan-done flag and speed-search text (tests).
void reset_area_selection();

}  // namespace ketlo
