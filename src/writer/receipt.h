// The receipt confirmation: a message back to the sender of a message that asked for one,
// written from the RECEIPT template when the message is marked received.
#pragma once
#include <cstdint>

#include "core/area.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// Stores "Confirmation of receipt." to the sender of message `number` (whose header asked for
// it) in the same area: private and local, from the current name and address, the template's
// lines expanded with the text macros. Nothing without a template that opens ("Can't open
// %0.32s to create receipt confirmation").
void send_receipt(MsgArea* area, AreaRecord& area_record, const MsgHeader& asked, int32_t number);

}  // namespace ketlo
