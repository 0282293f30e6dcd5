#include "platform/file_watch.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <strings.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <set>
#include <unordered_map>

#include "platform/clock.h"

namespace ketlo {
namespace {

// What the directory events must be to count: content written, names added, removed or
// replaced, and a touch (which changes only the times).
constexpr uint32_t kEvents =
    IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM | IN_ATTRIB;

// File systems whose other clients' writes inotify does not report. FUSE is among them: sshfs
// and most network mounts are built on it.
constexpr std::array<long, 8> kRemoteFileSystems = {NFS_SUPER_MAGIC,
                                                    SMB_SUPER_MAGIC,
                                                    0xFF534D42 /* CIFS */,
                                                    0xFE534D42 /* SMB2 */,
                                                    CODA_SUPER_MAGIC,
                                                    0x65735546 /* FUSE */,
                                                    V9FS_MAGIC,
                                                    AFS_SUPER_MAGIC};

bool on_remote_file_system(const std::string& dir) {
  struct statfs fs {};
  if (statfs(dir.c_str(), &fs) != 0) return false;
  return std::find(kRemoteFileSystems.begin(), kRemoteFileSystems.end(),
                   static_cast<long>(fs.f_type)) != kRemoteFileSystems.end();
}

std::string directory_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ends_with_nocase(const std::string& name, const std::string& suffix) {
  return name.size() >= suffix.size() &&
         strcasecmp(name.c_str() + name.size() - suffix.size(), suffix.c_str()) == 0;
}

// One interest inside a watched directory: a file's name, or every name with a suffix.
struct Interest {
  std::string name;  // empty: any name ending with suffix
  std::string suffix;
  int id;

  bool matches(const char* event_name) const {
    if (!name.empty()) return strcasecmp(name.c_str(), event_name) == 0;
    return ends_with_nocase(event_name, suffix);
  }
};

// A polled path and what it looked like at the last poll (size -1: missing).
struct Polled {
  std::string path;
  int id;
  int64_t size = -1;
  int64_t time_ns = 0;
};

void look(Polled& p, int64_t& size, int64_t& time_ns) {
  struct stat st {};
  if (stat(p.path.c_str(), &st) != 0) {
    size = -1;
    time_ns = 0;
    return;
  }
  size = st.st_size;
  time_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  // A touch of an unchanged file changes the status time only on some systems' tools; the
  // later of both times counts.
  const int64_t status_ns =
      static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  time_ns = std::max(time_ns, status_ns);
}

}  // namespace

struct FileWatch::State {
  int poll_interval_ms = 0;
  bool force_poll = false;
  int fd = -1;
  std::unordered_map<int, std::vector<Interest>> by_watch;  // inotify watch descriptor
  std::unordered_map<std::string, int> watch_of_dir;
  std::vector<Polled> polled;
  uint64_t polled_at = 0;

  // The inotify watch of dir, added on first use; -1 where the directory must be polled.
  int watch_for(const std::string& dir) {
    if (const auto it = watch_of_dir.find(dir); it != watch_of_dir.end()) return it->second;
    if (force_poll || fd < 0 || on_remote_file_system(dir)) return -1;
    const int wd = inotify_add_watch(fd, dir.c_str(), kEvents | IN_ONLYDIR);
    if (wd >= 0) watch_of_dir.emplace(dir, wd);
    return wd;
  }

  void poll_path(const std::string& path, int id) {
    Polled p{.path = path, .id = id};
    look(p, p.size, p.time_ns);
    polled.push_back(p);
  }

  void add(const std::string& dir, Interest interest, const std::string& poll_path_name) {
    const int wd = watch_for(dir);
    if (wd < 0) {
      poll_path(poll_path_name, interest.id);
      return;
    }
    by_watch[wd].push_back(std::move(interest));
  }

  void read_events(std::set<int>& changed) {
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
      const ssize_t got = read(fd, buffer, sizeof buffer);
      if (got <= 0) return;  // EAGAIN: nothing more now
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        if (event->mask & IN_Q_OVERFLOW) {  // events were lost: everything may have changed
          for (const auto& [wd, interests] : by_watch)
            for (const Interest& i : interests) changed.insert(i.id);
          continue;
        }
        const auto it = by_watch.find(event->wd);
        if (it == by_watch.end() || event->len == 0) continue;
        for (const Interest& i : it->second)
          if (i.matches(event->name)) changed.insert(i.id);
      }
    }
  }

  void poll(std::set<int>& changed) {
    if (polled.empty()) return;
    const uint64_t now = monotonic_ms();
    if (polled_at != 0 && now - polled_at < static_cast<uint64_t>(poll_interval_ms)) return;
    polled_at = now;
    for (Polled& p : polled) {
      int64_t size = 0;
      int64_t time_ns = 0;
      look(p, size, time_ns);
      if (size == p.size && time_ns == p.time_ns) continue;
      p.size = size;
      p.time_ns = time_ns;
      changed.insert(p.id);
    }
  }
};

FileWatch::FileWatch(int poll_interval_ms, bool force_poll) : state_(std::make_unique<State>()) {
  state_->poll_interval_ms = poll_interval_ms;
  state_->force_poll = force_poll;
  if (!force_poll) state_->fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
}

FileWatch::~FileWatch() {
  if (state_->fd >= 0) close(state_->fd);
}

void FileWatch::watch_file(const std::string& path, int id) {
  state_->add(directory_of(path), Interest{.name = name_of(path), .suffix = {}, .id = id}, path);
}

void FileWatch::watch_directory(const std::string& path, const std::string& suffix, int id) {
  state_->add(path, Interest{.name = {}, .suffix = suffix, .id = id}, path);
}

std::vector<int> FileWatch::take_changes() {
  std::set<int> changed;
  if (state_->fd >= 0) state_->read_events(changed);
  state_->poll(changed);
  return {changed.begin(), changed.end()};
}

bool FileWatch::polling() const {
  return !state_->polled.empty();
}

}  // namespace ketlo
