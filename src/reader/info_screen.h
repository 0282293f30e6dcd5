// The information screen: facts about the message shown, its area and the program, with a
// small editor for the limits of a Squish area.
#pragma once

#include "core/area.h"
#include "message/message.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// Shows the screen for message (none: an empty record, whose dates show "-") of the open area
// and waits for a key: "C" edits the Squish limits (Max, Skip, Days) and waits again, "I" in a
// JAM area shows the files box, any other key closes the screen.
void info_screen(const MessageRecord* message, AreaRecord& area, MsgArea* handle);

// The attached files' sizes for the info screen: "12 KB", "12 + 3 = 15 KB"; "Press 'I' for
// more info.." in JAM areas and "None" for file requests.
std::string files_summary(const MessageRecord& message, const AreaRecord& area);

// The zone the message was written in, from its TZUTC control line, as the info screen adds
// it to the date written: "  (UTC+01:00)"; empty without a readable TZUTC line.
std::string written_zone(const MessageRecord& message);

}  // namespace ketlo
