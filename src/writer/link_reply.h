// What becomes of the original once its reply is stored: the reply is linked into it (a reply
// slot, or the end of a JAM reply chain), or, in netmail when the user wants it, the original
// is deleted.
#pragma once
#include <cstdint>

#include "core/area.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// Stores new_uid as a reply of message `number`: JAM areas append it to the reply chain (the
// first-reply field, else the reply_next of the chain's last message); the other formats put
// it in the first free of the nine reply slots (all taken: nothing changes). 0, or -1 when a
// message of the chain cannot be opened, read or written.
int link_reply(AreaRecord& area_record, MsgArea* area, uint32_t number, uint32_t new_uid);

// After a reply to the message with original_uid was stored (the area's highest message is
// the reply): in netmail and mail areas KILL_ORIGINAL deletes the original (1), links the
// reply (0) or asks "Delete original message? [y/N]"; elsewhere the reply is always linked.
// Failures are shown ("Can't kill message!" with the extended error text).
void settle_original(AreaRecord& area_record, MsgArea* area, uint32_t original_uid);

}  // namespace ketlo
