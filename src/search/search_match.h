// One search item against one piece of text: prepare_item builds the Boyer-Moore-Horspool skip
// table (or the regular expression of an item written between slashes) and search_match
// finds the first match, whole-word rules included.
#pragma once
#include <cstddef>
#include <cstdint>

#include "search/case_fold.h"
#include "search/search.h"

namespace ketlo {

// Continuation flags of search_match: the piece continues an earlier piece (its start is no
// word start), and it continues into a next piece (its end is no word end).
enum : int {
  kMatchContinues = 1,
  kMatchContinued = 2,
};

// Builds pattern, ignore_case, whole_word, fold and skip_table (or regex) from text and
// options; when the case is ignored, letters fold through `fold`. -1 when the text is a
// regular expression that does not compile (the item then matches nothing), else 0.
int prepare_item(SearchItem& item, const CaseFold& fold = ascii_case_fold());

// The position of the first match in text[0, length), or -1.
long search_match(const char* text, size_t length, const SearchItem& item, int flags);

// True for the characters that end a word.
bool is_word_separator(uint8_t c);

}  // namespace ketlo
