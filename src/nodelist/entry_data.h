// An entry's data as the nodelist files hold it: a text line that starts with the system-name
// field (raw nodelist, fdnet.pvt, fdpoint.pvt), or a record of the node database fdnode.fda.
#pragma once
#include <cstdint>
#include <string_view>

#include "nodelist/nodelist.h"

namespace ketlo {

// The comma-separated fields system name, location, sysop, phone, speed and the rest of the
// line as flags, each cut to its size (what is past the size is skipped up to the next comma;
// the flags are the rest, cut). Underscores in system name, location and sysop become blanks.
// The line ends at the first CR or LF. The address is left as it is.
void entry_from_line(std::string_view line, NodelistEntry& entry);

// The fields of a 178-byte fdnode.fda record: system name, sysop, location, phone, the speed
// from its code, and the flags text from the capability bits.
void entry_from_fda_record(const uint8_t* record, NodelistEntry& entry);

// Bits per second of an fdnode.fda speed code; 0 for codes the table does not hold.
uint32_t fda_speed(uint8_t code);

}  // namespace ketlo
