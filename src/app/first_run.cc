/*
 * Prints the help for a missing ketlo.cfg: the places searched, an --init command, and a way to
 * copy the samples by hand. Paths inside the suggested commands go through shell_word, while the
 * list of places shows them raw. Nothing is created here.
 */
#include "app/first_run.h"

#include <string>

#include "platform/data_dir.h"
#include "platform/file.h"
#include "platform/process.h"

namespace ketlo {
namespace {

// The --init command that writes a starter where ket386 will look: no directory is needed
// for the default place.
std::string init_command(const ConfigLocation& location) {
  // At least one place must have been searched, as back() on an empty list is undefined.
  const ConfigPlace& last = location.looked.back();
  if (last.why == default_config_place().why) return "ket386 --init";
  return "ket386 --init " + shell_word(location.dir);
}

}  // namespace

std::string shell_word(const std::string& path) {
  for (char c : path) {
    // One character outside this set quotes the whole path: /etc/ketlo stays bare, /my dir is
    // quoted for its space.
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       std::string("/._-+,:=@%").find(c) != std::string::npos;
    if (!plain) return shell_quote(path);
  }
  // Left bare, an empty path would vanish from the command line.
  return path.empty() ? shell_quote(path) : path;
}

void print_first_run_help(const ConfigLocation& location, std::FILE* out) {
  std::fprintf(out, "ket386: no configuration file ketlo.cfg was found. Looked in:\n");
  for (const ConfigPlace& place : location.looked)
    std::fprintf(out, "  %s  (%s)\n", place.dir.c_str(), place.why.c_str());
  std::fprintf(out,
               "To start, write a starter configuration (your name, address and areas can be\n"
               "given with --name, --address, --netmail and --echo; see ket386 --help):\n");
  std::fprintf(out, "  %s\n", init_command(location).c_str());
  const std::string share = installed_data_dir();
  const std::string dir = shell_word(location.dir);
  if (!share.empty() && file_exists(path_join(share, "ketlo.cfg"))) {
    // The slash after a quoted directory still joins it into one shell word.
    std::fprintf(out,
                 "or copy the commented sample and change it:\n  mkdir -p %s\n  cp %s %s %s/\n",
                 dir.c_str(), shell_word(path_join(share, "ketlo.cfg")).c_str(),
                 shell_word(path_join(share, "ketkeys.cfg")).c_str(), dir.c_str());
  } else {
    std::fprintf(out,
                 "or copy share/ketlo.cfg and share/ketkeys.cfg of the sources into %s\n"
                 "and change them.\n",
                 dir.c_str());
  }
  std::fprintf(out, "ketlo.cfg(5) describes every keyword.\n");
}

}  // namespace ketlo
