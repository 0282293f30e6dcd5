// Writes the FD-style indexes (nodelist.fdx by address, userlist.fdx by name) from a raw
// nodelist, as the reader in fdx.cc reads them: the Linux user has the weekly raw nodelist but
// not the DOS program that indexes it.
//
// Both indexes are B-trees built bottom-up from the sorted keys: every leaf at the same depth,
// every node but the root between 16 and 32 entries, so that a look-up reads one block per
// level (three for a nodelist of 40,000 entries).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ketlo {

struct CompileResult {
  std::string error;                  // empty when the indexes were written
  std::vector<std::string> warnings;  // lines left out, replaced entries
  size_t entries = 0;                 // in the address index
  size_t names = 0;                   // in the name index
  int height = 0;                     // levels of the address index
};

// Indexes the raw nodelist at `nodelist_path` into the directory `dir`, together with the
// private lists fdnet.pvt and fdpoint.pvt found beside it (their entries replace raw entries
// of the same address). The reader opens the raw list as dir/nodelist.<extension>: when the
// raw list (or a private list) is not there already it is copied there. `zone` is the zone of
// entries before the first Zone line; 0 takes the zone of the raw list's first Zone line.
// Every file is written aside and renamed into place, so a failure leaves the old index whole.
CompileResult fdx_compile(const std::string& nodelist_path, const std::string& dir, uint16_t zone);

}  // namespace ketlo
