// Marking messages from the reader: the area's mark list grows on demand, says when it
// reaches its limit, and is walked from the message shown to the next or previous mark.
#pragma once
#include <cstdint>

#include "core/area.h"
#include "core/marklist.h"

namespace ketlo {

// The smallest identifier in the list above uid, or 0.
uint32_t marks_next(const MarkList& list, uint32_t uid);
// The greatest identifier in the list below uid, or 0.
uint32_t marks_prev(const MarkList& list, uint32_t uid);

// True when uid is among the area's marks.
bool is_marked(const AreaRecord& area, uint32_t uid);

// Adds uid to the area's marks (creating the list when the area has none yet); the one way a
// mark is added. The mark that fills the list to its limit is taken after the notice "Cannot
// tag more than 16300 messages!"; beyond the limit nothing is added. True when uid is marked
// afterwards.
bool add_mark(AreaRecord& area, uint32_t uid);

// Marks uid when it is not marked (add_mark), else removes the mark; true when it is marked
// afterwards.
bool toggle_mark(AreaRecord& area, uint32_t uid);

}  // namespace ketlo
