// The names that send mail out through the internet gateway.
#include "message/gateway_name.h"

#include <strings.h>

#include "config/config.h"

namespace ketlo {

bool gateway_name(const std::string& to) {
  const std::string& gate = config().uucp_gate_name;
  return strcasecmp(to.c_str(), "uucp") == 0 || strcasecmp(to.c_str(), "postmaster") == 0 ||
         (!gate.empty() && strcasecmp(to.c_str(), gate.c_str()) == 0);
}

bool has_internet_sign(const std::string& text) {
  return text.find_first_of("@!") != std::string::npos;
}

}  // namespace ketlo
