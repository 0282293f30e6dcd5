// print_or_write: the reader's and the message list's print and write-to-file commands.
#pragma once
#include "core/area.h"
#include "message/message.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// Prints (to_printer) or writes to a file the current message, or the marked ones (all of
// them with marked_only, else when the user asks for it), in the output mode of
// write_message_text. `message` may be null (the message list): the marked messages are
// written and the file name is taken as typed.
void print_or_write(const MessageRecord* message, AreaRecord& record, MsgArea* area,
                    bool to_printer, bool marked_only, int mode);

}  // namespace ketlo
