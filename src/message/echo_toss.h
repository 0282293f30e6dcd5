// What the tosser needs to know after the user wrote: the area's written flag (the exit code's
// bits), the tags of echomail and news areas in the echo-toss log, the exact JAM base and
// message in echomail.jam / netmail.jam, and the touched netmail semaphore.
#pragma once
#include <string>

#include "core/area.h"

namespace ketlo {

class MsgArea;

// Called once right after each message was stored in `area`; the open area's current message
// is the new one. Failures to write the lists are shown in message boxes; the message stays
// stored either way.
void note_written_area(AreaRecord& area, MsgArea* handle);

// Adds tag to the echo-toss log (the ECHOTOSSLOG setting) unless a line there already holds it
// (letter case ignored). Nothing without the setting; "Error opening %s!" when it cannot be
// opened.
void log_echo_tag(const std::string& tag);

}  // namespace ketlo
