// Directory listings with DOS-style masks ("*" and "?", case-insensitive).
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace ketlo {

struct DirEntry {
  std::string name;
  bool is_directory = false;
  int64_t size = 0;
  time_t modified = 0;
};

// True when name fits the mask: "*" any run of characters, "?" exactly one, ignoring case.
// "*.*" matches every name, also names without a dot, as it does on DOS.
bool dos_mask_match(const std::string& name, const std::string& mask);

// The entries of dir (without "." and "..") whose names fit mask, sorted by name.
std::vector<DirEntry> list_directory(const std::string& dir, const std::string& mask = "*");

}  // namespace ketlo
