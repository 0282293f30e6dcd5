// The sequential scan must give exactly what the layer gives: wherever it claims a message,
// that message's header, control information and text are compared with msg_open/msg_read of
// the same step, and a difference stops the fuzzer like a crash. Used by the targets of the
// formats that have a scan (Squish, JAM, *.MSG).
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/message_scan.h"
#include "msgbase/msgbase.h"

namespace ketlo::fuzzing {

inline bool same_header(const MsgHeader& a, const MsgHeader& b) {
  return a.attr == b.attr && a.attr2 == b.attr2 && a.from == b.from && a.to == b.to &&
         a.subject == b.subject && a.orig == b.orig && a.dest == b.dest &&
         a.orig_domain == b.orig_domain && a.dest_domain == b.dest_domain &&
         a.date_written == b.date_written && a.date_arrived == b.date_arrived &&
         a.ftsc_date == b.ftsc_date && a.reply_to == b.reply_to && a.replies == b.replies &&
         a.reply_next == b.reply_next && a.msg_number == b.msg_number &&
         a.seenby_list.size() == b.seenby_list.size() && a.path_list.size() == b.path_list.size() &&
         a.extra_fields == b.extra_fields;
}

// Checks one step the scan claimed against the message the layer opened for it.
inline void check_scanned(MessageScan& scan, MsgArea* area, MsgHandle* message) {
  if (!message || area->cur_msg != scan.number()) std::abort();
  const uint32_t text_length = msg_text_length(message);
  const uint32_t control_length = msg_control_length(message);
  std::vector<char> text(size_t{text_length} + 1), control(size_t{control_length} + 1);
  MsgHeader header;
  const int32_t got = msg_read(message, &header, 0, text_length, text.data(), control_length,
                               control_length ? control.data() : nullptr);
  if (got < 0) std::abort();
  const std::string_view control_text =
      control_length ? std::string_view(control.data()) : std::string_view();
  if (scan.text() != std::string_view(text.data(), static_cast<size_t>(got)) ||
      scan.control() != control_text || !same_header(scan.header(), header))
    std::abort();
}

// Walks the area message by message through the layer and asks the scan for each step
// behind a message that opened, as the search walk does.
inline void check_scan_agrees(MsgArea* area, const std::string& name) {
  std::unique_ptr<MessageScan> scan = message_scan_open(area, name);
  if (!scan) return;
  area->cur_msg = 0;
  bool opened = false;
  for (int steps = 0; steps < 4096; ++steps) {
    const uint32_t before = area->cur_msg;
    const bool claimed = opened && scan->next(before);
    MsgHandle* message = msg_open(area, kMsgRead, kMsgNext);
    if (claimed) check_scanned(*scan, area, message);
    opened = message != nullptr && area->cur_msg > before;
    if (message) msg_close(message);
    if (area->cur_msg <= before) {
      if (before >= area->high_msg) break;
      area->cur_msg = before + 1;
    }
  }
}

}  // namespace ketlo::fuzzing
