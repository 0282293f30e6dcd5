// The list of text pairs that headers and the writing screens share: attached and requested
// files (with a password as the second text), SEEN-BY, PATH and Via lines.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ketlo {

struct StringItem {
  std::string text;
  std::optional<std::string> extra;  // the password of a file request; none for other lists

  bool operator==(const StringItem&) const = default;
};

// Value semantics: copying a list copies its texts, so a copied header owns its own lists.
using StringList = std::vector<StringItem>;

// Adds a copy of text (and extra) at the front or at the end.
void strlist_add(StringList& list, std::string_view text,
                 std::optional<std::string_view> extra = std::nullopt, bool at_front = false);
// Adds counted texts at the end; a zero length or no bytes adds nothing and returns false.
bool strlist_add_bytes(StringList& list, const char* bytes, size_t length,
                       const char* extra = nullptr, size_t extra_length = 0);
void strlist_free(StringList& list);
// Appends a copy of every item of source to destination, in order.
void strlist_copy(const StringList& source, StringList& destination);
// Printed length of one item: its text, plus " !" and the password when it has one.
size_t strlist_item_length(const StringItem& item);
// Printed length of the list: the items and one blank between two non-empty items.
size_t strlist_text_length(const StringList& list);
// Removes the item at a 0-based index; an index beyond the end is reported and ignored.
void strlist_remove(StringList& list, size_t index);

}  // namespace ketlo
