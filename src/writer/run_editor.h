// The editor of the configuration: the internal editor, or (EDITOR naming a program) the outside
// editor on ketlo.msg.
#pragma once
#include <optional>

#include "core/area.h"
#include "message/message.h"
#include "message/text_lines.h"
#include "message/txtblock.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// The body written in the configured editor, or nothing when the message was given up. With
// an outside editor configured (EDITOR naming a program) the starting text goes into ketlo.msg,
// the editor runs on it, and the saved file comes back (the save menu after it with the
// option; a forward, kStateForward, comes back also when it was left unsaved); without EDITOR,
// or with "INTERNAL", the internal editor runs. From either editor an echomail text ends with a
// valid origin line: one of the sender's address is added after a warning when it has none.
std::optional<TextBlocks> run_editor(TextLines lines, AreaRecord& area_record, MsgArea* area,
                                     MessageRecord& record, int start_line);

}  // namespace ketlo
