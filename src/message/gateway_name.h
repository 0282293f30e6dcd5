// The names that send mail out through the internet gateway. A message to one of them names
// its real recipient in a "to:" line at the top of the text, which the reader shows instead.
#pragma once
#include <string>

namespace ketlo {

// True when `to` is "UUCP", "Postmaster" or the configured gateway name, in any case.
bool gateway_name(const std::string& to);

}  // namespace ketlo
