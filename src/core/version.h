// The program's identification and the --version text.
#pragma once
#include <cstdio>

namespace ketlo {

#define KETLO_RELEASE "1.12+"

// The name the messages carry (PID, tear and forward lines) and the screens show.
inline constexpr const char* kVersionText = "Ketlo/386 " KETLO_RELEASE;

// ket386's -v (and --version) lines: the identification, "Compiled on DATE at TIME", an empty
// line, the licence notice. The reader's own option keeps the form its users and scripts know.
void print_version(std::FILE* out);

// The --version lines of the companion programs, one form for all of them: "ketnl from Ketlo
// 1.12+, compiled on DATE at TIME", an empty line, the licence notice.
void print_tool_version(std::FILE* out, const char* program);

}  // namespace ketlo
