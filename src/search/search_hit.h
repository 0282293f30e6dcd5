// Which hit of the search run the message view shows: while a found message is read, the
// status line says which one of how many the area gave, and that Right and Left go from hit to
// hit (the view's next and previous commands turn the run's direction).
#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace ketlo {

struct SearchHit {
  size_t index = 0;  // from 1
  size_t count = 0;  // hits in the area searched
};

// The hit being read, or none outside the search run's Read action.
std::optional<SearchHit> search_hit();

// Shows `hit` on the status line of the views opened while it lives.
class ReadingSearchHit {
 public:
  explicit ReadingSearchHit(SearchHit hit);
  ~ReadingSearchHit();
  ReadingSearchHit(const ReadingSearchHit&) = delete;
  ReadingSearchHit& operator=(const ReadingSearchHit&) = delete;

 private:
  std::optional<SearchHit> outer_;
};

// "Found 3 of 17 - Right: next hit"; at the last hit "Found 17 of 17 - Left: previous hit".
std::string search_hit_text(const SearchHit& hit);

}  // namespace ketlo
