// The pick list of a look-up: the nodelist shown one page at a time around the place where the
// search lands, for the user to choose an entry; and the quiet check that shows nothing.
#pragma once
#include <optional>
#include <string_view>

#include "nodelist/nodelist.h"

namespace ketlo {

// Looks the address (by_name false) or the name (by_name true) up in the configured source.
// Interactive: the page around the place the search lands, with Up/Down/PgUp/PgDn, Tab for the
// details of the highlighted entry, Enter to choose it and Esc to give up. Quiet
// (interactive false): the entry the search finds, without a window. None when no source is
// configured or opens, when the search fails, or on Esc.
std::optional<NodelistEntry> nodelist_pick(const NetAddress& address, std::string_view name,
                                           bool by_name, bool interactive);

}  // namespace ketlo
