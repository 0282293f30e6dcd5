// The character map files: readmaps.dat (from a message's set into the local set) and
// writmaps.dat (from the local set into an output set), both in the configuration directory.
//
// Layout of both files (little-endian): a 12-byte header that is not interpreted, then
// CharsetMap records of 288 bytes up to the end of the file:
//   0   6 bytes    not interpreted
//   6   signed 16  level of the source set (read maps: 1 seven-bit, 2 eight-bit)
//   8   8 bytes    not interpreted
//   16  8 bytes    source set name, NUL-terminated
//   24  8 bytes    target set name, NUL-terminated
//   32  128 x 2    the table: entry i (first, second) serves the characters i and i + 128
// Read maps are found by source name (case-insensitive) and level, write maps by target name.
// The last two maps found in each direction are cached, and names the file does not hold are
// remembered (ten per direction), so that reading message after message opens no file.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ketlo {

inline constexpr size_t kCharsetMapBytes = 288;
inline constexpr size_t kCharsetFileHeaderBytes = 12;
inline constexpr size_t kCharsetNameMax = 7;  // an 8-byte field with its terminator
inline constexpr size_t kCharsetMissMax = 10;

struct CharsetMap {
  int16_t level = 0;
  std::string source;  // at most 7 characters
  std::string target;  // at most 7 characters
  // Entry i: the output for character i (level 1) or i + 128 (level 2). first 0 or 1: second
  // alone (nothing when second is 0); first 0x20-0x7F and second at least 0x20: both; else "?".
  std::array<std::array<uint8_t, 2>, 128> table{};
};

// The record as stored, and back. Uninterpreted bytes are written as zeros.
std::array<uint8_t, kCharsetMapBytes> encode_charset_map(const CharsetMap& map);
CharsetMap decode_charset_map(const uint8_t* bytes);

enum class MapDirection { read, write };

// The map file of a direction: config_dir + "/readmaps.dat" or "/writmaps.dat".
std::string charset_map_path(MapDirection direction);

// Puts the map into current_charset_map(): read maps by source name and level, write maps by
// target name (level ignored). 1 when it is there now; 0 when the file does not hold it (the
// name is remembered); -1 after "Error opening %s!" or "Error reading %s!" when the file exists
// but cannot be opened or its header read. A file that does not exist gives -1 without a box:
// a user without map files gets the built-in translation instead of a box per message.
int load_charset_map(std::string_view name, int level, MapDirection direction);

// 1 when readmaps.dat holds the set at level 1, else 2 when at level 2, else 0. The map found
// stays in current_charset_map().
int charset_level(std::string_view name);

// The map that translation uses.
CharsetMap& current_charset_map();

// Every record of a map file in file order, for the reader's pick list and ketmaps' check.
// False after the same boxes load_charset_map shows (a missing file gives false, no box).
bool read_charset_file(MapDirection direction, std::vector<CharsetMap>* maps);

// Writes a map file (header and records) through a temporary file renamed into place;
// false when it cannot be written, and then nothing is replaced.
bool write_charset_file(const std::string& path, const std::vector<CharsetMap>& maps);

// Empties the caches and miss lists (start-up and tests).
void charset_maps_reset();

}  // namespace ketlo
