// The find-database packer: copies every live profile the index points to into fresh files
// and puts them in place of the old ones.
#pragma once
#include <ostream>

namespace ketlo::fdbpack {

inline constexpr int kPackFailed = 254;

// Packs fdb.idx and fdb.dat of the current directory, printing progress and errors to out.
// 0 when done; kPackFailed after an error, with the old files untouched.
int pack(std::ostream& out);

}  // namespace ketlo::fdbpack
