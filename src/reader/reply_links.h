// Going along reply links from the reader: up to the message replied to, on to the next reply
// of a JAM chain, and down to one of the replies.
#pragma once
#include <cstdint>

#include "message/message.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// The number of the message with this identifier after proving it can be opened, or 0 when
// the link is empty or the message is gone.
uint32_t follow_link(MsgArea* area, uint32_t uid);

// A reply of the message: with only the first reply slot used that reply's number (0 when it
// is gone); otherwise the existing replies, " %-4.4lu %-34s " with number and sender, of which
// a single one is taken at once and several are offered in a pick list. ESC gives the number
// of the message shown. 0 when no reply exists.
uint32_t pick_reply(const MessageRecord& message, MsgArea* area);

}  // namespace ketlo
