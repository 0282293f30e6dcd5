// The recipient's address and name from the nodelist.
#pragma once

#include "message/message.h"

namespace ketlo {

// Looks record.header.to up in the nodelist: a name that starts with a digit or "." is an
// address (missing parts from own address default_aka), any other is a name. ask 1 lets the
// user choose among several entries. 1 when an entry was found (its address and name are then
// the recipient's), 0 when not (also while no nodelist look-up is built in).
int lookup_recipient(MessageRecord& record, int default_aka, int ask);

}  // namespace ketlo
