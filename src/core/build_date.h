// When the program was built: one small file that the build writes (cmake/build_date.cmake),
// so that the rest of the program is not compiled again for a new date.
#pragma once

namespace ketlo {

extern const char* const kBuildDate;  // "Dec 24 2026"
extern const char* const kBuildTime;  // "17:04:51"

}  // namespace ketlo
