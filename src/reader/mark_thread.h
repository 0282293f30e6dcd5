// Marking many messages at once: a whole reply thread from one of its messages, every message
// of a list, or none. Each mark goes through add_mark (reader/marks.h).
#pragma once
#include <cstdint>
#include <vector>

#include "core/area.h"
#include "message/message.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// Marks every identifier of uids (up to the limit).
void mark_all(AreaRecord& area, const std::vector<uint32_t>& uids);

// Leaves the area with an empty mark list.
void unmark_all(AreaRecord& area);

// Marks the message and every message reachable from it along reply links (replied-to, next
// reply, the replies), each once, showing its progress on the status line, then says how
// many were marked and waits for a key. Links to messages that are gone are skipped. The
// screen is put back as it was; the area's current message is left where the walk ended.
void mark_thread(AreaRecord& area, MsgArea* handle, const MessageRecord& message);

}  // namespace ketlo
