// The texts the message header and the info screen show for values: dates in their three
// styles (network addresses: format_address of core/address.h).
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

// Addresses are written with format_address (core/address.h).

}  // namespace ketlo
