// The personal-mail view: the reader's message view in personal mode, in which the scans show
// each unread message to the user as they find it (areas/personal.h finds them).
#pragma once
#include <cstdint>
#include <vector>

#include "core/area.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// Shows the message with this identifier of the open area in the personal-mail view and
// returns the view's reader result: kReaderLeaveArea (-3) means the user wants the scan to
// stop; any other result goes on to the next message found. 0 when no message has the
// identifier; -1 after "Error reading msg #%d in %s" when it cannot be loaded. Messages not
// addressed to the user (an index hash or CRC shared by another name) and, with
// opt_personal_skip_received, messages received before are passed over (-1).
int32_t show_personal(MsgArea* handle, AreaRecord& area, uint32_t uid);

// show_personal for each identifier in order until one gives -3; true when stopped so.
bool show_personal_hits(MsgArea* handle, AreaRecord& area, const std::vector<uint32_t>& uids);

}  // namespace ketlo
