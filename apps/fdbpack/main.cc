// fdbpack: compacts the find database of the current directory. It takes no arguments but
// --help and --version; other words are ignored, and an unknown "--" option is refused.
#include <cstring>
#include <iostream>

#include "core/version.h"
#include "fdbpack.h"

namespace {

constexpr const char* kUsage =
    "usage: fdbpack\n"
    "       fdbpack --help | --version\n"
    "Run in Ketlo's configuration directory: compacts the find database of the search\n"
    "profiles (fdb.idx, fdb.dat), writing the new files aside and switching only when done.\n";

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::cout << kUsage;
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      ketlo::print_tool_version(stdout, "fdbpack");
      return 0;
    }
    if (std::strncmp(argv[i], "--", 2) == 0) {
      std::cerr << "fdbpack: unknown option " << argv[i] << "\n" << kUsage;
      return 2;
    }
  }
  return ketlo::fdbpack::pack(std::cout);
}
