// Character map files built byte by byte from their layout, as another tool would write them:
// a 12-byte header, then 288-byte records (6 bytes, level, 8 bytes, source, target, table).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ketlo::testing {

using MapTable = std::array<std::pair<uint8_t, uint8_t>, 128>;

// One record. The uninterpreted bytes hold 0xAA, so that a reader that looks at them fails.
inline std::string map_record(const std::string& source, const std::string& target, int level,
                              const MapTable& table) {
  std::string record(288, '\0');
  for (int i = 0; i < 6; ++i) record[i] = '\xAA';
  for (int i = 8; i < 16; ++i) record[i] = '\xAA';
  record[6] = static_cast<char>(level & 0xFF);
  record[7] = static_cast<char>((level >> 8) & 0xFF);
  record.replace(16, source.size(), source);
  record.replace(24, target.size(), target);
  for (size_t i = 0; i < 128; ++i) {
    record[32 + 2 * i] = static_cast<char>(table[i].first);
    record[33 + 2 * i] = static_cast<char>(table[i].second);
  }
  return record;
}

// A record whose every entry gives the one character fill.
inline std::string map_record(const std::string& source, const std::string& target, int level,
                              char fill) {
  MapTable table;
  table.fill({0, static_cast<uint8_t>(fill)});
  return map_record(source, target, level, table);
}

inline std::string map_file(const std::vector<std::string>& records) {
  std::string bytes = "MAPFILEHEAD\x1A";
  for (const std::string& record : records) bytes += record;
  return bytes;
}

}  // namespace ketlo::testing
