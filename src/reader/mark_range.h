// The range dialog of the message list: marking or unmarking the messages from one number to
// another.
#pragma once
#include <cstdint>
#include <vector>

#include "core/area.h"
#include "reader/uid_list.h"

namespace ketlo {

// Asks for a starting and an ending message ("Tag:" when mark is set, else "Untag:") and marks
// or unmarks the messages of the list in that range, both ends included. numbers[i] is the
// number the list shows for list[i]: the identifier in *.MSG and JAM areas, the position in
// Squish and Hudson areas, so that the range means what the user sees. ESC, or an empty or zero
// end, changes nothing.
void mark_range(AreaRecord& area, const UidList& list, const std::vector<uint32_t>& numbers,
                bool mark);

}  // namespace ketlo
