#include "reader/anchor.h"

#include <vector>

#include "msgbase/msgbase.h"
#include "ui/boxes.h"

namespace ketlo {
namespace {

// One stack for all areas: every action that pushes pops before the reader goes on.
std::vector<uint32_t>& anchors() {
  static std::vector<uint32_t> stack;
  return stack;
}

}  // namespace

void anchor_push(MsgArea* area) {
  if (anchor_depth() >= kAnchorLimit) return;
  anchors().push_back(number_to_uid(area, area->cur_msg));
}

uint32_t anchor_pop(MsgArea* area) {
  if (anchors().empty()) {
    message_box("Anchor error!");
    return 0;
  }
  const uint32_t uid = anchors().back();
  anchors().pop_back();
  if (const uint32_t at_or_above = uid_to_number(area, uid, kUidAtLeast)) return at_or_above;
  return uid_to_number(area, uid, kUidAtMost);
}

int anchor_depth() {
  return static_cast<int>(anchors().size());
}

void reset_anchors() {
  anchors().clear();
}

}  // namespace ketlo
