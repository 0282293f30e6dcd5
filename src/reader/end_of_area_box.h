// The box shown when the user asks for the next message on the last one of an area.
#pragma once
#include <cstdint>

namespace ketlo {

// Shows the box, drops waiting keys and reads one key: Enter, "+" or Right give
// kReaderNextAreaUnread, ESC kReaderLeaveArea; any other key closes the box and gives
// kReaderStay.
int32_t end_of_area_box();

}  // namespace ketlo
