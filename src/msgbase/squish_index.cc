/*
 * Resizes the index by its byte length alone, without reading a record: a count of 3 leaves 36
 * bytes.
 */
#include "msgbase/squish_index.h"

#include "msgbase/msgbase.h"
#include "msgbase/squish_records.h"
#include "platform/file.h"

namespace ketlo {

int squish_index_shorten(const std::string& path, uint32_t messages) {
  const int fd = file_open(path + ".sqi", FileAccess::read_write);
  if (fd < 0) {
    set_msgbase_error(kErrCantOpen);
    return -1;
  }
  // Widened before multiplying, so that a large count cannot wrap at 32 bits.
  const int64_t length = int64_t{messages} * int64_t{kSquishIndexRecordSize};
  const int result = file_truncate(fd, length) == 0 ? 0 : -1;
  file_close(fd);
  if (result != 0) set_msgbase_error(kErrWrite);
  return result;
}

}  // namespace ketlo
