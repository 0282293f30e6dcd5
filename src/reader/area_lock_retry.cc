#include "reader/area_lock_retry.h"

#include <string>

#include "msgbase/msgbase.h"
#include "platform/key_codes.h"
#include "ui/boxes.h"
#include "ui/keyboard.h"
#include "writer/write_message.h"

namespace ketlo {

int area_lock_retry(MsgArea* area) {
  // No lock is had on a base open for reading only, and no waiting would change that.
  if (area->read_only) {
    read_only_notice();
    return -1;
  }
  while (area_lock(area) != 0) {
    message_box("Can't lock area! Wait for retry, <ESC> to abort", {.wait = kBoxOneSecond});
    if (key_waiting() && get_key(false, 0) == kKeyEsc) {
      message_box(std::string("Extended info: ") + msgbase_error_text(msgbase_error()));
      return -1;
    }
  }
  return 0;
}

}  // namespace ketlo
