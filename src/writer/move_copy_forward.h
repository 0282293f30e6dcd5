// The reader's move command: the message shown (or all marked messages) moved or copied into
// an area the user picks, or the message forwarded there.
#pragma once
#include "core/area.h"
#include "message/message.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// Asks "[M]ove, [C]opy or [F]orward?", lets the user pick the target area and does it. A move
// or copy of the one message stores it in the target with only its file and zone-gate
// attributes kept beside the target's defaults, without SEEN-BY, PATH, Via and reply links,
// under a "* Moved"/"* Copied" note when the setting asks for one; a move then deletes the
// original (the copy is stored first; should the original not go, the copy is taken out again)
// and touches the netmail semaphore in a netmail area. With marks, all marked messages may be
// moved or copied at once instead (mass_move_copy). `message` is the message shown, loaded for
// display; a forward consumes its lines. Both areas are recounted afterwards and the texts of
// the area in hand are in force again.
void move_copy_forward(MsgArea* area, AreaRecord& record, MessageRecord& message);

}  // namespace ketlo
