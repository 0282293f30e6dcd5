// The message view.
#include "reader/message_view.h"

#include "reader/reader_hooks.h"
#include "reader/reader_loop.h"
#include "ui/status.h"

namespace ketlo {

int32_t message_view(MessageRecord& message, AreaRecord& area, MsgArea* handle, int mode) {
  draw_message_frame(message, handle, area);
  // The clock runs while the message is shown, and afterwards as it did before.
  const bool clock_was_running = clock_running();
  clock_on();
  const int32_t result = reader_loop(message, handle, area, mode);
  if (!clock_was_running) clock_off();
  return result;
}

FoundView search_found_view() {
  return {[](MessageRecord& message, AreaRecord& area, MsgArea* handle) {
            return message_view(message, area, handle, kReaderPersonal);
          },
          [](AreaRecord& area, MsgArea* handle) {
            if (reader_hooks().recount) reader_hooks().recount(area, handle);
          }};
}

}  // namespace ketlo
