// Telling when files that another program writes have changed: the index files of message
// bases that a tosser fills while the program runs, and a semaphore file it touches.
//
// The directories are watched with inotify. Where inotify cannot serve a path (no inotify
// instance, the watch limit reached, a directory that does not exist yet, or a network file
// system, whose remote writers inotify never hears of) the path is polled instead: its size and
// modification time are compared every poll interval. take_changes() never blocks, so that the
// keyboard's idle wait can ask it between two short waits for a key.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ketlo {

class FileWatch {
 public:
  // force_poll: poll every path, as on a network file system (tests, and users whose bases
  // live where inotify cannot see).
  explicit FileWatch(int poll_interval_ms = kDefaultPollMs, bool force_poll = false);
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  static constexpr int kDefaultPollMs = 3000;

  // Reports `id` when the file at path is created, written, replaced, touched or removed. The
  // file's name is matched in any letter case, as the bases' names are.
  void watch_file(const std::string& path, int id);
  // Reports `id` when a file whose name ends with `suffix` (any case) changes inside the
  // directory; a poll sees files added or removed (the directory's time).
  void watch_directory(const std::string& path, const std::string& suffix, int id);

  // The ids whose files changed since the last call, each once, in no particular order.
  std::vector<int> take_changes();

  // True when at least one path is polled.
  bool polling() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace ketlo
