// The search run: the messages of the current, the tagged or all areas, forwards or
// backwards, all or only the new ones, tested against the lines of items of
// search_settings(); each one found gets the chosen action (search/search_found.h).
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "core/area.h"
#include "msgbase/msgbase.h"
#include "search/found_view.h"
#include "search/search.h"

namespace ketlo {

// Runs the search from the area in hand (open as `area`) with the " Searching.. " window,
// and waits for a key at the end; the messages found are read in the reader's view.
void run_search(MsgArea* area, AreaRecord& record, const FoundView& reader);

// The identifiers of the messages of the open area that match one of the lines prepared for
// it, in message order, from one walk that reads each message once (search/area_search.h);
// with last_read not 0 only those above that identifier. Private messages hidden from the user
// are left out; a message that cannot be read is reported and passed over. keep_going is
// asked before each message is read; false ends the walk there.
std::vector<uint32_t> matching_messages(MsgArea* area, const AreaRecord& record,
                                        const std::vector<SearchLine>& lines, uint32_t last_read,
                                        std::function<bool(uint32_t)> keep_going);

}  // namespace ketlo
