// ketmaps: writes the character map files readmaps.dat and writmaps.dat for a local code page,
// from Ketlo's table of FidoNet character sets, through the system's iconv.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "config/charset_maps.h"
#include "config/charset_table.h"
#include "config/line_scan.h"
#include "core/version.h"
#include "platform/codepage.h"
#include "platform/file.h"

namespace {

using namespace ketlo;

constexpr const char* kUsage =
    "usage: ketmaps [--page CP437|CP850|CP866] [DIRECTORY] [SET ...]\n"
    "       ketmaps --help | --version\n"
    "Writes DIRECTORY/readmaps.dat (every set into the local page) and DIRECTORY/writmaps.dat\n"
    "(the local page into every set) for Ketlo's character sets and the further SETs named\n"
    "(single-byte sets iconv knows, at most 7 characters). The local page is the display\n"
    "code page, CP437 unless --page names another. The directory defaults to the current one.\n";

// The defaults are what a run without arguments uses: page CP437, the current directory and no
// further sets.
struct Options {
  CodePageId page = CodePageId::cp437;
  std::string directory = ".";
  std::vector<std::string> sets;
};

// The sets that have maps: the table's sets, without the local set itself, UTF-8 (no map can
// hold it) and names the files cannot hold (CANADIAN), then the extra ones.
std::vector<std::string> mapped_sets(const Options& options) {
  std::vector<std::string> sets;
  for (const std::string& name : table_charset_names()) {
    if (name.size() > kCharsetNameMax || equals_nocase(name, "IBMPC") || is_utf8_charset(name))
      continue;
    sets.push_back(name);
  }
  // The further sets skip the filter above; parse has checked their length, and main stops at one
  // for which build_write_map fails.
  sets.insert(sets.end(), options.sets.begin(), options.sets.end());
  return sets;
}

// Gives the exit code when the run ends here (0 after --help or --version, 2 for a bad option, 1
// for a set name that is too long) or -1 to go on. Words are taken from left to right and the
// first one that ends the run decides.
int parse(int argc, char** argv, Options* options) {
  bool have_directory = false;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--help" || word == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (word == "--version") {
      print_tool_version(stdout, "ketmaps");
      return 0;
    }
    if (word == "--page") {
      // The bounds test comes first, so that a --page at the end of the line never reaches
      // code_page_from_name without a value.
      if (i + 1 == argc || !code_page_from_name(argv[i + 1], &options->page)) {
        std::cerr << "ketmaps: --page takes CP437, CP850 or CP866\n" << kUsage;
        return 2;
      }
      ++i;
    } else if (word.rfind("--", 0) == 0) {
      std::cerr << "ketmaps: unknown option " << word << "\n" << kUsage;
      return 2;
    } else if (!have_directory) {
      // The first plain word is the directory whatever it looks like, so sets can be named only
      // behind one: "ketmaps . KOI8-R" writes into "." with KOI8-R added, while "ketmaps KOI8-R"
      // takes KOI8-R as the directory.
      options->directory = word;
      have_directory = true;
    } else if (word.size() > kCharsetNameMax) {
      std::cerr << "ketmaps: " << word << ": a map file holds names of 7 characters at most\n";
      return 1;
    } else {
      options->sets.push_back(word);
    }
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const int done = parse(argc, argv, &options); done >= 0) return done;
  std::vector<CharsetMap> read_maps, write_maps;
  for (const std::string& name : mapped_sets(options)) {
    CharsetMap map;
    // Building the write map is also the test of the name. Both files are written after this loop,
    // so an unknown set ends the run before either is touched.
    const bool known = build_write_map(name, options.page, &map);
    if (!known) {
      std::cerr << "ketmaps: " << name << " is not a single-byte set iconv knows\n";
      return 1;
    }
    // push_back stores a copy, which leaves map free to be filled again for the read map below.
    write_maps.push_back(map);
    // Reading ASCII never translates: it needs no read map.
    if (!equals_nocase(name, "ASCII") && build_read_map(name, options.page, &map))
      read_maps.push_back(map);
  }
  for (const auto& [file, maps] :
       {std::pair{"readmaps.dat", &read_maps}, std::pair{"writmaps.dat", &write_maps}}) {
    const std::string path = path_join(options.directory, file);
    if (!write_charset_file(path, *maps)) {
      std::cerr << "ketmaps: cannot write " << path << ": " << std::strerror(errno) << "\n";
      return 1;
    }
  }
  // The two counts can differ: ASCII gets a write map only, and a set whose read map cannot be
  // built is left out of read_maps without an error.
  std::cout << "ketmaps: " << read_maps.size() << " read maps and " << write_maps.size()
            << " write maps for " << code_page_name(options.page) << " written to "
            << options.directory << "\n";
  return 0;
}
