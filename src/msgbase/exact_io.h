// Exact reads and writes for the format units: a record, a header or a text is read or written
// whole, or the operation fails with the layer's error code set. (A short read means a damaged
// or shortened file, a short write a full disk; either way the caller gives up.)
#pragma once
#include <cstddef>
#include <cstdint>

#include "msgbase/msgbase.h"

namespace ketlo {

// Reads size bytes of fd at offset. False with msgbase_error `code` when fewer arrive, the
// read fails or the offset is beyond what a file offset can hold; nothing to read is success.
bool read_exact(int fd, uint64_t offset, void* buffer, size_t size, uint16_t code = kErrRead);
// Writes size bytes to fd at offset; false with `code` as read_exact, or with code 4 when the
// disk is full.
bool write_exact(int fd, uint64_t offset, const void* buffer, size_t size,
                 uint16_t code = kErrWrite);

}  // namespace ketlo
