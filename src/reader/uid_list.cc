// Building the identifier list of an area.
#include "reader/uid_list.h"

#include <algorithm>
#include <string_view>

#include "msgbase/msg.h"
#include "ui/colours.h"
#include "ui/screen.h"
#include "ui/window.h"
#include "ui/writers.h"

namespace ketlo {

namespace {

// The one-line box that says the list is being built; it puts back what it covered.
class WaitBox {
 public:
  WaitBox()
      : window_(window_new(13, 33, 15, 47, colour(colour_box_frame), colour(colour_box_text), 0, 1,
                           ' ')) {
    window_open(window_);
    say("Wait...");
  }
  ~WaitBox() { window_close(window_); }
  WaitBox(const WaitBox&) = delete;
  WaitBox& operator=(const WaitBox&) = delete;

  void say(std::string_view text) {
    const int inside = window_.right - window_.left - 1;
    const int column = std::max(0, (inside - static_cast<int>(text.size())) / 2);
    fill_rect(window_.top + 1, window_.left + 1, window_.top + 1, window_.right - 1,
              static_cast<uint8_t>(window_.text_colour), ' ');
    window_text(window_, 0, column, text);
    screen_flush();
  }

 private:
  Window window_;
};

// JAM numbers are the identifiers. Without gaps they run from the first to the highest;
// otherwise each number is tried until the base's count is reached. The search also ends at
// the highest number, so that a count the base header overstates cannot keep it going.
std::vector<uint32_t> jam_uids(MsgArea* handle) {
  WaitBox box;
  std::vector<uint32_t> uids;
  const uint32_t first = uid_to_number(handle, 1, kUidAtLeast);
  const uint32_t high = handle->high_msg;
  const uint32_t count = handle->num_msg;
  if (first == 0 || count == 0 || high < first) return uids;
  if (high - first + 1 == count) {
    uids.reserve(count);
    for (uint32_t uid = first; uid <= high; ++uid) uids.push_back(uid);
    return uids;
  }
  box.say("Scanning...");
  for (uint32_t uid = first; uids.size() < count && uid <= high; ++uid)
    if (uid_to_number(handle, uid, kUidExact) == uid) uids.push_back(uid);
  return uids;
}

// Squish and Hudson number their messages by position.
std::vector<uint32_t> positional_uids(MsgArea* handle) {
  std::vector<uint32_t> uids;
  uids.reserve(handle->num_msg);
  for (uint32_t number = 1; number <= handle->num_msg; ++number)
    if (const uint32_t uid = number_to_uid(handle, number)) uids.push_back(uid);
  return uids;
}

}  // namespace

size_t UidList::index_of(uint32_t uid) const {
  // Squish identifiers need not rise with the position, so the list is searched in order.
  const auto at = std::find(uids.begin(), uids.end(), uid);
  return at == uids.end() ? 0 : static_cast<size_t>(at - uids.begin());
}

UidList build_uid_list(MsgArea* handle, const AreaRecord& area, bool visible_only) {
  UidList list;
  if (visible_only) {
    if (area.visible) list.uids = area.visible->ids();
  } else if (area.base_type & kAreaSquish) {
    list.uids = positional_uids(handle);
  } else if (area.base_type & kAreaJam) {
    list.uids = jam_uids(handle);
  } else if (area.base_type & kAreaHudson) {
    list.uids = positional_uids(handle);
  } else if (const std::vector<uint32_t>* numbers = msg_numbers(handle)) {
    list.uids = *numbers;
  }
  return list;
}

}  // namespace ketlo
