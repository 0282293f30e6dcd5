// Reads a whole window at a time, so that a walk through a file costs one system call per
// window rather than several per record.
#include "msgbase/read_window.h"

#include <algorithm>
#include <cstdint>

#include "platform/file.h"

namespace ketlo {

ReadWindow::ReadWindow(int fd, size_t capacity)
    : fd_(fd),
      capacity_(static_cast<size_t>(
          std::clamp<int64_t>(file_length(fd), 1, static_cast<int64_t>(capacity)))),
      buffer_(new char[capacity_]) {}

const char* ReadWindow::get(uint64_t offset, size_t length) {
  if (offset >= start_ && offset + length <= start_ + filled_)
    return buffer_.get() + (offset - start_);
  if (length > capacity_ || offset > static_cast<uint64_t>(INT64_MAX)) return nullptr;
  const long got = file_read_at(fd_, static_cast<int64_t>(offset), buffer_.get(), capacity_);
  start_ = offset;
  filled_ = got > 0 ? static_cast<size_t>(got) : 0;
  return filled_ >= length ? buffer_.get() : nullptr;
}

}  // namespace ketlo
