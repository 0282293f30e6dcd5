// helpc: compiles the plain-text help source into the binary help file ketlo.hlp.
//
//   helpc SOURCE OUTPUT
//
// Source format: a line "@page N" (N from 0 to 19) starts page N; the lines after it, up to the
// next "@page", are its text. Lines beginning with "@;" are comments; "@@" at the start of a
// line stands for a literal "@". Text lines are ASCII; a line longer than 76 columns (what an
// 80-column screen shows inside the help box) is wrapped at its last blank. Trailing blank
// lines of a page are dropped; a page may have at most 21 lines. Errors are reported as
// "SOURCE:LINE: message" and give exit status 1; nothing is written then.
#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>

#include "ui/help.h"
#include "ui/help_file.h"

namespace {

constexpr int kWrapWidth = 76;
// Lines of a page that fit the help box on a 25-line screen (the frame takes four rows).
constexpr int kMostLines = 21;

struct Compiler {
  explicit Compiler(std::string path) : source(std::move(path)) {}

  std::string source;
  std::array<std::string, ketlo::kHelpPageCount> pages;
  std::array<bool, ketlo::kHelpPageCount> seen{};
  int page = -1;
  int line_number = 0;
  bool failed = false;

  void error(const std::string& message) {
    std::cerr << source << ":" << line_number << ": " << message << "\n";
    failed = true;
  }

  void start_page(const std::string& rest) {
    std::istringstream in(rest);
    int n = -1;
    std::string extra;
    if (!(in >> n) || (in >> extra) || n < 0 || n >= ketlo::kHelpPageCount) {
      error("expected \"@page N\" with N from 0 to 19");
      return;
    }
    if (seen[n]) error("page " + std::to_string(n) + " is defined twice");
    seen[n] = true;
    page = n;
  }

  void text_line(const std::string& line) {
    for (unsigned char c : line) {
      if (c >= 0x80 || (c < 0x20 && c != '\t')) {
        error("only ASCII text is allowed");
        return;
      }
    }
    if (page < 0) {
      if (line.find_first_not_of(" \t") != std::string::npos) error("text before the first @page");
      return;
    }
    for (const std::string& piece : ketlo::help_lines(line, kWrapWidth))
      pages[page] += piece + "\n";
  }

  void line(std::string text) {
    ++line_number;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.rfind("@;", 0) == 0) return;
    if (text.rfind("@@", 0) == 0) return text_line(text.substr(1));
    if (text.rfind("@page", 0) == 0) return start_page(text.substr(5));
    if (text.rfind("@", 0) == 0) return error("unknown directive");
    text_line(text);
  }

  void finish() {
    for (int n = 0; n < ketlo::kHelpPageCount; ++n) {
      std::string& text = pages[n];
      while (text.size() >= 2 && text.compare(text.size() - 2, 2, "\n\n") == 0) text.pop_back();
      if (text == "\n") text.clear();
      long lines = std::count(text.begin(), text.end(), '\n');
      if (lines > kMostLines) {
        std::cerr << source << ": page " << n << " has " << lines << " lines; at most "
                  << kMostLines << " fit an 80x25 screen\n";
        failed = true;
      }
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: helpc SOURCE OUTPUT\n";
    return 2;
  }
  Compiler compiler(argv[1]);
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot open\n";
    return 1;
  }
  for (std::string text; std::getline(in, text);) compiler.line(text);
  if (compiler.failed) return 1;
  compiler.finish();
  if (compiler.failed) return 1;
  std::string file = ketlo::encode_help_file(compiler.pages);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << file;
  if (!out.flush()) {
    std::cerr << argv[2] << ": cannot write\n";
    return 1;
  }
  return 0;
}
