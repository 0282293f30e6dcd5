// The "Goto message #" dialog the reader opens when a digit is typed.
#pragma once
#include <cstdint>

#include "core/area.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// Asks for a message number starting with the digit typed (a character '1'-'9'). Returns the
// number when that message exists and the user may see it, else 0: after ESC, for a number
// that does not exist, and after the notice for a private message of others (the area's
// current message is then put back on the message shown).
uint32_t goto_dialog(int digit, MsgArea* area, const AreaRecord& record);

}  // namespace ketlo
