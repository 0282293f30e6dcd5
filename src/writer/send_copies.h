// Sending the copies that a message's copy lines asked for (copy_lines.h): carbon copies into
// the area in hand, one per recipient, and crossposts into further areas, one per area. Each
// kind puts a note in front of the body that tells where the message went, so that the
// message itself carries it too; the copies are stored with save_message's copy mode, which
// leaves the caller's record and body as they are.
#pragma once

#include "core/area.h"
#include "message/message.h"
#include "message/txtblock.h"
#include "msgbase/msgbase.h"
#include "writer/copy_lines.h"

namespace ketlo {

// When some remaining recipient is not hidden, the note "* Original message addressed to: …"
// and "* Carbon copies sent to: …" (the names with opt_cc_list_names, else how many) goes in
// front of the body. Then every remaining recipient gets a copy in `area`: the sender address
// matched to it, new control lines, the zone gate in netmail, kill-when-sent; each stored copy
// marks the area as written.
void send_carbon_copies(MsgArea* area, AreaRecord& area_record, TextBlocks& body,
                        const MessageRecord& record, CopyLists& lists);

// The note "* Original message posted in: …" and "* Crossposted in: …" goes in front of the
// body; then every crosspost area but the one in hand gets a copy with that area's address,
// texts, tear line and origin. An area that does not open is skipped ("Error opening area:
// %s!"). Afterwards the texts of the area in hand are loaded again and the body ends with its
// own tear and origin lines.
void send_crossposts(AreaRecord& area_record, TextBlocks& body, const MessageRecord& record,
                     CopyLists& lists);

// Puts the tear line and origin the area's kind asks for at the end of the text: a tear line
// and origin that end it are cut off; then echomail gets the origin block of the current own
// address, netmail the tear line when opt_netmail_tearline is on, other kinds nothing.
void replace_tear_origin(TextBlocks& body, const AreaRecord& area_record);

}  // namespace ketlo
