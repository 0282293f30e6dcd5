// The command line: -v (version, then exit 0), -p (pause after start-up), -cDIR (configuration
// directory). Options start with "-" or "/"; the letter is case-insensitive; anything else is
// ignored.
#pragma once
#include <string>

namespace ketlo {

struct CommandLine {
  bool show_version = false;
  bool pause_at_start = false;
  std::string config_dir;  // as given; empty when no -c
};

// Reads the arguments; does not act on -v (the caller prints and ends).
CommandLine parse_command_line(int argc, const char* const* argv);

// The directory the program uses: the given one, or the current directory when empty, with one
// trailing separator removed; never cut.
std::string resolve_config_dir(const std::string& given);

}  // namespace ketlo
