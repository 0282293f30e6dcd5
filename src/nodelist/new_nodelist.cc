/*
 * Picks the raw nodelist by modification time and compares it with the address index. The day
 * number only identifies a file, so after New Year a later nodelist.005 beats nodelist.362.
 */
#include "nodelist/new_nodelist.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "nodelist/fdx_format.h"
#include "platform/file.h"

namespace ketlo {
namespace {

namespace fs = std::filesystem;

// NODELIST.nnn: the day number of the issue as its extension. Nodediffs and the private
// lists have other names.
bool is_raw_nodelist(const std::string& name) {
  constexpr std::string_view kStem = "nodelist.";
  // The exact length also keeps the indexing below in range; nodelist.fdx passes here but fails
  // the digit test.
  if (name.size() != kStem.size() + 3) return false;
  for (size_t i = 0; i < kStem.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != kStem[i]) return false;
  for (size_t i = kStem.size(); i < name.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

}  // namespace

std::string newest_raw_nodelist(const std::string& dir) {
  std::string newest;
  fs::file_time_type newest_time{};
  std::error_code error;
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    if (!is_raw_nodelist(it->path().filename().string()) || !it->is_regular_file(error)) continue;
    // A failure skips just this entry, since a successful increment clears the error again.
    const fs::file_time_type time = it->last_write_time(error);
    if (error) continue;
    // The empty test admits the first file whatever its time, as the clock's epoch may lie after
    // real file times.
    if (newest.empty() || time > newest_time) {
      newest = it->path().string();
      newest_time = time;
    }
  }
  return newest;
}

std::string outdated_nodelist(const std::string& dir) {
  const std::string raw = newest_raw_nodelist(dir);
  if (raw.empty()) return {};
  const time_t index = file_time(path_join(dir, fdx::kAddressIndexName));
  // Equal times count as up to date.
  return index < 0 || file_time(raw) > index ? raw : std::string();
}

}  // namespace ketlo
