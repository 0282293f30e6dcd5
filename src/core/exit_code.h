// The exit code: one bit for each kind of area in which a message was saved during the run.
#pragma once
#include <cstdint>

namespace ketlo {

// 0x01 netmail, 0x02 echomail, 0x04 local, 0x08 mail, 0x10 news, over the areas' written flags.
uint8_t compute_exit_code();

}  // namespace ketlo
