// The reader's command loop: draws the body, reads one command with the reader key map and
// acts on it, until a command asks the area reader loop for something.
#pragma once
#include <cstdint>

#include "core/area.h"
#include "message/message.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// Runs the loop on the message shown (whose number is the area's current message) and
// returns a reader result (core/reader_results.h). A key that is no reader command beeps.
// mode is kReaderNormal or kReaderPersonal.
int32_t reader_loop(MessageRecord& message, MsgArea* area, AreaRecord& record, int mode);

// Draws what stays while the body scrolls: the header rows, the reply links, the "[Marked]"
// flag and the status line (without the percentage, which the body draws).
void draw_message_frame(const MessageRecord& message, MsgArea* area, const AreaRecord& record);

}  // namespace ketlo
