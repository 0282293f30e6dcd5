// Forwarding a message: a new message of the user's, with a header of its own, that carries the
// old text (tear, origin and control lines defused) under a "* Forwarded" note, edited before it
// is stored.
#pragma once
#include <memory>

#include "core/area.h"
#include "message/message.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// Builds the forward of `message` (loaded for display; its lines are consumed) from the source
// area into the open target area: the header screen for a new message with the old subject,
// the control lines, the note, the old text and, in an echomail target, the user's origin; then
// the editor. The new record with its header, control (record.control) and body
// (record.text_blocks), or none when the user gave up ("Forward aborted." when in the editor).
// The texts of the source area are in force again afterwards.
std::unique_ptr<MessageRecord> forward_message(MsgArea* target, AreaRecord& target_record,
                                               AreaRecord& source_record, MessageRecord& message);

}  // namespace ketlo
