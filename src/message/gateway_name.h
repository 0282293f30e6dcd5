// The names that send mail out through the internet gateway. A message to one of them names
// its real recipient in a "to:" line at the top of the text, which the reader shows instead.
#pragma once
#include <string>

namespace ketlo {

// True when `to` is "UUCP", "Postmaster" or the configured gateway name, in any case.
bool gateway_name(const std::string& to);

// True when a recipient text holds "@" or "!": an internet address, sent through the gateway.
bool has_internet_sign(const std::string& text);

}  // namespace ketlo
