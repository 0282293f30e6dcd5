/*
 * Sets, clears and queries record locks one byte long, and takes a blocking flock on a whole file;
 * the set and clear calls share one helper and differ only in lock type.
 */
#include "platform/lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace ketlo {
namespace {

int set_lock(int fd, int64_t offset, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = 1;
  fl.l_pid = 0;  // required by OFD locks
  int result;
  do {
    // F_OFD_SETLK does not wait, so a conflicting lock fails at once and becomes -1; only an
    // interrupted call is repeated.
    result = ::fcntl(fd, F_OFD_SETLK, &fl);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : -1;
}

}  // namespace

int lock_byte(int fd, int64_t offset) {
  return set_lock(fd, offset, F_WRLCK);
}

int unlock_byte(int fd, int64_t offset) {
  return set_lock(fd, offset, F_UNLCK);
}

int byte_locked_elsewhere(int fd, int64_t offset) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = 1;
  fl.l_pid = 0;
  if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return -1;
  // The kernel sets l_type to F_UNLCK when the write lock could be placed, else overwrites fl with
  // a lock that conflicts.
  return fl.l_type == F_UNLCK ? 0 : 1;
}

int lock_whole_file(int fd) {
  int result;
  do {
    result = ::flock(fd, LOCK_EX);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : -1;
}

}  // namespace ketlo
