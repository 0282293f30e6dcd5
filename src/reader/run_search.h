// The search run: the messages of the current, the tagged or all areas, forwards or
// backwards, all or only the new ones, tested against the lines of items of
// search_settings(); each one found gets the chosen action (reader/search_found.h).
#pragma once
#include <cstdint>
#include <vector>

#include "core/area.h"
#include "msgbase/msgbase.h"
#include "search/search.h"

namespace ketlo {

// Runs the search from the area in hand (open as `area`) with the " Searching.. " window,
// and waits for a key at the end.
void run_search(MsgArea* area, AreaRecord& record);

// Reads message `number` of the open area once (header, control lines and text, as stored)
// and tests it against the lines prepared for the area: 1 when it matches, 0 when not or when
// it is a private message hidden from the user, -1 when it cannot be read.
int search_message(MsgArea* area, AreaRecord& record, uint32_t number,
                   const std::vector<SearchLine>& lines);

}  // namespace ketlo
