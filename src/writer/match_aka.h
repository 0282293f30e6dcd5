// Choosing the sender address that fits the recipient: the AKAFORCE rules first, then (when
// AKA matching is on) the own address in the recipient's zone and net.
#pragma once

#include "message/message.h"

namespace ketlo {

// Sets record.header.orig to the own address that fits record.header.dest. 1 when the sender
// address was changed, 0 when it was left as it was.
int match_aka(MessageRecord& record);

// Forgets the cached count of own addresses (tests, after the configuration changed).
void reset_aka_count();

}  // namespace ketlo
