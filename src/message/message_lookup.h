// Finding messages of the open area for the reader's commands: by identifier, whether they
// exist and may be shown, and putting the area's current message back on the message shown
// after look-ups moved it.
#pragma once
#include <cstdint>

#include "core/area.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// The number of the message with exactly this identifier, or 0 (also for identifier 0).
uint32_t number_of_uid(MsgArea* area, uint32_t uid);

// True when message `number` can be opened for reading (it is closed again at once).
bool message_exists(MsgArea* area, uint32_t number);

// Reads the header of message `number` (opened header only, closed again); false when it
// cannot be opened or read.
bool read_header(MsgArea* area, uint32_t number, MsgHeader& header);

// The same with From, To and Subject in the display page, as the message itself shows them
// (message/charset.h): its control information is read too, to find the set it names.
bool read_shown_header(MsgArea* area, const AreaRecord& record, uint32_t number, MsgHeader& header);

// True when message `number` exists and private-message hiding, where it applies to the area,
// does not keep it from the user. Reads the header only.
bool message_visible(MsgArea* area, const AreaRecord& record, uint32_t number);

// Makes `number` the area's current message again (opens and closes it) when the current
// message is another one.
void restore_current(MsgArea* area, uint32_t number);

}  // namespace ketlo
