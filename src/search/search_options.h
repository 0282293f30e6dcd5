// The search options box (where, which messages, which way, what to do with each message
// found) and the texts that show those settings on the search screens.
#pragma once
#include <string>

#include "core/area.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// "All    ", "Tagged " or "Current"; "All" or "New"; "Forward " or "Backward".
const char* scope_areas_text(uint16_t scope);
const char* scope_messages_text(uint16_t scope);
const char* direction_text(uint16_t direction);
// "Read", "Mark", "Delete", "Write to " + file, "Copy to " + tag or "Move to " + tag.
std::string action_text();

// The box over the settings of search_settings(). Copy and move ask for the target area,
// writing for the output file (it is tried once; one that cannot be opened, or none chosen,
// sets the action back to Read). Esc closes the box; Ctrl-Enter closes it and queues the
// search.
void search_options_box(AreaRecord& record, MsgArea* area);

}  // namespace ketlo
