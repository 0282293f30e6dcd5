// The shipped key file (share/ketkeys.cfg), built into the program by the build
// (cmake/default_keys.cmake) for the starter configuration that --init writes.
#pragma once

namespace ketlo {

extern const char kDefaultKeyFile[];
extern const unsigned long kDefaultKeyFileSize;

}  // namespace ketlo
