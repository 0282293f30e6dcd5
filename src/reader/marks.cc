// Marks from the reader.
#include "reader/marks.h"

#include <algorithm>
#include <memory>

#include "ui/boxes.h"

namespace ketlo {

uint32_t marks_next(const MarkList& list, uint32_t uid) {
  const auto& ids = list.ids();
  // Relies on sorted identifiers, and uid itself need not be marked: with 3, 7 and 9 marked, 7 and
  // 8 both lead to 9, and 9 gives 0.
  auto at = std::upper_bound(ids.begin(), ids.end(), uid);
  return at == ids.end() ? 0 : *at;
}

uint32_t marks_prev(const MarkList& list, uint32_t uid) {
  const auto& ids = list.ids();
  auto at = std::lower_bound(ids.begin(), ids.end(), uid);
  return at == ids.begin() ? 0 : *(at - 1);
}

bool is_marked(const AreaRecord& area, uint32_t uid) {
  return area.marks && area.marks->contains(uid);
}

bool add_mark(AreaRecord& area, uint32_t uid) {
  if (!area.marks) area.marks = std::make_unique<MarkList>();
  if (area.marks->contains(uid)) return true;
  // Tested after the duplicate check and before adding, so the notice comes for a new mark that
  // fills the list, not for marking a message again.
  if (area.marks->size() == MarkList::kCapacity - 1)
    message_box("Cannot tag more than 16300 messages!");
  return area.marks->add(uid);
}

bool toggle_mark(AreaRecord& area, uint32_t uid) {
  if (area.marks && area.marks->remove(uid)) return false;
  return add_mark(area, uid);
}

}  // namespace ketlo
