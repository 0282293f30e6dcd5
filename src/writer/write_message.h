// The writing commands: a new message, a reply, a follow-up, a quick reply, an enclosing
// netmail reply and a reply written into another area; and changing a stored message. Each
// runs the whole way from the header to the stored message: header, starting text, editor,
// control lines, zone gate, storing, the tosser's notes and the link to the original.
#pragma once
#include <cstdint>
#include <string>

#include "core/area.h"
#include "message/message.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// Whether changes of the area are refused: it is declared read-only, or its base (open as
// area, may be null) could be opened for reading only.
bool writing_refused(const AreaRecord& area_record, const MsgArea* area);
// "This is a Read-Only area!" in a box.
void read_only_notice();

// Writes a message of `type` (starting_text.h) in the open area. original is the message
// answered (null for a new message); its display lines are consumed by quoting. A non-zero
// original_uid links the reply into the original (or, in netmail, may delete it); leading is a
// line put before the greeting. 0 when a message was stored, -1 otherwise.
int write_message(MessageRecord* original, AreaRecord& area_record, MsgArea* area, int type,
                  uint32_t original_uid, const std::string* leading);

// Lets the user pick an area (the one the original's AREA: line names first) and writes a
// reply there, headed "* Reply to a message in <tag>."; picking the area in hand (open as
// area) writes a normal reply. The texts of the area in hand are loaded again afterwards.
void reply_in_other_area(MessageRecord& original, AreaRecord& area_record, MsgArea* area);

// Modes of change_message.
enum : int {
  kChangeAll = 1,          // header and text
  kChangeHeader = 0,       // header only
  kChangeAttributes = -1,  // attributes only
};

// Changes the stored message `record` (loaded for display; its display lines are consumed in
// mode 1) in place: a new MSGID, the old control lines kept, the message stored again under
// its number. 0 when it was stored again, -1 otherwise.
int change_message(MessageRecord& record, AreaRecord& area_record, MsgArea* area, int mode);

}  // namespace ketlo
