#include "peer_lock_util.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ketlo::testing {

int peer_lock_take(const std::string& path, int64_t offset) {
  int fd = ::open(path.c_str(), O_RDWR);
  if (fd < 0) return -1;
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = 1;
  if (::fcntl(fd, F_SETLK, &fl) == 0) return fd;
  ::close(fd);
  return -1;
}

PeerLock::PeerLock(const std::string& path, int64_t offset) {
  // Close-on-exec: a program the test starts meanwhile must not keep the release pipe open, or
  // the child would never see its end.
  int ready[2], release[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) return;
  if (::pipe2(release, O_CLOEXEC) != 0) {
    ::close(ready[0]);
    ::close(ready[1]);
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    char ok = peer_lock_take(path, offset) >= 0 ? 1 : 0;
    if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
    char byte;
    while (::read(release[0], &byte, 1) > 0) {
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  release_fd_ = release[1];
  char ok = 0;
  held_ = ::read(ready[0], &ok, 1) == 1 && ok == 1;
  ::close(ready[0]);
}

PeerLock::~PeerLock() {
  release();
}

void PeerLock::release() {
  if (release_fd_ < 0) return;
  ::close(release_fd_);  // the child sees the end of the pipe and exits, dropping the lock
  release_fd_ = -1;
  ::waitpid(pid_, nullptr, 0);
}

bool peer_lock_possible(const std::string& path, int64_t offset) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(peer_lock_take(path, offset) >= 0 ? 0 : 1);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace ketlo::testing
