/*
 * Builds, measures and trims lists of text pairs; adding or copying stores new strings, so the
 * caller's buffers need not outlive the call.
 */
#include "core/strlist.h"

#include "core/report.h"

namespace ketlo {

void strlist_add(StringList& list, std::string_view text, std::optional<std::string_view> extra,
                 bool at_front) {
  StringItem item{std::string(text), std::nullopt};
  if (extra) item.extra = std::string(*extra);
  if (at_front)
    list.insert(list.begin(), std::move(item));
  else
    list.push_back(std::move(item));
}

bool strlist_add_bytes(StringList& list, const char* bytes, size_t length, const char* extra,
                       size_t extra_length) {
  if (!bytes || length == 0) return false;
  StringItem item{std::string(bytes, length), std::nullopt};
  // A non-null extra of length 0 still makes a second text, which strlist_item_length counts as 2.
  if (extra) item.extra = std::string(extra, extra_length);
  list.push_back(std::move(item));
  return true;
}

void strlist_free(StringList& list) {
  list.clear();
}

void strlist_copy(const StringList& source, StringList& destination) {
  // The two must be different lists: a vector may not insert its own range.
  destination.insert(destination.end(), source.begin(), source.end());
}

size_t strlist_item_length(const StringItem& item) {
  // "abc" with extra "pw" gives 3 + 2 + 2 = 7.
  return item.text.size() + (item.extra ? item.extra->size() + 2 : 0);
}

size_t strlist_text_length(const StringList& list) {
  size_t total = 0;
  size_t non_empty = 0;
  for (const StringItem& item : list) {
    size_t length = strlist_item_length(item);
    total += length;
    if (length) ++non_empty;
  }
  // Lengths 5, 0 and 7 give 12 + 1 = 13; the test keeps 0 - 1 from wrapping.
  return total + (non_empty > 1 ? non_empty - 1 : 0);
}

void strlist_remove(StringList& list, size_t index) {
  // An empty list refuses every index, since erasing at the end is undefined.
  if (index >= list.size()) {
    report_box("Attempt to remove non-existant element from stringlist!");
    return;
  }
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace ketlo
