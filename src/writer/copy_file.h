// Copying (or moving) one file, as attaching a file into the attach directory does: asked
// before an existing file is overwritten, every failure told in a box.
#pragma once
#include <string>

namespace ketlo {

// Copies source to destination in 16384-byte pieces; with move, a rename is tried first and
// the source is removed after a copy. An existing destination is replaced only when the user
// answers "%s exists already. Overwrite? (y/n)" with Y. A failed copy leaves no destination
// behind. 0, or -1 after a box.
int copy_file(const std::string& source, const std::string& destination, bool move);

}  // namespace ketlo
