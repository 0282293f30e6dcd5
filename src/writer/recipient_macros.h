// Recipient macros (MACRO and USENETMACRO): a short key typed as the recipient name fills the
// name, the address, the internet address and the subject.
#pragma once

#include "message/message.h"

namespace ketlo {

// Applies the first macro whose key equals record.header.to (case ignored): its internet
// address (when it has one) goes to dest_address_text, its name to the recipient name. 0 when
// no macro applies or its address has zone 0; 1 when its address became the recipient address;
// 2 when its subject replaced the subject as well.
int expand_macro(MessageRecord& record);

// A pick list of the macros; the chosen macro's key becomes the recipient name. 0 when one was
// picked, -1 when none (no macros, or Esc).
int pick_macro(MessageRecord& record);

}  // namespace ketlo
