// squish.cfg: the area lines of the Squish tosser, its include files, the AreasBBS file it
// names and ArcMailAttach.
#include <string>

#include "config/config.h"
#include "config/config_report.h"
#include "config/import/import_area.h"
#include "config/import/importers.h"
#include "config/line_scan.h"
#include "core/area.h"
#include "core/report.h"
#include "core/textfile.h"

namespace ketlo {
namespace {

// A file that includes itself would never end; real configurations nest one or two levels.
constexpr int kMaxIncludeDepth = 16;

// Lines this short cannot hold a keyword and a value worth reading.
constexpr size_t kShortestLine = 11;

void read_squish_file(const std::string& path, bool is_include, int depth);

// depth: that of the file the line is in.
void squish_line(std::string_view line, const std::string& file, int depth) {
  LineScanner words(line);
  std::string_view keyword = words.next(" \t\r");
  if (equals_nocase(keyword, "EchoArea")) {
    squish_area_line(words.remaining(), kKindEchomail);
  } else if (equals_nocase(keyword, "LocalArea") || equals_nocase(keyword, "BadArea") ||
             equals_nocase(keyword, "DupeArea")) {
    if (option_set(opt_import_local)) squish_area_line(words.remaining(), kKindLocal);
  } else if (equals_nocase(keyword, "NetArea")) {
    if (option_set(opt_import_netmail)) squish_area_line(words.remaining(), kKindNetmail);
  } else if (equals_nocase(keyword, "AreasBBS")) {
    // Read later, in its turn among the imports; taken as written.
    config().import_paths[slot_areas_bbs] = std::string(words.next());
  } else if (equals_nocase(keyword, "include")) {
    std::string_view name = words.next();
    // An include without a name is a bad line of the tosser's file; it adds nothing.
    if (!name.empty())
      read_squish_file(import_file_name(name, directory_of(file)), true, depth + 1);
  } else if (equals_nocase(keyword, "ArcMailAttach")) {
    config().option_flags |= opt_flags_kludge;
  }
}

}  // namespace

void squish_area_line(std::string_view rest, uint16_t kind) {
  LineScanner words(rest);
  std::string_view tag = words.next();
  std::string_view path = words.next();
  if (tag.empty() || path.empty()) return;
  ImportedArea area;
  area.tag = std::string(tag);
  area.path = imported_path(path, true);
  area.kind = kind;
  area.private_mail = kind == kKindNetmail;
  area.format = kAreaMsg;
  std::string_view options = words.remaining();
  options = options.substr(0, options.find('\n'));
  if (!options.empty()) {
    if (options.find('$') != std::string_view::npos) area.format = kAreaSquish;
    if (options.find("-0") != std::string_view::npos) {
      excluded_tags().push_back(area.tag);
      return;
    }
    area.options = std::string(options);
  }
  insert_imported_area(area);
}

namespace {

// depth: how many files are open around this one (0 for squish.cfg itself).
void read_squish_file(const std::string& path, bool is_include, int depth) {
  if (depth >= kMaxIncludeDepth) {
    report_formatted("Includes nested too deeply: %s!", path.c_str());
    return;
  }
  const std::string file_name = is_include ? path : config_file_name(path);
  TextFile* file = text_open(file_name);
  if (!file) {
    if (is_include) fatal_box("Can't open squish include file! (" + path + ")");
    fatal_box("Can't open squish.cfg! (" + path + ")");
  }
  ImportProgress progress = ImportProgress::tosser_row();
  if (!is_include) progress.opened(path);
  for (char* text = text_read_line(file); text; text = text_read_line(file)) {
    progress.step();
    std::string_view line(text);
    if (line.empty() || line[0] == ';' || line.size() < kShortestLine) continue;
    squish_line(line, file_name, depth);
  }
  text_close(file);
  progress.done();
}

}  // namespace

void import_squish_cfg() {
  // A copy: the lines read may replace the Config text it came from.
  read_squish_file(std::string(config().squish_cfg), false, 0);
}

}  // namespace ketlo
