// The speed search of the area list: typed characters build a text of up to 19 characters,
// shown in the list's top border, and the highlight jumps to the first listed area whose tag
// begins with the text, else to the first whose tag contains it.
#pragma once
#include <string>

#include "core/area.h"

namespace ketlo {

inline constexpr size_t kSpeedSearchMax = 19;
// Where the text shows: in the top border of the list window.
inline constexpr int kSpeedSearchRow = 1;
inline constexpr int kSpeedSearchColumn = 42;

// key 0 clears the text (and its place in the border) and gives -1. Backspace removes the
// last character, Ctrl-L keeps the text (to search on from another start), any other key is
// appended while there is room. Then the text is shown and the areas listed from `start` on
// (all of them in pick mode) are searched, case-insensitively; the result is the found area's
// index counted from start_index, or -1.
int speed_search(int key, const AreaRecord* start, int start_index, int pick);

// The text typed so far, and forgetting it without drawing (tests).
const std::string& speed_search_text();
void reset_speed_search();

}  // namespace ketlo
