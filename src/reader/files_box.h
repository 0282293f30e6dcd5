// The box that lists a message's attached and requested files side by side.
#pragma once

#include "message/message.h"

namespace ketlo {

// Shows the attached files with their sizes and the requested files with their passwords
// until a key is pressed; nothing when the message has neither.
void files_box(const MessageRecord& message);

}  // namespace ketlo
