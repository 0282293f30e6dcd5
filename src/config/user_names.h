// The user's own names as every check of "is this the user?" sees them: the configured names
// up to the first empty one (an empty name ends the table, however it got there), so that
// hiding private mail, the personal scan, the message list and received marking all agree.
#pragma once
#include <cstddef>
#include <span>
#include <string_view>

#include "config/config.h"

namespace ketlo {

// The names in effect, at most `at_most` of them.
std::span<const NameEntry> user_names(size_t at_most = kMaxNames);

// True when name equals one of those names, ignoring case.
bool is_user_name(std::string_view name, size_t at_most = kMaxNames);

}  // namespace ketlo
