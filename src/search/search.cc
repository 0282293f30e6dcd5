// The one set of search settings of the process.
#include "search/search.h"

namespace ketlo {

SearchSettings& search_settings() {
  static SearchSettings settings;
  return settings;
}

void reset_search() {
  search_settings() = SearchSettings{};
}

}  // namespace ketlo
