// The listing cache. Each listed directory is watched (inotify, the watch set up before the
// reading, so that no change is missed): the entries another program adds, removes or renames
// while the program runs (a tosser writes there all the time) are applied to the listing one
// by one, and the directory is never read again for them. Only a removed name that had
// another spelling besides, an overflow of the event queue, or a change the watch did not
// report (a network file system's other clients) reads it again, once.
//
// Where no watch can be had, a listing is valid while the directory is the same one (device
// and inode) with the same status-change time: every entry added, removed or renamed sets it,
// and unlike the modification time no program can set it back. A change made in the same
// clock tick as the reading would keep that time, so such a listing read within kSettle of the
// directory's last change is not kept and the next look-up reads the directory again; two
// seconds cover the coarsest timestamps (FAT) and the kernel's coarse clock.
#include "platform/name_cache.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <functional>
#include <unordered_map>
#include <unordered_set>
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

constexpr uint32_t kWatchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                    IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

struct Listing {
  dev_t device = 0;
  ino_t inode = 0;
  timespec changed{};
  bool trusted = false;
  int watch = -1;       // the inotify watch of the directory, -1 without one
  bool events = false;  // changes were applied since the status-change time was taken
  bool stale = false;   // to be read again at the next look-up
  std::unordered_map<std::string, std::string> by_folded;  // folded name -> real name
  std::unordered_set<std::string> several;  // folded names with more than one spelling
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
  std::unordered_map<int, std::string> watched;  // watch -> directory
  size_t names = 0;
  uint64_t reads = 0;
  int inotify = -2;  // -2 not tried yet, -1 not available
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

// A watched listing is current while its directory's status changed only by what the watch
// reported; an unwatched one while that time stayed and was settled.
bool current(Listing& listing, const struct stat& st) {
  if (listing.stale || listing.device != st.st_dev || listing.inode != st.st_ino) return false;
  if (same_time(listing.changed, st.st_ctim)) return listing.trusted || listing.watch >= 0;
  if (listing.watch < 0 || !listing.events) return false;
  listing.changed = st.st_ctim;
  listing.trusted = st.st_ctim.tv_sec + kSettle < wall_clock_seconds();
  listing.events = false;
  return true;
}

// A watched listing whose directory has not changed since a settled time has no change to
// wait for: the pending events (of other directories) are left for a later look-up, which
// spares a read of the watch descriptor per look-up in a quiet directory.
bool settled(const Cache& c, const std::string& dir, const struct stat& st) {
  auto found = c.listings.find(dir);
  if (found == c.listings.end()) return false;
  const Listing& listing = found->second;
  return listing.watch >= 0 && listing.trusted && !listing.stale && listing.device == st.st_dev &&
         listing.inode == st.st_ino && same_time(listing.changed, st.st_ctim);
}

void add_name(Listing& listing, const std::string& name) {
  std::string key = folded(name);
  listing.filter[filter_bit(key)] = true;
  // The first of several spellings wins.
  if (!listing.by_folded.emplace(key, name).second && listing.by_folded[key] != name)
    listing.several.insert(std::move(key));
}

void remove_name(Listing& listing, const std::string& name) {
  const std::string key = folded(name);
  auto found = listing.by_folded.find(key);
  if (listing.several.count(key)) {
    listing.stale = true;  // another spelling may remain: only a reading tells which
  } else if (found != listing.by_folded.end() && found->second == name) {
    listing.by_folded.erase(found);
  }
}

void forget_watch(Cache& c, Listing& listing) {
  if (listing.watch < 0) return;
  inotify_rm_watch(c.inotify, listing.watch);
  c.watched.erase(listing.watch);
  listing.watch = -1;
}

// Applies the changes the watches reported to their listings. The caller's errno (a failed
// open's, which the look-up follows) is kept: the last read ends with EAGAIN.
void apply_events(Cache& c) {
  if (c.inotify < 0) return;
  const int saved_errno = errno;
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(c.inotify, buffer, sizeof buffer);
    if (got <= 0) {
      errno = saved_errno;
      return;
    }
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) {
        for (auto& [dir, listing] : c.listings) listing.stale = true;
        continue;
      }
      auto dir = c.watched.find(event->wd);
      if (dir == c.watched.end()) continue;
      Listing& listing = c.listings[dir->second];
      listing.events = true;
      const size_t names = listing.by_folded.size();
      if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
        listing.stale = true;
      } else if (event->len > 0) {
        const std::string name = event->name;
        if (event->mask & (IN_CREATE | IN_MOVED_TO))
          add_name(listing, name);
        else
          remove_name(listing, name);
      }
      c.names = c.names - names + listing.by_folded.size();
    }
  }
}

// Watches dir for listing (before it is read); without inotify, or beyond its limits, the
// listing goes without.
void watch(Cache& c, const std::string& dir, Listing& listing) {
  const int saved_errno = errno;
  if (c.inotify == -2) c.inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (c.inotify >= 0) listing.watch = inotify_add_watch(c.inotify, dir.c_str(), kWatchedEvents);
  if (listing.watch >= 0) c.watched[listing.watch] = dir;
  errno = saved_errno;
}

// Reads dir into listing; false when it cannot be read.
bool read_listing(Cache& c, const std::string& dir, const struct stat& st, Listing& listing) {
  const int64_t now = wall_clock_seconds();
  forget_watch(c, listing);
  listing = Listing{};
  watch(c, dir, listing);
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  ++c.reads;
  listing.device = st.st_dev;
  listing.inode = st.st_ino;
  listing.changed = st.st_ctim;
  listing.trusted = st.st_ctim.tv_sec + kSettle < now;
  listing.filter.assign(kFilterBits, false);
  while (dirent* entry = readdir(d)) add_name(listing, entry->d_name);
  closedir(d);
  return true;
}

void forget(Cache& c, const std::string& dir) {
  auto found = c.listings.find(dir);
  if (found == c.listings.end()) return;
  c.names -= found->second.by_folded.size();
  forget_watch(c, found->second);
  c.listings.erase(found);
}

}  // namespace

std::optional<std::string> find_name_nocase(const std::string& dir_in, const std::string& name) {
  const std::string dir = dir_in.empty() ? "." : dir_in;
  struct stat st {};
  Cache& c = cache();
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    apply_events(c);
    forget(c, dir);
    return std::nullopt;
  }
  if (!settled(c, dir, st)) apply_events(c);
  Listing& listing = c.listings[dir];
  if (!current(listing, st)) {
    c.names -= listing.by_folded.size();
    if (!read_listing(c, dir, st, listing)) {
      forget(c, dir);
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
    for (auto& [path, kept] : c.listings) forget_watch(c, kept);
    c.listings.clear();
    c.names = 0;
  }
  return found;
}

uint64_t name_cache_reads() {
  return cache().reads;
}

}  // namespace ketlo
