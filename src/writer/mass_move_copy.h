// Working on all marked messages of an area at once: moving or copying them into another area,
// and deleting them. Each run holds the area locks from its first message to its last, shows
// the message it works on in the status line and stops early when ESC is pressed.
#pragma once
#include <cstdint>

#include "core/area.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// Moves (move) or copies every marked message of the open source area into the open target
// area, in the order of their identifiers, as they are stored: header, attributes, control
// information and text (JAM subfields, SEEN-BY, PATH and Via included) carried over
// untranslated, only the reply links cleared. Locks the target, then the source, for the whole
// run. A move deletes the originals only once their copies are stored, all together after the
// last store (or the store that failed, or ESC); an original that cannot be deleted has its
// copy taken out again, so that every message is in exactly one of the two areas whatever
// fails. A store that fails ends the run. After a move the marks are emptied.
// Returns the number of messages moved or copied; -1 when the areas could not be locked.
int mass_move_copy(AreaRecord& source_record, AreaRecord& target_record, MsgArea* source,
                   MsgArea* target, bool move);

// The message list's move or copy of the marked messages: the user picks the target area,
// which is opened (created when missing) for the run, recounted and closed again. "Can't mass
// move/copy to the same area!" when he picks the area in hand. 0 after the run, -1 when none
// took place (no area picked, the same area, the target not opened).
int move_copy_marked(AreaRecord& record, MsgArea* area, bool move);

// Deletes every marked message of the open area under one area lock, showing each on the
// status line, until ESC is pressed; those taken go together. Then the marks are emptied.
void mass_delete(AreaRecord& record, MsgArea* area);

}  // namespace ketlo
