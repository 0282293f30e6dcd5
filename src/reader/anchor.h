// The anchor stack: the user's place in an area, kept by unique identifier across actions that
// add, remove or renumber messages (undelete, the user menu, writing), so that the reader comes
// back to the same message, or to its nearest neighbour when it is gone.
#pragma once
#include <cstdint>

namespace ketlo {

class MsgArea;

// At most this many places are kept; a push beyond them is dropped.
inline constexpr int kAnchorLimit = 10;

// Keeps the identifier of the open area's current message.
void anchor_push(MsgArea* area);

// Takes the newest place back: the number of the first message whose identifier is at least
// the kept one (the message itself while it exists), else of the last message below it. An
// empty stack shows "Anchor error!" and gives 0.
uint32_t anchor_pop(MsgArea* area);

// How many places are kept (tests), and forgetting them all (start-up, tests).
int anchor_depth();
void reset_anchors();

}  // namespace ketlo
