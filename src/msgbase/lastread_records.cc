// The four formats' last-read records.
#include "msgbase/lastread_records.h"

#include <cerrno>
#include <charconv>

#include "core/bytes.h"
#include "msgbase/hudson.h"
#include "msgbase/jam.h"
#include "msgbase/msgbase.h"
#include "platform/clock.h"
#include "platform/file.h"

namespace ketlo {
namespace {

// Entries sit back to back, so the user's byte offset is his entry number times this: entry 3
// occupies bytes 12 to 15.
constexpr size_t kSquishEntrySize = 4;

// Another program may have changed lastread.bbs meanwhile; a record older than this is read
// again before it is used.
constexpr uint64_t kHudsonCacheMs = 10'000;

// Holds one user's record without noting its number: while it is valid and recent,
// hudson_read_lastread answers from it whatever user.hudson_record says. A change of user
// therefore needs hudson_lastread_load or hudson_lastread_forget first.
struct HudsonCache {
  HudsonLastread record{};
  bool valid = false;
  uint64_t read_at = 0;
};

// One instance for the whole process, handed out by reference, so that load, read, write and
// forget all change the same copy. Nothing here locks it.
HudsonCache& hudson_cache() {
  static HudsonCache cache;
  return cache;
}

// The board of a Hudson area (its path is the board number), or 0 when it is not 1-200.
int board_of(const std::string& path) {
  int board = 0;
  const char* begin = path.data();
  const char* end = begin + path.size();
  // The whole path must be the number: "12" gives 12, while "12a" stops before the end and an
  // empty path is an error, so both give 0.
  auto [stop, error] = std::from_chars(begin, end, board);
  if (error != std::errc() || stop != end || board < 1 || board > kHudsonBoards) return 0;
  return board;
}

// Grows lastread.bbs with zeros so that it holds the user's record. A file (or base) that
// may only be read stays as it is: the user's record reads as nothing read.
LastreadFailure hudson_lastread_extend(int64_t size) {
  int fd = file_open(hudson_file_path(kHudsonLastreadName), FileAccess::read_write, kFileCreate);
  // Not a failure, because the caller's copy is already zeroed and serves as the record.
  if (fd < 0 && write_refused(errno)) return LastreadFailure::none;
  int64_t length = fd < 0 ? -1 : file_length(fd);
  // A file already long enough, perhaps grown by another program since the read, is left alone;
  // cutting it to size would drop the records of later users.
  const bool grown = length >= 0 && (length >= size || file_truncate(fd, size) == 0);
  if (fd >= 0) file_close(fd);
  return grown ? LastreadFailure::none : LastreadFailure::resize_error;
}

}  // namespace

uint32_t squish_read_lastread(const std::string& path, MsgArea*, const LastreadUser& user,
                              LastreadFailure&) {
  int fd = file_open(path + ".sql", FileAccess::read);
  if (fd < 0) return 0;
  uint8_t entry[kSquishEntrySize];
  const int64_t offset = int64_t{user.squish_entry} * kSquishEntrySize;
  long got = file_read_at(fd, offset, entry, sizeof entry);
  file_close(fd);
  // An entry beyond the end of the file comes back short and reads as 0, like a missing file;
  // failure is not touched in either case.
  return got == static_cast<long>(sizeof entry) ? get_u32(entry) : 0;
}

LastreadFailure squish_write_lastread(const std::string& path, MsgArea*, const LastreadUser& user,
                                      uint32_t last, uint32_t) {
  int fd = file_open(path + ".sql", FileAccess::read_write, kFileCreate);
  if (fd < 0) return LastreadFailure::cant_open;
  uint8_t entry[kSquishEntrySize];
  put_u32(entry, last);
  const int64_t offset = int64_t{user.squish_entry} * kSquishEntrySize;
  // A partial write counts as failed, and whatever the cause it is reported as disk_full.
  const bool written =
      file_write_at(fd, offset, entry, sizeof entry) == static_cast<long>(sizeof entry);
  file_close(fd);
  return written ? LastreadFailure::none : LastreadFailure::disk_full;
}

uint32_t msg_read_lastread(const std::string& path, MsgArea*, const LastreadUser& user,
                           LastreadFailure&) {
  int fd = file_open(path_join(path, user.msg_file_name), FileAccess::read);
  if (fd < 0) return 0;
  uint8_t number[2];
  long got = file_read(fd, number, sizeof number);
  file_close(fd);
  return got == static_cast<long>(sizeof number) ? get_u16(number) : 0;
}

LastreadFailure msg_write_lastread(const std::string& path, MsgArea*, const LastreadUser& user,
                                   uint32_t last, uint32_t) {
  int fd = file_open(path_join(path, user.msg_file_name), FileAccess::read_write, kFileCreate);
  if (fd < 0) return LastreadFailure::cant_open;
  uint8_t number[2];
  put_u16(number, static_cast<uint16_t>(last));
  // The cut runs only once both bytes are written, so a failed write leaves the length to the
  // write alone.
  const bool written =
      file_write_at(fd, 0, number, sizeof number) == static_cast<long>(sizeof number) &&
      file_truncate(fd, sizeof number) == 0;
  file_close(fd);
  return written ? LastreadFailure::none : LastreadFailure::disk_full;
}

uint32_t jam_read_lastread(const std::string&, MsgArea* area, const LastreadUser& user,
                           LastreadFailure& failure) {
  // The signed 64-bit result keeps a negative failure apart from the full u32 range of message
  // numbers.
  const int64_t value = jam_lastread_get(area, user.user_crc, user.jam_field);
  if (value >= 0) return static_cast<uint32_t>(value);
  // Nothing read: counting from the start shows every message as new rather than none.
  failure = LastreadFailure::read_error;
  return 0;
}

// Of the four writers only this one uses highest; the others store last alone.
LastreadFailure jam_write_lastread(const std::string&, MsgArea* area, const LastreadUser& user,
                                   uint32_t last, uint32_t highest) {
  return jam_lastread_set(area, last, highest, user.user_crc) == 0 ? LastreadFailure::none
                                                                   : LastreadFailure::update_error;
}

uint32_t hudson_read_lastread(const std::string& path, MsgArea*, const LastreadUser& user,
                              LastreadFailure& failure) {
  HudsonCache& cache = hudson_cache();
  // A copy exactly 10,000 ms old is still used. After a load that found no record valid stays
  // false, so the next read goes to the file again.
  if (!cache.valid || monotonic_ms() - cache.read_at > kHudsonCacheMs) {
    if (hudson_lastread_load(user.hudson_record, failure) != 0) return 1;
  }
  const int board = board_of(path);
  // Board 1 is element 0; a path that names no board reads as 0.
  return board ? cache.record[board - 1] : 0;
}

LastreadFailure hudson_write_lastread(const std::string& path, MsgArea*, const LastreadUser& user,
                                      uint32_t last, uint32_t) {
  const int board = board_of(path);
  LastreadFailure failure = LastreadFailure::none;
  // The board is checked first, since 0 would index before the array. The load runs even when the
  // kept copy is recent.
  if (board == 0 || hudson_lastread_load(user.hudson_record, failure) != 0)
    return LastreadFailure::update_error;
  hudson_cache().record[board - 1] = static_cast<uint16_t>(last);
  if (hudson_lastread_write(user.hudson_record, hudson_cache().record) != 0)
    return LastreadFailure::update_error;
  // Can be resize_error although the write succeeded, when the load found no record and could not
  // grow the file.
  return failure;
}

int hudson_lastread_load(uint16_t record, LastreadFailure& failure) {
  HudsonCache& cache = hudson_cache();
  // Emptied before anything can fail, so that each early return leaves valid false and no earlier
  // user's numbers behind.
  cache = HudsonCache();
  if (msgbase_settings().hudson_path.empty()) return -1;
  switch (hudson_lastread_read(record, cache.record)) {
    case HudsonRead::ok:
      break;
    case HudsonRead::missing:
      // The file must reach the end of the record, hence the + 1: record 2 at 400 bytes each needs
      // 1200 bytes. A failure to grow goes into failure, yet the load still returns 0 with a
      // record of zeros.
      failure = hudson_lastread_extend((int64_t{record} + 1) * kHudsonLastreadSize);
      return 0;
    case HudsonRead::error:
      return -1;
  }
  // Set only after a complete read; the age then counts from the end of that read.
  cache.valid = true;
  cache.read_at = monotonic_ms();
  return 0;
}

// The reference is to the shared copy itself, so a later load, write or forget changes what the
// holder sees.
const HudsonLastread& hudson_lastread_cache() {
  return hudson_cache().record;
}

void hudson_lastread_forget() {
  hudson_cache() = HudsonCache();
}

}  // namespace ketlo
