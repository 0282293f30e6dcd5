// The header a new message or an answer starts with: the user's name and address, and for
// answers the recipient, subject, addresses and reply link taken from the original; then the
// header screen (the quick reply goes without it).
#pragma once
#include <cstdint>
#include <string>

#include "core/area.h"
#include "message/message.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// Fills current's header for a message of `type` (starting_text.h) in area_record, answering
// original (types 1 to 4) with the reply link original_uid; a given subject replaces the
// prepared one before the header screen. 0, or -1 when the user abandoned the header screen
// (or it is not available).
int init_header(MsgArea* area, MessageRecord* original, int type, AreaRecord& area_record,
                uint32_t original_uid, const std::string* subject, MessageRecord& current);

}  // namespace ketlo
