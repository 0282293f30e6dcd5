// The character sets FidoNet messages name, and their maps built through the system's iconv.
//
// A CHRS or CHARSET line names a set by its FidoNet name ("LATIN-1", "+7_FIDO", "IBMPC"); one
// table gives each name (and its common aliases) the iconv name and level of the set. A name
// the table does not hold is given to iconv as it stands, so that every single-byte set glibc
// knows (ISO-8859-5, CP1257, …) is read as well. "IBMPC" is the local set: the display code
// page. UTF-8 is level 4, decoded character by character instead of through a map.
//
// Maps are built in the map files' own form (config/charset_maps.h), so that a built map and a
// map read from readmaps.dat or writmaps.dat translate the same way, and so that ketmaps can
// write the files from this table.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/charset_maps.h"
#include "platform/codepage.h"

namespace ketlo {

// Level of a set that is read and written as UTF-8, beyond the map levels 1 and 2.
inline constexpr int kCharsetLevelUtf8 = 4;

struct CharsetInfo {
  std::string iconv_name;  // empty for the local set
  int level = 0;           // 1 seven-bit, 2 eight-bit, kCharsetLevelUtf8
};

// The set a name stands for (any case): the table's entry, else a single-byte set iconv knows
// by that name. None for names iconv does not know, multi-byte sets other than UTF-8, and
// names with characters no set name has (a name from a message never reaches iconv unless it
// is made of letters, digits and "-_.:+").
std::optional<CharsetInfo> charset_info(std::string_view name);

bool is_utf8_charset(std::string_view name);
// True for "IBMPC" and for a name of the page itself (CP866 on a CP866 display).
bool is_local_charset(std::string_view name, CodePageId local);

// The table's own names in table order, without aliases: the sets ketmaps writes maps for.
std::vector<std::string> table_charset_names();

// A read map from the set into the local page (source = name upper-cased, target "IBMPC",
// level = the set's level). Characters the page lacks become "?". False for names
// charset_info does not know, the local set and UTF-8.
bool build_read_map(std::string_view name, CodePageId local, CharsetMap* map);

// A write map from the local page into the set (source "IBMPC", target = name upper-cased,
// level 2: the characters from 128 up). Characters the set lacks are written as their nearest
// ASCII form of one or two letters ("ae" for a-umlaut, "+" for box corners), else "?".
bool build_write_map(std::string_view name, CodePageId local, CharsetMap* map);

}  // namespace ketlo
