// The user's names in effect.
#include "config/user_names.h"

#include <algorithm>

#include "config/line_scan.h"

namespace ketlo {

// The span points into the configured names and is valid only while that vector stays unchanged.
// With the names "A", "" and "B" it holds just "A".
std::span<const NameEntry> user_names(size_t at_most) {
  const std::vector<NameEntry>& names = config().names;
  const auto end = names.begin() + static_cast<std::ptrdiff_t>(std::min(names.size(), at_most));
  const auto first_empty =
      std::find_if(names.begin(), end, [](const NameEntry& e) { return e.name.empty(); });
  return {names.data(), static_cast<size_t>(first_empty - names.begin())};
}

// An empty name matches nothing, because user_names stops before the first empty entry.
bool is_user_name(std::string_view name, size_t at_most) {
  const std::span<const NameEntry> names = user_names(at_most);
  return std::any_of(names.begin(), names.end(),
                     [name](const NameEntry& e) { return equals_nocase(name, e.name); });
}

}  // namespace ketlo
