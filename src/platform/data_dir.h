// Where the installed program's shared files are (the help file, the sample configuration and
// the default key file): share/ketlo beside the bin/ directory the running program is in.
//
// Found from the program's own path rather than from a prefix compiled in, so that the same
// build works wherever `make install` (with any PREFIX or DESTDIR) puts it.
#pragma once
#include <string>

namespace ketlo {

// PREFIX/share/ketlo for a program running from PREFIX/bin; empty when the program's path
// cannot be found. The directory need not exist (a program run from its build directory).
std::string installed_data_dir();

}  // namespace ketlo
