// Deleting from the reader: the message shown, or all marked messages of the area.
#pragma once
#include <cstdint>

#include "core/area.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// The reader's delete command for message `uid` (the one shown). With marks, "Process marked
// messages? [y/N]" offers to delete them all instead (after "Delete marked messages. Are you
// sure? [y/N]" when deletes are confirmed); otherwise the message shown goes, at once or after
// "Delete current message. Are you sure? [y/N]", and leaves the marks. Then the area is
// recounted and, in a netmail area, the netmail semaphore touched. Returns the number of the
// message to show (the deleted one's successor, else its predecessor), or, when the area is
// empty, kReaderNext in the personal view and kReaderLeaveArea otherwise.
int32_t delete_command(AreaRecord& record, MsgArea* area, uint32_t uid, int mode);

}  // namespace ketlo
