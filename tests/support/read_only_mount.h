// A base that may be read but not written, even by root: a small tmpfs (FullDisk) that the
// test fills and then mounts again read-only. Tests skip with FullDisk's reason where it
// cannot be mounted.
#pragma once
#include <sys/mount.h>

#include "full_disk.h"

namespace ketlo::testing {

class ReadOnlyMount : public FullDisk {
 public:
  // False when the file system stays writable (a file is still open for writing on it).
  bool make_read_only() const {
    return ::mount(nullptr, path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
};

}  // namespace ketlo::testing
