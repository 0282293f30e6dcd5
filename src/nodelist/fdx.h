// Source 1 of the look-up handle: the FD-style nodelist indexes in the configured directory
// (nodelist.fdx by address, userlist.fdx by name), searched as B-trees and walked in key order,
// with each entry's data read from the raw nodelist, the private lists or fdnode.fda. All files
// are only read. The layout is in fdx_format.h.
//
// The position is a path from the root to the current entry; every failure shows its message
// box ("Can't open index", "Error reading nodelist index!", …) and gives kNodelistError. After
// fdx_close (and before fdx_open) every operation gives kNodelistError.
#pragma once
#include <cstdint>
#include <string>

#include "nodelist/nodelist.h"

namespace ketlo {

// Opens the index of the look-up (the name index when by_name) in fd_nodelist_dir and takes
// the raw nodelist's name from the address index. 0 or -1.
int fdx_open(bool by_name);

// Exact search for an address (the point counts). kNodelistFound (entry read when given),
// kNodelistNotFound or kNodelistError.
int fdx_find_address(const NetAddress& address, NodelistEntry* entry);

// Prefix search for a prepared key (at most 14 characters, upper case): the first entry met on
// the way down whose name starts with the key. Results as fdx_find_address.
int fdx_find_name(const std::string& key, NodelistEntry* entry);

// The entry at the position: 0, kNodelistError, or kNodelistBeforeFirst.
int fdx_read(NodelistEntry& entry);

// One entry on or back: 0, kNodelistError, kNodelistPastLast or kNodelistBeforeFirst; at the
// ends the position stays where it was.
int fdx_next(NodelistEntry* entry);
int fdx_prev(NodelistEntry* entry);
int fdx_first(NodelistEntry* entry);
int fdx_last(NodelistEntry* entry);

void fdx_mark();
int fdx_back(NodelistEntry* entry);

// The name key stored at the position (name index only; empty otherwise), without the NUL
// padding: lets a caller see how far a run of equal prefixes goes.
std::string fdx_position_key();

void fdx_close();

// Index blocks read since the program started (benchmarks show what a look-up costs).
uint64_t fdx_blocks_read();

}  // namespace ketlo
