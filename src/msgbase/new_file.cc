#include "msgbase/new_file.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/file.h"

namespace ketlo {
namespace {

std::string temporary_name(const std::string& directory) {
  static std::atomic<unsigned> counter{0};
  return directory + ".ketlo-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) +
         ".tmp";
}

}  // namespace

int create_temporary(const std::string& directory, std::string& path) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    path = temporary_name(directory);
    int fd = file_open(path, FileAccess::read_write, kFileCreate | kFileExclusive | kFileExactName);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// File systems without hard links (shares mounted from other systems) get the same rule from
// an exclusive create of the name, which the finished file then replaces.
int publish_new(const std::string& temp, const std::string& target) {
  if (file_link(temp, target) == 0) return ::unlink(temp.c_str()), 0;
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK) return -1;
  int fd = file_open(target, FileAccess::write, kFileCreate | kFileExclusive | kFileExactName);
  if (fd < 0) return -1;
  file_close(fd);
  return file_rename(temp, target);
}

int create_whole_file(const std::string& path, const void* bytes, size_t size) {
  if (file_exists(path)) return 0;
  const size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
  std::string temp;
  const int fd = create_temporary(directory, temp);
  if (fd < 0) return -1;
  const bool written = file_write(fd, bytes, size) == static_cast<long>(size);
  int error = errno;
  file_close(fd);
  int result = -1;
  if (written) {
    result = publish_new(temp, path) == 0 || errno == EEXIST ? 0 : -1;
    error = errno;
  }
  ::unlink(temp.c_str());  // left when the name was taken meanwhile or the write failed
  errno = error;
  return result;
}

}  // namespace ketlo
