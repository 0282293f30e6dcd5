// The personal-mail view: loading each message found and showing it in personal mode.
#include "reader/personal_view.h"

#include <cstdio>
#include <memory>

#include "config/config.h"
#include "core/reader_results.h"
#include "core/report.h"
#include "message/message.h"
#include "message/message_load.h"
#include "message/message_lookup.h"
#include "reader/message_view.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/screen_stack.h"
#include "ui/writers.h"

namespace ketlo {
namespace {

// The received bit as stored before the view loads (and so marks) the message.
bool stored_as_received(MsgArea* handle, uint32_t number) {
  MsgHeader header;
  return read_header(handle, number, header) && (header.attr & kAttrReceived);
}

// One showing of the loaded message; the view's result, or -1 when it is not to be shown.
int32_t view_once(MessageRecord& message, AreaRecord& area, MsgArea* handle, bool skip) {
  flush_keys();
  if (!(message.state & kStateToUser) || skip) return kReaderNext;
  clear_screen(colour(colour_text));
  if (!area.marks) area.marks = std::make_unique<MarkList>();
  const int32_t result = message_view(message, area, handle, kReaderPersonal);
  if (area.marks->empty()) {
    area.marks.reset();
    area.visible.reset();
  }
  return result;
}

}  // namespace

int32_t show_personal(MsgArea* handle, AreaRecord& area, uint32_t uid) {
  const uint32_t number = uid_to_number(handle, uid, kUidExact);
  if (number == 0) return 0;
  // Loading marks a message to the user as received; what counts is how it was stored.
  const bool skip = option_set(opt_personal_skip_received) && stored_as_received(handle, number);
  screen_push();
  for (;;) {
    std::unique_ptr<MessageRecord> message =
        message_load(static_cast<int32_t>(number), handle, area, screen_cols());
    if (!message) {
      char text[200];
      std::snprintf(text, sizeof text, "Error reading msg #%d in %s", static_cast<int>(number),
                    area.tag.c_str());
      report_box(text);
      screen_pop();
      return kReaderNext;
    }
    const int32_t result = view_once(*message, area, handle, skip);
    if (result != kReaderStay && result != kReaderChooseCharset) {
      screen_pop();
      return result;
    }
  }
}

bool show_personal_hits(MsgArea* handle, AreaRecord& area, const std::vector<uint32_t>& uids) {
  for (uint32_t uid : uids)
    if (show_personal(handle, area, uid) == kReaderLeaveArea) return true;
  return false;
}

}  // namespace ketlo
