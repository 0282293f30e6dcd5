// Paths taken from tosser files: drive letters replaced as DRIVEREPLACE asks, one environment
// variable put in, DOS separators turned into "/".
#pragma once
#include <string>
#include <string_view>

namespace ketlo {

// 1. When the text holds a ":" that is not its first character and a letter stands before the
//    first ":", that letter is replaced by its DRIVEREPLACE entry (if one is set).
// 2. The first "$[NAME]" is replaced by the environment variable NAME (nothing when unset);
// 3. otherwise the text between the first two "%" (with them) by the variable it names.
// 4. Every "\" becomes "/", so that DOS paths of the tosser's files work on Linux.
// Paths are not cut: a path cut short would name another base.
std::string expand_path(std::string_view text);

}  // namespace ketlo
