// Looking for a keyword in the text of the message shown.
#pragma once
#include <string>

#include "message/message.h"

namespace ketlo {

// Asks for the keyword (the previous one is offered again) and flags every line that holds
// it, in any letter case, with kLineFound; control lines are looked at only while kludges are
// shown. Returns the index, among the visible lines, of the first line found, or -1 (also for
// ESC and for an empty keyword).
int find_in_text(MessageRecord& message);

// Flags the lines holding keyword as find_in_text does, without asking; the same result.
int mark_keyword(TextLines& lines, const std::string& keyword);

// The keyword of this run (offered by the next search); emptied for tests.
std::string& last_keyword();

}  // namespace ketlo
