// The command line: -v (version, then exit 0), -p (pause after start-up), -cDIR or -c DIR
// (configuration directory). Options start with "-" or "/"; the letter is case-insensitive;
// anything else is ignored. Beside them the "--" options of a Linux program: --help, --version and
// --init (a starter configuration) with its own options; an unknown "--" option is an error.
#pragma once
#include <string>

namespace ketlo {

// What --init writes: empty fields are filled in by the starter (see app/starter_config.h).
struct StarterOptions {
  std::string dir;
  std::string name;
  std::string address;
  std::string netmail;
  std::string echo;
  std::string origin;
};

struct CommandLine {
  bool show_version = false;
  bool pause_at_start = false;
  std::string config_dir;  // as given; empty when no -c
  bool show_help = false;
  bool init = false;
  StarterOptions starter;
  std::string error;  // an unknown "--" option, or one (or -c) without its value
};

// Reads the arguments; does not act on -v (the caller prints and ends).
CommandLine parse_command_line(int argc, const char* const* argv);

// The usage that --help prints (and, after an error, standard error shows).
const char* command_line_usage();

// The directory the program uses: the given one, or the current directory when empty, with one
// trailing separator removed; never cut.
std::string resolve_config_dir(const std::string& given);

}  // namespace ketlo
