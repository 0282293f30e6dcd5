// Building the identifier list of an area.
#include "reader/uid_list.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "msgbase/uid_list.h"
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
      : window_(Window{.top = 13,
                       .left = 33,
                       .bottom = 15,
                       .right = 47,
                       .frame_colour = colour(colour_box_frame),
                       .text_colour = colour(colour_box_text),
                       .save = true}) {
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
    return list;
  }
  std::optional<WaitBox> box;  // shown while the layer reads, put away when the list is built
  list.uids = area_uid_list(handle, [&box](UidListStep step) {
    if (!box) box.emplace();
    if (step == UidListStep::trying_each) box->say("Scanning...");
  });
  return list;
}

}  // namespace ketlo
