// A new weekly nodelist: the raw list (NODELIST.nnn, any case) in the FD-style nodelist
// directory that is newer than the address index there, so that the indexes are to be
// compiled again before a look-up finds last week's entries.
#pragma once
#include <string>

namespace ketlo {

// The newest raw nodelist in dir (by modification time), empty when there is none.
std::string newest_raw_nodelist(const std::string& dir);

// The newest raw nodelist in dir when it is newer than dir/nodelist.fdx or there is no index;
// else empty.
std::string outdated_nodelist(const std::string& dir);

}  // namespace ketlo
