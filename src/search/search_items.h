// Editing the search items: the item editor over one line of items and the box of one item's
// options (where to look, whole words, case, must not be present).
#pragma once
#include <string>

#include "search/search.h"

namespace ketlo {

// The nine option letters of an item, "----- ---" with nothing set: B F T S K (places),
// then W C ! (whole words, case sensitive, NOT).
std::string item_letters(const SearchItem& item);

// A new item: no text yet, looking in the body, where most searches look (the options box
// changes that).
SearchItem new_search_item();

// The options box of one item; it closes only with at least one place chosen.
void item_options_box(SearchItem& item);

// The item editor over one line; Esc closes it (an empty line is left for the caller to
// remove), Ctrl-Enter closes it and queues the search.
void edit_search_line(SearchLine& line);

}  // namespace ketlo
