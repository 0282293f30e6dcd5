// Private-message visibility: where several people read the same netmail, local or mail
// areas, a private message is shown only to its sender and addressee when the option asks for
// it. This room owns the test and the list of visible messages the other rooms consult.
#pragma once
#include <cstdint>

#include "core/area.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// How many of the user's names a private message is compared with.
inline constexpr int kVisibilityNames = 10;

// Hiding applies when the option is set and the area is neither echomail nor news.
int hiding_applies(const AreaRecord& area);

// 1 when the user may see the message with this number (a failure to read it counts as not
// visible, after its box).
int MaySee(MsgArea* handle, uint32_t number);
// The same test on a header already read.
bool may_see_header(const MsgHeader& header);

// Rebuilds area.visible from the messages of the open area (reads every header).
void build_visible(AreaRecord& area, MsgArea* handle);

// Whether a visible message follows the current one (without hiding: whether the current
// number is below the highest).
int has_next_visible(const AreaRecord& area, MsgArea* handle);
// The next visible message after the current one, or high_msg when there is none.
uint32_t next_visible(const AreaRecord& area, MsgArea* handle);
// The previous visible message, or low_msg when there is none.
uint32_t prev_visible(const AreaRecord& area, MsgArea* handle);

}  // namespace ketlo
