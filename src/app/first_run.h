// A first run without any ketlo.cfg: instead of a bare "can't open" box, the places looked in
// and the two ways to start (the starter that --init writes, or the installed sample), printed
// before the terminal is taken.
#pragma once
#include <cstdio>

#include "core/config_location.h"

namespace ketlo {

// The help text for a location that found no ketlo.cfg.
void print_first_run_help(const ConfigLocation& location, std::FILE* out);

// A path as a word the user can paste into a shell: as it is when it holds nothing the shell
// would change, else quoted.
std::string shell_word(const std::string& path);

}  // namespace ketlo
