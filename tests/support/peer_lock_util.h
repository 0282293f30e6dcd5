// Locks as the other FidoNet programs take them: a classic POSIX fcntl write lock on one byte,
// held by another process. Any format's lock tests can use these.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace ketlo::testing {

// A child process that holds the write lock on the byte at offset of path until release() or
// the end of the object.
class PeerLock {
 public:
  PeerLock(const std::string& path, int64_t offset);
  ~PeerLock();
  PeerLock(const PeerLock&) = delete;
  PeerLock& operator=(const PeerLock&) = delete;

  // True when the child got the lock.
  bool held() const { return held_; }
  void release();

 private:
  pid_t pid_ = -1;
  int release_fd_ = -1;
  bool held_ = false;
};

// True when another process could take that lock right now (it is released at once).
bool peer_lock_possible(const std::string& path, int64_t offset);

// In the calling process (a child standing in for the other program): opens path and takes the
// lock without waiting. The descriptor that holds it, or -1; closing it lets the lock go.
int peer_lock_take(const std::string& path, int64_t offset);

}  // namespace ketlo::testing
