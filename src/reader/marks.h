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

// Marks uid when it is not marked (add_mark, reader/mark_thread.h), else removes the mark;
// true when it is marked afterwards.
bool toggle_mark(AreaRecord& area, uint32_t uid);

}  // namespace ketlo
