// The program's identification and the --version text.
#pragma once
#include <cstdio>

namespace ketlo {

#define KETLO_RELEASE "1.12+"

// The name the messages carry (PID, tear and forward lines) and the screens show.
inline constexpr const char* kVersionText = "Ketlo/386 " KETLO_RELEASE;

// The --version lines, one form for every program: "ketnl from Ketlo 1.12+, compiled on DATE
// at TIME", an empty line, the licence notice.
void print_version(std::FILE* out, const char* program);

}  // namespace ketlo
