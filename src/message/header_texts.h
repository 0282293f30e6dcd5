// The texts the message header and the info screen show for values: dates in their three
// styles (network addresses: format_address of core/address.h).
#pragma once
#include <cstdint>
#include <string>

#include "core/address.h"
#include "core/strlist.h"

namespace ketlo {

enum DateStyle : int {
  kDateLong = 0,    // "Sun Jan 05 '25, 13:45:07"
  kDateShort = 1,   // "Jan 05"
  kDateHeader = 2,  // "Sun Jan 05, 13:45"
};

// A stored date (local seconds) as text; 0 (no date) is "-".
std::string format_date(uint32_t seconds, int style);

// The files of a list as the subject row shows them: the names (a request with its password
// after "!", joined or after a blank by the option) separated by blanks, appended to `text`
// while it stays within 70 characters.
void append_file_entries(std::string& text, const StringList& list);

// Addresses are written with format_address (core/address.h).

}  // namespace ketlo
