// The goto dialog.
#include "reader/goto_dialog.h"

#include <cstdlib>
#include <string>

#include "message/message_lookup.h"
#include "ui/boxes.h"
#include "ui/colours.h"
#include "ui/line_edit.h"
#include "ui/ui_settings.h"
#include "ui/window.h"

namespace ketlo {

namespace {

// Edits the number until Enter or ESC; false for ESC.
bool ask_number(std::string& number) {
  Window window{.top = 12,
                .left = 18,
                .bottom = 14,
                .right = 41,
                .frame_colour = colour(colour_box_frame),
                .text_colour = colour(colour_box_text),
                .save = true};
  window_open(window);
  window_text(window, 0, 1, "Goto message #");
  int result;
  do {
    // The position is in screen coordinates, so it has to move along with the window. The six
    // columns from 35 end at column 40, just inside the right frame.
    result = line_edit(13, 35, number, 6, 6, "0123456789", colour(colour_input),
                       colour(colour_box_text));
  } while (result != line_edit_enter && result != line_edit_escape);
  window_close(window);
  return result == line_edit_enter;
}

}  // namespace

uint32_t goto_dialog(int digit, MsgArea* area, const AreaRecord& record) {
  // The lookups below may move the area's current message, so its number is kept for
  // restore_current. A successful goto does not put it back.
  const uint32_t shown = area->cur_msg;
  std::string number(1, static_cast<char>(digit));
  // The digit already typed must stay in the field, so the first key may not clear it.
  const bool overwrite_first = ui_settings().input_overwrite_first;
  ui_settings().input_overwrite_first = false;
  const bool entered = ask_number(number);
  // Put back before the ESC test, so that the setting is restored on every way out and other input
  // fields keep the user's choice.
  ui_settings().input_overwrite_first = overwrite_first;
  if (!entered) return 0;
  // The field takes digits only and at most six, so the value cannot overflow; a field that was
  // emptied gives 0.
  const auto wanted = static_cast<uint32_t>(std::strtoul(number.c_str(), nullptr, 10));
  // Existence is tested before visibility, so that the notice about private messages appears only
  // for a number that exists.
  if (!message_exists(area, wanted)) {
    message_box("Message not found");
    restore_current(area, shown);
    return 0;
  }
  if (message_visible(area, record, wanted)) return wanted;
  message_box("That is a private message not from or to yourself");
  restore_current(area, shown);
  return 0;
}

}  // namespace ketlo
