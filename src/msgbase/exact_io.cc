#include "msgbase/exact_io.h"

#include <cerrno>

#include "platform/file.h"

namespace ketlo {

bool read_exact(int fd, uint64_t offset, void* buffer, size_t size, uint16_t code) {
  if (size == 0) return true;
  if (offset > INT64_MAX ||
      file_read_at(fd, static_cast<int64_t>(offset), buffer, size) != static_cast<long>(size)) {
    set_msgbase_error(code);
    return false;
  }
  return true;
}

bool write_exact(int fd, uint64_t offset, const void* buffer, size_t size, uint16_t code) {
  if (size == 0) return true;
  errno = 0;
  if (offset > INT64_MAX ||
      file_write_at(fd, static_cast<int64_t>(offset), buffer, size) != static_cast<long>(size)) {
    // A full disk is told as such, whatever the caller names for other failures.
    set_msgbase_error(errno == ENOSPC || errno == EDQUOT ? uint16_t{kErrDiskFull} : code);
    return false;
  }
  return true;
}

}  // namespace ketlo
