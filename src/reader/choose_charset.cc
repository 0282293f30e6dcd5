/*
 * Builds the list of character sets a message can be read in, shows it, and hands the chosen name
 * to the open area as its assumed set. The list is rebuilt from the map file and the built-in
 * table on each call, so nothing is kept here in between. The menu texts are made in the same
 * order as the choices, which is why the picked index also finds the name.
 */
#include "reader/choose_charset.h"

#include <algorithm>
#include <cstdio>

#include "config/charset_maps.h"
#include "config/charset_table.h"
#include "config/line_scan.h"
#include "message/charset.h"
#include "ui/pick_list.h"

namespace ketlo {
namespace {

bool listed(const std::vector<CharsetChoice>& choices, const std::string& name) {
  return std::any_of(choices.begin(), choices.end(),
                     [&](const CharsetChoice& c) { return equals_nocase(c.name, name); });
}

std::string entry_text(const CharsetChoice& choice) {
  char text[32];
  std::snprintf(text, sizeof text, " %-8.8s %-1.1s ", choice.name.c_str(), choice.level.c_str());
  return text;
}

}  // namespace

std::vector<CharsetChoice> read_charset_choices() {
  std::vector<CharsetChoice> choices{{"IBMPC", "2"}};
  std::vector<CharsetMap> maps;
  read_charset_file(MapDirection::read, &maps);
  for (const CharsetMap& map : maps)
    if (equals_nocase(map.target, "IBMPC"))
      choices.push_back({map.source, map.level == 1 ? "1" : "2"});
  for (const std::string& name : table_charset_names()) {
    const std::optional<CharsetInfo> info = charset_info(name);
    // Only built-in names are checked against the list; sets from the map file go in unchecked.
    if (info && !listed(choices, name)) choices.push_back({name, std::to_string(info->level)});
  }
  return choices;
}

bool choose_read_charset(const AreaRecord& area) {
  const std::vector<CharsetChoice> choices = read_charset_choices();
  std::vector<std::string> entries;
  for (const CharsetChoice& choice : choices) entries.push_back(entry_text(choice));
  const int chosen = pick_list(entries, nullptr, 5, 19, 23, 78);
  if (chosen < 0) return false;
  if (!charset_area_entered(area)) charset_enter_area(area);
  charset_assume(choices[static_cast<size_t>(chosen)].name);
  return true;
}

}  // namespace ketlo
