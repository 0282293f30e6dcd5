#include "core/command_line.h"

#include <stdlib.h>
#include <unistd.h>

#include <cctype>

namespace ketlo {

CommandLine parse_command_line(int argc, const char* const* argv) {
  CommandLine result;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!arg || (arg[0] != '-' && arg[0] != '/') || arg[1] == '\0') continue;
    switch (std::tolower(static_cast<unsigned char>(arg[1]))) {
      case 'v':
        result.show_version = true;
        return result;
      case 'p':
        result.pause_at_start = true;
        break;
      case 'c':
        result.config_dir = arg + 2;
        break;
      default:
        break;
    }
  }
  return result;
}

std::string resolve_config_dir(const std::string& given) {
  // Paths are as long as the system allows: nothing is cut (a cut path would name another
  // directory); one the system cannot take fails where a file in it is opened.
  std::string dir = given;
  if (dir.empty()) {
    if (char* cwd = getcwd(nullptr, 0)) {
      dir = cwd;
      free(cwd);
    }
  }
  // "/" alone is the root, not a trailing separator.
  if (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir;
}

}  // namespace ketlo
