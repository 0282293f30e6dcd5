/*
 * Builds a list of candidate places and takes the last one as the configuration directory. A given
 * directory stands alone; otherwise the current directory comes first, and the default place from
 * the environment is appended when no ketlo.cfg is there. The last candidate is the answer even if
 * it holds no file, which found then tells.
 */
#include "core/config_location.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "core/command_line.h"
#include "platform/file.h"

namespace ketlo {
namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string home_dir() {
  std::string home = environment("HOME");
  // An empty HOME counts as unset; without a passwd entry either, the result stays empty.
  if (home.empty())
    if (const passwd* entry = getpwuid(getuid())) home = entry->pw_dir ? entry->pw_dir : "";
  return home;
}

}  // namespace

ConfigPlace default_config_place() {
  if (std::string dir = environment("KETLO_CONFIG"); !dir.empty())
    return {resolve_config_dir(dir), "$KETLO_CONFIG"};
  if (std::string xdg = environment("XDG_CONFIG_HOME"); !xdg.empty() && xdg[0] == '/')
    return {path_join(xdg, "ketlo"), "$XDG_CONFIG_HOME/ketlo"};
  return {path_join(home_dir(), ".config/ketlo"), "~/.config/ketlo"};
}

bool holds_config_file(const std::string& dir) {
  struct stat st {};
  // lstat does not follow links, so a dangling symbolic link still counts as present.
  return lstat(resolve_name(path_join(dir, "ketlo.cfg")).c_str(), &st) == 0;
}

ConfigLocation locate_config_dir(const std::string& given) {
  ConfigLocation location;
  if (!given.empty()) {
    location.looked.push_back({resolve_config_dir(given), "given with -c"});
  } else {
    location.looked.push_back({resolve_config_dir(""), "the current directory"});
    if (!holds_config_file(location.looked.back().dir))
      location.looked.push_back(default_config_place());
  }
  location.dir = location.looked.back().dir;
  location.found = holds_config_file(location.dir);
  return location;
}

}  // namespace ketlo
