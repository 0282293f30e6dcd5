// Reads a whole window at a time, so that a walk through a file costs one system call per
// window rather than several per record.
#include "msgbase/read_window.h"

#include <cstdint>

#include "platform/file.h"

namespace ketlo {

const char* ReadWindow::get(uint64_t offset, size_t length) {
  if (offset >= start_ && offset + length <= start_ + filled_)
    return buffer_.data() + (offset - start_);
  if (length > buffer_.size() || offset > static_cast<uint64_t>(INT64_MAX)) return nullptr;
  const long got = file_read_at(fd_, static_cast<int64_t>(offset), buffer_.data(), buffer_.size());
  start_ = offset;
  filled_ = got > 0 ? static_cast<size_t>(got) : 0;
  return filled_ >= length ? buffer_.data() : nullptr;
}

}  // namespace ketlo
