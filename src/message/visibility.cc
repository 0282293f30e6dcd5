/*
 * Decides whether a private message is shown by comparing its addressee and sender with the user's
 * names, and finds the neighbours of the current message among those that pass. build_visible
 * walks an open area, tests the messages through MaySee and stores the uids that pass in
 * area.visible. The next and previous lookups then binary-search that list from the uid of the
 * current message and turn a hit back into a message number.
 */
#include "message/visibility.h"

#include <algorithm>
#include <string>

#include "config/config.h"
#include "config/user_names.h"
#include "core/report.h"

namespace ketlo {
namespace {

// The identifiers of the visible list around the current message.
uint32_t current_uid(MsgArea* handle) {
  return number_to_uid(handle, handle->cur_msg);
}

}  // namespace

int hiding_applies(const AreaRecord& area) {
  return option_set(opt_private_visibility) && area.kind != kKindEchomail && area.kind != kKindNews;
}

bool may_see_header(const MsgHeader& header) {
  if (!(header.attr & kAttrPrivate)) return true;
  return is_user_name(header.to, kVisibilityNames) || is_user_name(header.from, kVisibilityNames);
}

int MaySee(MsgArea* handle, uint32_t number) {
  MsgHandle* message = msg_open(handle, kMsgHeaderOnly, static_cast<int32_t>(number));
  if (!message) {
    report_box(std::string("Extended info: ") + msgbase_error_text(msgbase_error()));
    return 0;
  }
  MsgHeader header;
  // The header is looked at only after a successful read, but the message is closed either way.
  bool read = msg_read(message, &header, 0, 0, nullptr, 0, nullptr) >= 0;
  if (!read) report_box("Error reading message in MaySee()!");
  if (msg_close(message) != 0) report_box("Error closing message in MaySee()!");
  return read && may_see_header(header) ? 1 : 0;
}

void build_visible(AreaRecord& area, MsgArea* handle) {
  area.visible = std::make_unique<MarkList>();
  uint32_t uid = number_to_uid(handle, static_cast<uint32_t>(std::max(area.low_msg, 0)));
  // Stopping at 0xFFFFFFFF also keeps uid + 1 below from wrapping to 0.
  while (uid != 0 && uid != 0xFFFFFFFFu) {
    if (MaySee(handle, uid_to_number(handle, uid, kUidExact))) area.visible->add(uid);
    // Asking for at least uid + 1 steps over gaps: with uids 7 and 9, the search from 8 finds 9.
    uint32_t next = uid_to_number(handle, uid + 1, kUidAtLeast);
    uid = next ? number_to_uid(handle, next) : 0;
  }
}

int has_next_visible(const AreaRecord& area, MsgArea* handle) {
  if (!hiding_applies(area) || !area.visible) return handle->cur_msg < handle->high_msg ? 1 : 0;
  const auto& ids = area.visible->ids();
  // The binary search relies on ascending ids: with 3, 7, 9 and current uid 7 it lands on 9.
  return std::upper_bound(ids.begin(), ids.end(), current_uid(handle)) != ids.end() ? 1 : 0;
}

uint32_t next_visible(const AreaRecord& area, MsgArea* handle) {
  const uint32_t high = static_cast<uint32_t>(std::max(area.high_msg, 0));
  if (!area.visible) return high;
  const auto& ids = area.visible->ids();
  auto next = std::upper_bound(ids.begin(), ids.end(), current_uid(handle));
  if (next == ids.end()) return high;
  uint32_t number = uid_to_number(handle, *next, kUidAtLeast);
  return number ? number : high;
}

uint32_t prev_visible(const AreaRecord& area, MsgArea* handle) {
  const uint32_t low = static_cast<uint32_t>(std::max(area.low_msg, 0));
  if (!area.visible) return low;
  const auto& ids = area.visible->ids();
  auto at = std::lower_bound(ids.begin(), ids.end(), current_uid(handle));
  // Nothing visible lies before the current message; std::prev below needs an element in front of
  // at.
  if (at == ids.begin()) return low;
  uint32_t number = uid_to_number(handle, *std::prev(at), kUidExact);
  return number ? number : low;
}

}  // namespace ketlo
