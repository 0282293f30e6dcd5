// The tosser readers. Each takes its file from its slot of Config (squish.cfg from
// Config::squish_cfg), adds the areas it finds and returns nothing; a reader that fails says
// so in a message box and ends, keeping the areas inserted so far. Only squish.cfg, its
// include files and the Soup2SQ configuration end the program when they cannot be opened.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace ketlo {

// squish.cfg, and each of its include files at once where it is named.
void import_squish_cfg();
// One EchoArea, LocalArea, BadArea, DupeArea or NetArea line of squish.cfg, after the keyword.
void squish_area_line(std::string_view rest, uint16_t kind);

void import_areas_bbs();
// One area line of areas.bbs: prefixes, path, tag and the links.
void areas_bbs_line(std::string_view line);

void import_soup2sq();

void import_fastecho();
void import_gecho();
void import_fmail();
void import_record_area_file();
void import_areabase();

// The fidoconfig of the Linux tossers, with its include files and variables; the check list
// says so when its name came from the FIDOCONFIG environment variable.
void import_fidoconfig(bool from_environment = false);

}  // namespace ketlo
