// A bounded window over a file, for reading records and texts front to back in large pieces:
// what is asked for is handed out of the window when it lies inside it, else the window is
// read again from there. Memory stays at the window's size however large the file is.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace ketlo {

class ReadWindow {
 public:
  // At most `capacity` bytes, and no more than the file holds when the window is made: a
  // search makes windows for every area it walks, most of them small.
  ReadWindow(int fd, size_t capacity);

  // The bytes [offset, offset + length) of the file, valid until the next call; null when the
  // file does not hold them all, a read fails, or they are longer than the window.
  const char* get(uint64_t offset, size_t length);

 private:
  int fd_;
  size_t capacity_;
  std::unique_ptr<char[]> buffer_;  // left uninitialised: only what a read filled is used
  uint64_t start_ = 0;              // file offset of buffer_[0]
  size_t filled_ = 0;               // bytes of buffer_ that hold the file
};

}  // namespace ketlo
