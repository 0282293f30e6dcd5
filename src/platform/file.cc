#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>

#include "platform/name_cache.h"

namespace ketlo {
namespace {

int open_flags(FileAccess access, int flags) {
  int result = O_CLOEXEC;
  switch (access) {
    case FileAccess::read:
      result |= O_RDONLY;
      break;
    case FileAccess::write:
      result |= O_WRONLY;
      break;
    case FileAccess::read_write:
      result |= O_RDWR;
      break;
  }
  if (flags & kFileCreate) result |= O_CREAT;
  if (flags & kFileTruncate) result |= O_TRUNC;
  if (flags & kFileExclusive) result |= O_EXCL;
  return result;
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// resolve_name for a path known not to exist under its own spelling. Only the last component
// is looked for in its directory's (cached) listing; the directory itself is resolved the same
// way when it does not exist as spelt. A miss thus costs one stat of the directory.
std::string resolve_missing(const std::string& path) {
  if (path.size() > 1 && path.back() == '/')
    return resolve_name(path.substr(0, path.size() - 1)) + '/';
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return path;
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  std::string real_dir = dir;
  std::optional<std::string> match = find_name_nocase(dir, name);
  if (!match) {
    // The directory itself may be spelt in another case.
    real_dir = resolve_name(dir);
    if (real_dir == dir) return path;
    match = find_name_nocase(real_dir, name);
  }
  if (!match || match->empty()) return path;
  if (slash == std::string::npos) return *match;
  return (real_dir == "/" ? "" : real_dir) + '/' + *match;
}

// Runs op on the path as spelt and, when that finds nothing, on the spelling that exists: a
// file that exists as named (the usual case) costs no look-up at all.
template <typename Op>
auto on_existing(const std::string& path, Op op) {
  auto result = op(path);
  if (result >= 0 || errno != ENOENT || path.empty()) return result;
  const std::string real = resolve_missing(path);
  return real == path ? result : op(real);
}

}  // namespace

std::string resolve_name(const std::string& path) {
  if (path.empty() || exists(path)) return path;
  return resolve_missing(path);
}

int file_open(const std::string& path, FileAccess access, int flags) {
  const int mode = open_flags(access, flags);
  const auto open_as = [mode](const std::string& name) { return ::open(name.c_str(), mode, 0644); };
  if (flags & kFileExactName) return open_as(path);
  // An existing file of another case is the file meant (DOS names carry no case): before
  // creating one, look for it; otherwise only when the name as spelt is missing.
  if (flags & kFileCreate) return open_as(resolve_name(path));
  return on_existing(path, open_as);
}

int file_close(int fd) {
  return fd < 0 ? -1 : ::close(fd);
}

bool write_refused(int error) {
  return error == EACCES || error == EROFS || error == EPERM;
}

bool directory_writable(const std::string& path) {
  return ::access(resolve_name(path).c_str(), W_OK) == 0;
}

long file_read(int fd, void* buffer, size_t size) {
  size_t done = 0;
  auto* out = static_cast<char*>(buffer);
  while (done < size) {
    ssize_t got = ::read(fd, out + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<long>(done);
}

long file_write(int fd, const void* buffer, size_t size) {
  size_t done = 0;
  const auto* in = static_cast<const char*>(buffer);
  while (done < size) {
    ssize_t put = ::write(fd, in + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return -1;
    if (put == 0) {
      errno = ENOSPC;
      return -1;
    }
    done += static_cast<size_t>(put);
  }
  return static_cast<long>(done);
}

long file_read_at(int fd, int64_t offset, void* buffer, size_t size) {
  size_t done = 0;
  auto* out = static_cast<char*>(buffer);
  while (done < size) {
    ssize_t got = ::pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<long>(done);
}

long file_write_at(int fd, int64_t offset, const void* buffer, size_t size) {
  size_t done = 0;
  const auto* in = static_cast<const char*>(buffer);
  while (done < size) {
    ssize_t put = ::pwrite(fd, in + done, size - done, static_cast<off_t>(offset + done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return -1;
    if (put == 0) {
      errno = ENOSPC;
      return -1;
    }
    done += static_cast<size_t>(put);
  }
  return static_cast<long>(done);
}

int64_t file_seek(int fd, int64_t offset, int whence) {
  return ::lseek(fd, static_cast<off_t>(offset), whence);
}

int64_t file_length(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return -1;
  return st.st_size;
}

int file_truncate(int fd, int64_t length) {
  return ::ftruncate(fd, static_cast<off_t>(length));
}

int file_commit(int fd) {
#ifdef KETLO_NO_FSYNC
  // Fuzz builds write scratch files thousands of times a second; nothing there must survive a
  // crash of the machine.
  return fd >= 0 ? 0 : -1;
#else
  return ::fsync(fd);
#endif
}

namespace {

// stat of the file at path, found as file_open finds it; false when there is none.
bool stat_existing(const std::string& path, struct stat& st) {
  return on_existing(path, [&st](const std::string& name) { return ::stat(name.c_str(), &st); }) ==
         0;
}

}  // namespace

bool file_exists(const std::string& path) {
  struct stat st {};
  return stat_existing(path, st);
}

bool is_directory(const std::string& path) {
  struct stat st {};
  return stat_existing(path, st) && S_ISDIR(st.st_mode);
}

bool is_regular_file(const std::string& path) {
  struct stat st {};
  return stat_existing(path, st) && S_ISREG(st.st_mode);
}

int64_t file_size(const std::string& path) {
  struct stat st {};
  return stat_existing(path, st) ? st.st_size : -1;
}

int file_delete(const std::string& path) {
  return ::unlink(resolve_name(path).c_str());
}

int file_make_writable(const std::string& path) {
  std::string real = resolve_name(path);
  struct stat st {};
  if (::stat(real.c_str(), &st) != 0) return -1;
  if (st.st_mode & S_IWUSR) return 0;
  return ::chmod(real.c_str(), (st.st_mode & 07777) | S_IWUSR);
}

int file_rename(const std::string& from, const std::string& to) {
  return ::rename(resolve_name(from).c_str(), to.c_str());
}

int file_link(const std::string& from, const std::string& to) {
  return ::link(from.c_str(), to.c_str());
}

int make_directory(const std::string& path) {
  return ::mkdir(path.c_str(), 0755);
}

time_t file_time(const std::string& path) {
  struct stat st {};
  return stat_existing(path, st) ? st.st_mtime : -1;
}

int file_set_time(const std::string& path, time_t when) {
  struct utimbuf times {
    when, when
  };
  return ::utime(resolve_name(path).c_str(), &times);
}

int file_touch(const std::string& path) {
  std::string real = resolve_name(path);
  int fd = ::open(real.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  int result = ::futimens(fd, nullptr);
  ::close(fd);
  return result;
}

uint64_t free_space(const std::string& path) {
  struct statvfs vfs {};
  if (::statvfs(resolve_name(path).c_str(), &vfs) != 0) return 0;
  return static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

std::string path_join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

}  // namespace ketlo
