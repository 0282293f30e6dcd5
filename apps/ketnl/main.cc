// ketnl: the raw weekly nodelist made into the FD-style indexes Ketlo looks names and addresses
// up in, and a command-line look-up in them for scripts.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#include "core/version.h"

namespace {

const char kUsage[] =
    "usage: ketnl compile [--zone N] NODELIST-FILE DIR\n"
    "       ketnl find DIR NAME-OR-ADDRESS\n"
    "       ketnl --help | --version\n"
    "\n"
    "compile  writes DIR/nodelist.fdx and DIR/userlist.fdx from the raw nodelist (and from\n"
    "         fdnet.pvt and fdpoint.pvt beside it); --zone gives the zone of a segment\n"
    "         without a Zone line\n"
    "find     prints the entries for a name (or the start of one) or an address, one a line:\n"
    "         address, sysop, system, location, phone, flags, separated by tabs\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Help is given whatever follows it, whereas --version must stand alone.
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    ketlo::print_version(stdout);
    return 0;
  }
  if (args.size() == 5 && args[0] == "compile" && args[1] == "--zone") {
    char* end = nullptr;
    const long zone = std::strtol(args[2].c_str(), &end, 10);
    // The whole word must be a number from 1 to 65535, so the cast below loses nothing: "2x" stops
    // at the x, an empty word gives 0 and "70000" is over the limit. A refused zone falls through
    // to the usage text.
    if (*end == '\0' && zone > 0 && zone <= 0xFFFF)
      return ketlo::ketnl::command_compile(args[3], args[4], static_cast<uint16_t>(zone), std::cout,
                                           std::cerr);
  }
  // Zone 0 is passed when --zone is absent; the range test above keeps an explicit 0 from looking
  // the same.
  if (args.size() == 3 && args[0] == "compile")
    return ketlo::ketnl::command_compile(args[1], args[2], 0, std::cout, std::cerr);
  if (args.size() == 3 && args[0] == "find")
    return ketlo::ketnl::command_find(args[1], args[2], std::cout, std::cerr);
  // Standard error keeps this text out of output a script reads, and 2 matches the commands' own
  // error code.
  std::cerr << kUsage;
  return 2;
}
