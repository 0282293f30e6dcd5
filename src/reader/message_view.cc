// The message view.
#include "reader/message_view.h"

#include "reader/reader_loop.h"
#include "ui/status.h"

namespace ketlo {

int32_t message_view(MessageRecord& message, AreaRecord& area, MsgArea* handle, int mode) {
  draw_message_frame(message, handle, area);
  clock_on();
  const int32_t result = reader_loop(message, handle, area, mode);
  clock_off();
  return result;
}

}  // namespace ketlo
