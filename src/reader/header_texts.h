// The texts the message header and the info screen show for values: dates in their three
// styles and network addresses.
#pragma once
#include <cstdint>
#include <string>

#include "core/address.h"

namespace ketlo {

enum DateStyle : int {
  kDateLong = 0,    // "Sun Jan 05 '25, 13:45:07"
  kDateShort = 1,   // "Jan 05"
  kDateHeader = 2,  // "Sun Jan 05, 13:45"
};

// A stored date (local seconds) as text; 0 (no date) is "-".
std::string format_date(uint32_t seconds, int style);

// "zone:net/node.point", or "zone:net/node" when the point is 0.
std::string format_address(const NetAddress& address);

}  // namespace ketlo
