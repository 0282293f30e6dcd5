/*
 * Finds character maps in two files of fixed-size records and keeps the one in use as a single
 * shared current map. A lookup tries the remembered misses, then a two-slot cache, then reads the
 * file from its start; a map found there is copied into the cache. The two directions have
 * separate caches and miss lists but share the current map, so a lookup in one replaces what the
 * other left there. Reading or writing a whole file uses the same record format and bypasses the
 * caches.
 */
#include "config/charset_maps.h"

#include <strings.h>

#include <cerrno>

#include "config/config.h"
#include "core/bytes.h"
#include "core/report.h"
#include "platform/file.h"

namespace ketlo {
namespace {

constexpr size_t kLevelOffset = 6;
constexpr size_t kSourceOffset = 16;
constexpr size_t kTargetOffset = 24;
constexpr size_t kNameField = 8;
constexpr size_t kTableOffset = 32;

struct ReadMiss {
  std::string name;  // at most 9 characters
  int level = 0;
};

// The last two maps of one direction and which slot was used last.
struct MapCache {
  std::array<CharsetMap, 2> slot;
  std::array<bool, 2> filled{};
  int last_used = 1;  // so that the first map found goes into slot 0
};

struct MapState {
  CharsetMap current;
  MapCache read_cache, write_cache;
  std::vector<ReadMiss> read_misses;
  std::vector<std::string> write_misses;
  // A map file found absent stays absent for the run: without it every message would look
  // for the file again (and an absent name costs a directory listing).
  std::array<bool, 2> absent{};
};

MapState& state() {
  static MapState s;
  return s;
}

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Miss lists keep names as the program keeps them: at most 9 characters.
std::string miss_name(std::string_view name) {
  return std::string(name.substr(0, 9));
}

bool matches(const CharsetMap& map, std::string_view name, int level, MapDirection direction) {
  if (direction == MapDirection::write) return same_name(map.target, name);
  return same_name(map.source, name) && map.level == level;
}

// The name is cut as remember_miss cuts it, so both sides of the comparison have the same form.
// Write misses carry no level because write maps are found by name alone.
bool is_missed(std::string_view name, int level, MapDirection direction) {
  const MapState& s = state();
  const std::string key = miss_name(name);
  if (direction == MapDirection::write) {
    for (const std::string& miss : s.write_misses)
      if (same_name(miss, key)) return true;
    return false;
  }
  for (const ReadMiss& miss : s.read_misses)
    if (same_name(miss.name, key) && miss.level == level) return true;
  return false;
}

// Once a direction's list is full, further names are not remembered and each lookup of them reads
// the file again.
void remember_miss(std::string_view name, int level, MapDirection direction) {
  MapState& s = state();
  if (direction == MapDirection::write) {
    if (s.write_misses.size() < kCharsetMissMax) s.write_misses.push_back(miss_name(name));
  } else if (s.read_misses.size() < kCharsetMissMax) {
    s.read_misses.push_back({miss_name(name), level});
  }
}

MapCache& cache_of(MapDirection direction) {
  return direction == MapDirection::read ? state().read_cache : state().write_cache;
}

bool from_cache(std::string_view name, int level, MapDirection direction) {
  MapCache& cache = cache_of(direction);
  for (int i = 0; i < 2; ++i) {
    // Without the filled test, an empty target name would match a slot that was never used.
    if (cache.filled[i] && matches(cache.slot[i], name, level, direction)) {
      state().current = cache.slot[i];
      // A hit counts as use, so the next map read from the file replaces the other slot.
      cache.last_used = i;
      return true;
    }
  }
  return false;
}

void into_cache(const CharsetMap& map, MapDirection direction) {
  MapCache& cache = cache_of(direction);
  // Replaces the slot not used last: with last_used 1 the new map goes into slot 0, and after a
  // hit in slot 0 the next goes into slot 1.
  cache.last_used = 1 - cache.last_used;
  cache.slot[cache.last_used] = map;
  cache.filled[cache.last_used] = true;
}

// Opens the map file and reads past its header. -1 after a box (or silently when the file does
// not exist), else the descriptor.
int open_map_file(MapDirection direction) {
  MapState& s = state();
  const size_t which = direction == MapDirection::read ? 0 : 1;
  if (s.absent[which]) return -1;
  const std::string path = charset_map_path(direction);
  const int fd = file_open(path, FileAccess::read);
  if (fd < 0) {
    if (errno == ENOENT) {
      // Only a missing file sets the flag. After any other failure the next call tries again and
      // may show its box again.
      s.absent[which] = true;
    } else {
      report_box("Error opening " + path + "!");
    }
    return -1;
  }
  uint8_t header[kCharsetFileHeaderBytes];
  if (file_read(fd, header, sizeof header) != static_cast<long>(sizeof header)) {
    report_box("Error reading " + path + "!");
    file_close(fd);
    return -1;
  }
  // The descriptor now stands at the first record, and the caller must close it.
  return fd;
}

}  // namespace

std::array<uint8_t, kCharsetMapBytes> encode_charset_map(const CharsetMap& map) {
  std::array<uint8_t, kCharsetMapBytes> bytes{};
  put_u16(bytes.data() + kLevelOffset, static_cast<uint16_t>(map.level));
  // copy() adds no terminator. The array starts as zeros and at most 7 of the field's 8 bytes are
  // filled, so the last one ends the name.
  map.source.copy(reinterpret_cast<char*>(bytes.data() + kSourceOffset), kCharsetNameMax);
  map.target.copy(reinterpret_cast<char*>(bytes.data() + kTargetOffset), kCharsetNameMax);
  for (size_t i = 0; i < map.table.size(); ++i) {
    // Entry 127 lands in bytes 286 and 287, the last two of the record.
    bytes[kTableOffset + 2 * i] = map.table[i][0];
    bytes[kTableOffset + 2 * i + 1] = map.table[i][1];
  }
  return bytes;
}

CharsetMap decode_charset_map(const uint8_t* bytes) {
  CharsetMap map;
  map.level = get_i16(bytes + kLevelOffset);
  map.source = get_text(bytes + kSourceOffset, kNameField);
  map.target = get_text(bytes + kTargetOffset, kNameField);
  for (size_t i = 0; i < map.table.size(); ++i)
    map.table[i] = {bytes[kTableOffset + 2 * i], bytes[kTableOffset + 2 * i + 1]};
  return map;
}

std::string charset_map_path(MapDirection direction) {
  return path_join(config().config_dir,
                   direction == MapDirection::read ? "readmaps.dat" : "writmaps.dat");
}

// The order matters for cost: misses and cached maps are settled without opening the file. A
// result of -1 leaves the current map as it was and adds no miss.
int load_charset_map(std::string_view name, int level, MapDirection direction) {
  if (is_missed(name, level, direction)) return 0;
  if (from_cache(name, level, direction)) return 1;
  const int fd = open_map_file(direction);
  if (fd < 0) return -1;
  uint8_t record[kCharsetMapBytes];
  bool found = false;
  // A short read ends the search, so an incomplete record at the end of the file is ignored.
  while (file_read(fd, record, sizeof record) == static_cast<long>(sizeof record)) {
    // Every record read passes through the current map, as the search always did: after a
    // search that finds nothing it holds the file's last record.
    state().current = decode_charset_map(record);
    if (matches(state().current, name, level, direction)) {
      into_cache(state().current, direction);
      found = true;
      break;
    }
  }
  file_close(fd);
  if (!found) remember_miss(name, level, direction);
  return found ? 1 : 0;
}

// Level 1 is tried first and wins when both exist. A name absent at both levels takes two places
// in the read miss list, and a file that cannot be opened gives 0.
int charset_level(std::string_view name) {
  if (load_charset_map(name, 1, MapDirection::read) == 1) return 1;
  if (load_charset_map(name, 2, MapDirection::read) == 1) return 2;
  return 0;
}

// The reference stays bound to the same object for the whole run, but its contents change with
// later lookups.
CharsetMap& current_charset_map() {
  return state().current;
}

bool read_charset_file(MapDirection direction, std::vector<CharsetMap>* maps) {
  const int fd = open_map_file(direction);
  if (fd < 0) return false;
  uint8_t record[kCharsetMapBytes];
  // Records are appended; whatever the vector already held stays in front.
  while (file_read(fd, record, sizeof record) == static_cast<long>(sizeof record))
    maps->push_back(decode_charset_map(record));
  file_close(fd);
  return true;
}

// Cached maps and misses are left alone, so lookups may still answer from the old file until
// charset_maps_reset().
bool write_charset_file(const std::string& path, const std::vector<CharsetMap>& maps) {
  const std::string temporary = path + ".tmp";
  const int fd =
      file_open(temporary, FileAccess::write, kFileCreate | kFileTruncate | kFileExactName);
  if (fd < 0) return false;
  // The header is not interpreted by readers; ours names the writer.
  uint8_t header[kCharsetFileHeaderBytes] = {'K', 'E', 'T', 'M', 'A', 'P', 'S'};
  bool ok = file_write(fd, header, sizeof header) == static_cast<long>(sizeof header);
  for (const CharsetMap& map : maps) {
    if (!ok) break;
    const auto bytes = encode_charset_map(map);
    ok = file_write(fd, bytes.data(), bytes.size()) == static_cast<long>(bytes.size());
  }
  ok = ok && file_commit(fd) == 0;
  // file_close comes first in the condition so that the descriptor is closed even after a failed
  // write.
  ok = file_close(fd) == 0 && ok;
  if (ok && file_rename(temporary, path) == 0) return true;
  file_delete(temporary);
  return false;
}

void charset_maps_reset() {
  // The current map and the absent flags are cleared too, so a map file created since is looked
  // for again.
  state() = MapState{};
}

}  // namespace ketlo
