// keytable: writes the key map tables of README.md again from share/ketkeys.cfg.
//
//   keytable KETKEYS.CFG CONFIGURATION.MD README.MD
//
// The README is changed in place between its two marks (see key_table.h); a command that the
// documentation does not describe fails the run, so that no row of the map is left empty.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "key_table.h"

namespace {

std::string read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: keytable KETKEYS.CFG CONFIGURATION.MD README.MD\n";
    return 2;
  }
  std::string missing;
  const std::string tables =
      ketlo::keytable::key_tables(read_file(argv[1]), read_file(argv[2]), &missing);
  if (!missing.empty()) {
    std::cerr << "keytable: " << argv[2] << " does not describe " << missing << "\n";
    return 1;
  }
  const std::string readme = ketlo::keytable::replace_between_marks(read_file(argv[3]), tables);
  if (readme.empty()) {
    std::cerr << "keytable: " << argv[3] << " lacks the key map marks\n";
    return 1;
  }
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out << readme;
  return out.flush() ? 0 : 1;
}
