// areas.bbs: one echomail area per line ("path tag links…"), the first line a header; a
// prefix before the path chooses Squish ($) or JAM (!), a board number means Hudson.
#include <string>

#include "config/config.h"
#include "config/config_report.h"
#include "config/import/import_area.h"
#include "config/import/importers.h"
#include "config/line_scan.h"
#include "core/area.h"
#include "core/textfile.h"

namespace ketlo {
namespace {

constexpr std::string_view kLeadingSpace = " \t\r\n\v\f";

TextFile* open_areas_bbs(const std::string& name) {
  if (TextFile* file = text_open(config_file_name(name))) return file;
  // Squish users name the list relative to squish.cfg's own directory.
  const std::string& squish_cfg = config().squish_cfg;
  if (squish_cfg.empty()) return nullptr;
  return text_open(import_file_name(name, directory_of(squish_cfg)));
}

}  // namespace

void areas_bbs_line(std::string_view line) {
  uint16_t format = 0;
  for (; !line.empty(); line.remove_prefix(1)) {
    const char prefix = line[0];
    if (prefix == '$')
      format = kAreaSquish;
    else if (prefix == '!')
      format = kAreaJam;
    else if (prefix == '#' || prefix == 'P' || prefix == 'p')
      return;
    else
      break;
  }
  if (format == 0)
    format = !line.empty() && line[0] >= '0' && line[0] <= '9' ? kAreaHudson : kAreaMsg;

  LineScanner words(line);
  std::string_view path = words.next();
  std::string_view tag = words.next();
  if (path.empty() || tag.empty() || tag_excluded(tag)) return;
  ImportedArea area;
  area.tag = std::string(tag);
  area.path = imported_path(path, true);
  area.format = format;
  area.kind = kKindEchomail;
  area.options = std::string(words.rest_of_line());
  // An equal tag keeps its first definition; a Squish line only turns a *.MSG area into a
  // Squish one (area_insert). A JAM or Hudson area stays as it is rather than gaining a
  // second format bit.
  insert_imported_area(area);
}

void import_areas_bbs() {
  const std::string name = config().import_paths[slot_areas_bbs];
  TextFile* file = open_areas_bbs(name);
  if (!file) {
    report_formatted("Can't open areas.bbs file! (%s)", name.c_str());
    return;
  }
  ImportProgress progress = ImportProgress::areas_bbs_row();
  progress.opened(name);
  bool header_seen = false;
  for (char* text = text_read_line(file); text; text = text_read_line(file)) {
    progress.step();
    std::string_view line(text);
    size_t start = line.find_first_not_of(kLeadingSpace);
    line = start == std::string_view::npos ? std::string_view{} : line.substr(start);
    if (line.size() < 5 || line[0] == ';' || line[0] == '-') continue;
    if (!header_seen) {
      header_seen = true;  // the first real line names the system, not an area
      continue;
    }
    areas_bbs_line(line);
  }
  text_close(file);
  progress.done();
}

}  // namespace ketlo
