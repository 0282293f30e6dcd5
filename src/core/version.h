// The program's identification and the -v text.
#pragma once
#include <cstdio>

namespace ketlo {

inline constexpr const char* kVersionText = "Ketlo/386 1.12+";

// The -v lines: version, build date and time, an empty line, the licence notice.
void print_version(std::FILE* out);

}  // namespace ketlo
