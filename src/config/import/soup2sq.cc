// The Soup2SQ configuration: its newsgroups (news or mail gateway areas, Squish bases) and
// the area of posted articles.
#include <string>

#include "config/config.h"
#include "config/import/import_area.h"
#include "config/import/importers.h"
#include "config/line_scan.h"
#include "core/area.h"
#include "core/report.h"
#include "core/textfile.h"

namespace ketlo {
namespace {

// Shorter lines are skipped before their keyword is looked at.
constexpr size_t kShortestLine = 11;

// Only the first word after the keyword is used, and a line without it adds nothing. The tag and
// description are fixed, so every such line gives an area of the same name.
void posted_articles_line(LineScanner& words) {
  std::string_view path = words.next();
  if (path.empty()) return;
  ImportedArea area;
  area.tag = "Posted_articles";
  area.description = "Soup2SQ posted articles";
  area.path = imported_path(path, true);
  area.format = kAreaSquish;
  area.kind = kKindNews;
  insert_imported_area(area);
}

// Name, path and flags must all be present, in that order.
void newsgroup_line(LineScanner& words) {
  std::string_view name = words.next();
  std::string_view path = words.next();
  std::string_view flags = words.next();
  if (name.empty() || path.empty() || flags.empty()) return;
  ImportedArea area;
  area.tag = std::string(name);
  area.path = imported_path(path, true);
  area.format = kAreaSquish;
  // One n or N anywhere in the flags makes a news area: "xN" gives news, "x" gives mail. Neither
  // kind depends on the netmail or local import options.
  const bool news = flags.find_first_of("nN") != std::string_view::npos;
  area.kind = news ? kKindNews : kKindMail;
  insert_imported_area(area);
}

}  // namespace

void import_soup2sq() {
  const std::string path = config().import_paths[slot_soup2sq];
  TextFile* file = text_open(config_file_name(path));
  // The loop below relies on fatal_box ending the program, since there is no return for a null
  // file.
  if (!file) fatal_box("Can't open Soup2SQ config! (" + path + ")");
  ImportProgress progress = ImportProgress::tosser_row();
  progress.opened(path);
  for (char* text = text_read_line(file); text; text = text_read_line(file)) {
    progress.step();
    std::string_view line(text);
    // The test for an empty line comes first because the next one reads its first character.
    if (line.empty() || line[0] == ';' || line.size() < kShortestLine) continue;
    LineScanner words(line);
    std::string_view keyword = words.next(" \t\r");
    if (equals_nocase(keyword, "MovePostedArticles"))
      posted_articles_line(words);
    else if (equals_nocase(keyword, "Newsgroup"))
      newsgroup_line(words);
  }
  text_close(file);
  progress.done();
}

}  // namespace ketlo
