#include "platform/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <vector>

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

// The entry of `dir` whose name equals `name` ignoring case, or empty.
std::string find_nocase(const std::string& dir, const std::string& name) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* entry = readdir(d)) {
    if (strcasecmp(entry->d_name, name.c_str()) == 0) {
      found = entry->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string resolve_name(const std::string& path) {
  if (path.empty() || exists(path)) return path;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  std::string resolved = path[0] == '/' ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part.empty()) continue;
    std::string candidate = resolved + part;
    if (!exists(candidate) && part != "." && part != "..") {
      std::string match = find_nocase(resolved.empty() ? "." : resolved, part);
      if (match.empty()) return path;
      candidate = resolved + match;
    }
    resolved = candidate;
    if (i + 1 < parts.size()) resolved += '/';
  }
  return resolved;
}

int file_open(const std::string& path, FileAccess access, int flags) {
  // An existing file of another case is the file meant (DOS names carry no case).
  const std::string real = (flags & kFileExactName) ? path : resolve_name(path);
  return ::open(real.c_str(), open_flags(access, flags), 0644);
}

int file_close(int fd) {
  return fd < 0 ? -1 : ::close(fd);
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

bool file_exists(const std::string& path) {
  return exists(resolve_name(path));
}

bool is_directory(const std::string& path) {
  struct stat st {};
  return ::stat(resolve_name(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int64_t file_size(const std::string& path) {
  struct stat st {};
  if (::stat(resolve_name(path).c_str(), &st) != 0) return -1;
  return st.st_size;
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
  if (::stat(resolve_name(path).c_str(), &st) != 0) return -1;
  return st.st_mtime;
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
