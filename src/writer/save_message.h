// Storing a composed message: the one write path for new, replacing, copied and carbon-copied
// messages. It converts the message into the area's output character set, puts the "TO: "
// line of an internet recipient in front of the body, holds the area lock while it writes,
// and offers the rescue file whenever the message does not get stored.
#pragma once
#include <cstdint>
#include <string>

#include "core/area.h"
#include "message/message.h"
#include "message/txtblock.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// Modes of save_message.
enum : int {
  kSaveNormal = 0,     // convert and store
  kSaveCopies = 1,     // the same; the caller's record and body stay untouched either way
  kSaveAsStored = -1,  // no character conversion: a message copied as it was stored
};

// Stores record.header, body and the control string (^A form) in the open area: a new message
// for number 0, else a replacement of message `number`. original_control, for replies, is the
// original's control information (an output set of "AUTO" keeps its character set). Locks the
// area unless it is locked already. Failures show "Error creating message!" or "Error writing
// message!" with the extended error text and offer the rescue file; a failed store leaves no
// message in the base. 0 stored, -1 not stored.
int save_message(MsgArea* area, AreaRecord& area_record, MessageRecord& record,
                 const TextBlocks& body, const std::string& control, uint32_t number, int mode,
                 const std::string* original_control = nullptr);

// "Extended info: %s" with the layer's error text, when the layer has an error code.
void show_extended_error();

// Removes a leading "to:" line (any case; and the empty line after it) from the first block
// of the body; with a record, the address after "to:" (at most 100 characters) becomes its
// dest_address_text. Nothing changes when the body does not start with "to:".
void take_to_line(TextBlocks& body, MessageRecord* record);

// Locks the area for a write: through the reader's waiting lock when it is wired, else one
// plain attempt. 0, or -1 when the lock was not had (the user gave up waiting).
int lock_area_for_write(MsgArea* area);

}  // namespace ketlo
