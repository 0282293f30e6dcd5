// mkman: writes a manual page from a roff template and a Markdown document.
//
//   mkman TEMPLATE MARKDOWN OUTPUT
//
// The template's line "@MARKDOWN@" is replaced by the document (see man_from_markdown.h).
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "man_from_markdown.h"

namespace {

bool read_file(const char* path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  *text = bytes.str();
  return static_cast<bool>(in);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: mkman TEMPLATE MARKDOWN OUTPUT\n";
    return 2;
  }
  std::string templ, markdown;
  for (auto [path, text] : {std::pair{argv[1], &templ}, std::pair{argv[2], &markdown}}) {
    if (!read_file(path, text)) {
      std::cerr << "mkman: cannot read " << path << "\n";
      return 1;
    }
  }
  std::ofstream out(argv[3], std::ios::binary);
  out << ketlo::mkman::fill_template(templ, markdown);
  if (!out.flush()) {
    std::cerr << "mkman: cannot write " << argv[3] << "\n";
    return 1;
  }
  return 0;
}
