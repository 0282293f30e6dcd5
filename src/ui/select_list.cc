// The small pick-list window of the header screen.
#include "ui/select_list.h"

#include <utility>

#include "ui/pick_list.h"

namespace ketlo {

// The pick list reads "~" as a highlight switch; in a name, address or macro it is text, so it
// is shown as "-" instead (the caller gets the index, never the shown text).
int select_from_list(const std::vector<std::string>& items, int top, int left, int bottom_limit,
                     int right_limit) {
  std::vector<std::string> shown;
  for (const std::string& item : items) {
    if (item.empty()) break;
    std::string copy = item;
    for (char& c : copy) {
      if (c == '~') c = '-';
    }
    shown.push_back(std::move(copy));
  }
  return pick_list(shown, nullptr, top, left, bottom_limit, right_limit);
}

}  // namespace ketlo
