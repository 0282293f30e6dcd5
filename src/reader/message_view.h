// The message view: draws a loaded message (header, reply links, the "[Marked]" flag, the
// status line) and runs the reader's command loop on it until a command asks the area reader
// loop for something (a reader result, core/reader_results.h).
#pragma once
#include <cstdint>

#include "core/area.h"
#include "core/reader_results.h"
#include "message/message.h"
#include "msgbase/msgbase.h"
#include "search/found_view.h"

namespace ketlo {

// Shows message (loaded from the open area `handle` of `area`) and reads commands with the
// reader key map until one ends the view. Returns a reader result: a message number to show,
// kReaderStay, or one of the negative codes. mode is kReaderNormal or kReaderPersonal.
//
// The view may change the area's marks and the bookmark, delete messages (and then recount the
// area's counters through reader_hooks().recount, reader/reader_hooks.h, which the area reader
// loop sets to its area_recount) and move the handle's current message while it looks messages
// up; it leaves the handle on the message shown unless it deleted it or returns another number. The
// message record stays the caller's; the view may set line flags (found words) and the received
// attribute in memory.
int32_t message_view(MessageRecord& message, AreaRecord& area, MsgArea* handle, int mode);

// The view in which the search reads what it finds: the personal mode of message_view, and
// the reader's recount (reader_hooks().recount, when the loop has set it).
FoundView search_found_view();

}  // namespace ketlo
