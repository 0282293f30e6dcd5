// The listing cache. A listing is valid while the directory is the same one (device and
// inode) with the same status-change time: every entry added, removed or renamed sets it, and
// unlike the modification time no program can set it back. A change made in the same clock
// tick as the reading would keep that time, so a listing read within kSettle of the
// directory's last change is not kept and the next look-up reads the directory again; two
// seconds cover the coarsest timestamps (FAT) and the kernel's coarse clock.
#include "platform/name_cache.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <cctype>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/clock.h"

namespace ketlo {
namespace {

constexpr time_t kSettle = 2;
// Beyond this many names in all listings the cache starts again, so that many large *.MSG
// directories do not pile up in memory.
constexpr size_t kMaxNames = 100000;
// Bits of the filter in front of each listing's map.
constexpr size_t kFilterBits = size_t{1} << 16;

struct Listing {
  dev_t device = 0;
  ino_t inode = 0;
  timespec changed{};
  bool trusted = false;
  std::unordered_map<std::string, std::string> by_folded;  // folded name -> real name
  // One bit per hash of the folded names, so that a name that is not there, the usual
  // look-up, is mostly told by one bit instead of a search through a map of thousands of
  // entries spread over the heap.
  std::vector<bool> filter;
};

size_t filter_bit(const std::string& folded_name) {
  return std::hash<std::string>{}(folded_name) & (kFilterBits - 1);
}

struct Cache {
  std::unordered_map<std::string, Listing> listings;
  size_t names = 0;
};

Cache& cache() {
  static Cache instance;
  return instance;
}

std::string folded(const std::string& name) {
  std::string out = name;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool same_time(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool current(const Listing& listing, const struct stat& st) {
  return listing.trusted && listing.device == st.st_dev && listing.inode == st.st_ino &&
         same_time(listing.changed, st.st_ctim);
}

// Reads dir into listing; false when it cannot be read.
bool read_listing(const std::string& dir, const struct stat& st, Listing& listing) {
  const int64_t now = wall_clock_seconds();
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  listing = Listing{};
  listing.device = st.st_dev;
  listing.inode = st.st_ino;
  listing.changed = st.st_ctim;
  listing.trusted = st.st_ctim.tv_sec + kSettle < now;
  listing.filter.assign(kFilterBits, false);
  while (dirent* entry = readdir(d)) {
    const std::string name = entry->d_name;
    std::string key = folded(name);
    listing.filter[filter_bit(key)] = true;
    listing.by_folded.emplace(std::move(key), name);  // the first of several spellings wins
  }
  closedir(d);
  return true;
}

}  // namespace

std::optional<std::string> find_name_nocase(const std::string& dir_in, const std::string& name) {
  const std::string dir = dir_in.empty() ? "." : dir_in;
  struct stat st {};
  Cache& c = cache();
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    c.listings.erase(dir);
    return std::nullopt;
  }
  Listing& listing = c.listings[dir];
  if (!current(listing, st)) {
    c.names -= listing.by_folded.size();
    if (!read_listing(dir, st, listing)) {
      c.listings.erase(dir);
      return std::nullopt;
    }
    c.names += listing.by_folded.size();
  }
  const std::string key = folded(name);
  std::string found;
  if (listing.filter[filter_bit(key)]) {
    auto match = listing.by_folded.find(key);
    if (match != listing.by_folded.end()) found = match->second;
  }
  if (c.names > kMaxNames) {
    c.listings.clear();
    c.names = 0;
  }
  return found;
}

}  // namespace ketlo
