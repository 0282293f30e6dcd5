// The search hit on the status line.
#include "search/search_hit.h"

namespace ketlo {
namespace {

// Empty whenever no ReadingSearchHit is alive.
std::optional<SearchHit> g_hit;

}  // namespace

std::optional<SearchHit> search_hit() {
  return g_hit;
}

// outer_ takes the old value before g_hit changes, so nested objects must end in reverse order of
// creation, as locals do.
ReadingSearchHit::ReadingSearchHit(SearchHit hit) : outer_(g_hit) {
  g_hit = hit;
}

ReadingSearchHit::~ReadingSearchHit() {
  g_hit = outer_;
}

std::string search_hit_text(const SearchHit& hit) {
  std::string text = "Found " + std::to_string(hit.index) + " of " + std::to_string(hit.count);
  // A single hit, 1 of 1, gets neither hint.
  if (hit.index < hit.count) return text + " - Right: next hit";
  if (hit.index > 1) return text + " - Left: previous hit";
  return text;
}

}  // namespace ketlo
