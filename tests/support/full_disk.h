// A small file system that really fills up: a tmpfs of a few hundred kilobytes mounted on a
// temporary directory (which needs root), for the tests of what a write does on a full disk.
// Tests skip with a message where it cannot be mounted.
#pragma once
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace ketlo::testing {

class FullDisk {
 public:
  explicit FullDisk(size_t kilobytes = 512) {
    std::string options = "size=" + std::to_string(kilobytes) + "k";
    mounted_ = ::mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~FullDisk() {
    if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  // False where the tests may not mount (not root, no permission in the container).
  bool mounted() const { return mounted_; }
  static const char* skip_reason() { return "a small tmpfs cannot be mounted here (needs root)"; }

  const std::string& path() const { return dir_.path(); }
  std::string file(const std::string& name) const { return dir_.file(name); }

  // Takes all free space but `leave` bytes (rounded down to whole pages) with a filler file.
  void fill(size_t leave = 0) {
    int fd = ::open(file(".filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return;
    std::vector<char> block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // A last partial page may still fit.
    while (::write(fd, block.data(), 1) > 0) {
    }
    off_t size = ::lseek(fd, 0, SEEK_END);
    size_t pages = leave / 4096;
    ::ftruncate(fd, size > static_cast<off_t>(pages * 4096)
                        ? size - static_cast<off_t>(pages * 4096) - size % 4096
                        : 0);
    ::close(fd);
  }
  // Gives all space back.
  void empty() { ::unlink(file(".filler").c_str()); }

 private:
  TempDir dir_;
  bool mounted_ = false;
};

}  // namespace ketlo::testing
