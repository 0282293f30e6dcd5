// Last-read pointers in the four formats' own files (layouts in lastread.h).
#include "message/lastread.h"

#include <cerrno>
#include <charconv>
#include <vector>

#include "config/config.h"
#include "core/area.h"
#include "core/bytes.h"
#include "core/report.h"
#include "msgbase/hudson.h"
#include "msgbase/jam.h"
#include "msgbase/msgbase.h"
#include "platform/clock.h"
#include "platform/file.h"

namespace ketlo {
namespace {

constexpr const char* kCantOpen = "Can't open lastread file!";
constexpr const char* kDiskFull = "Can't write! Disk full?";
constexpr const char* kReadError = "Error reading lastread!";
constexpr const char* kUpdateError = "Error updating lastread!";
constexpr const char* kResizeError = "Error resizing lastread file!";

// Another program may have changed lastread.bbs meanwhile; a record older than this is read
// again before it is used.
constexpr uint64_t kHudsonCacheMs = 10'000;

constexpr size_t kSquishEntrySize = 4;

struct HudsonCache {
  HudsonLastread record{};
  bool valid = false;
  uint64_t read_at = 0;
};

HudsonCache& hudson_cache() {
  static HudsonCache cache;
  return cache;
}

int plain_lock(MsgArea* area) {
  return area_lock(area) == 0 ? 0 : -1;
}

AreaLockRetry& lock_hook() {
  static AreaLockRetry hook = plain_lock;
  return hook;
}

// The board of a Hudson area (its path is the board number), or 0 when it is not 1-200.
int board_of(const AreaRecord& area) {
  int board = 0;
  const char* begin = area.path.data();
  const char* end = begin + area.path.size();
  auto [stop, error] = std::from_chars(begin, end, board);
  if (error != std::errc() || stop != end || board < 1 || board > kHudsonBoards) return 0;
  return board;
}

uint32_t jam_user_crc() {
  const std::vector<NameEntry>& names = config().names;
  return names.empty() ? jam_crc("") : names.front().jam_crc;
}

// ---- Squish.

uint32_t squish_load(const AreaRecord& area) {
  int fd = file_open(area.path + ".sql", FileAccess::read);
  if (fd < 0) return 0;
  uint8_t entry[kSquishEntrySize];
  const int64_t offset = int64_t{config().squish_lastread_offset} * kSquishEntrySize;
  long got = file_read_at(fd, offset, entry, sizeof entry);
  file_close(fd);
  return got == static_cast<long>(sizeof entry) ? get_u32(entry) : 0;
}

// A file that ends before the user's entry grows to hold it; the entries skipped read as
// zeros, and the other users' entries keep their places. The text of a failure, or null.
const char* squish_save(const AreaRecord& area, uint32_t last) {
  int fd = file_open(area.path + ".sql", FileAccess::read_write, kFileCreate);
  if (fd < 0) return kCantOpen;
  uint8_t entry[kSquishEntrySize];
  put_u32(entry, last);
  const int64_t offset = int64_t{config().squish_lastread_offset} * kSquishEntrySize;
  const bool written =
      file_write_at(fd, offset, entry, sizeof entry) == static_cast<long>(sizeof entry);
  file_close(fd);
  return written ? nullptr : kDiskFull;
}

// ---- *.MSG.

std::string msg_lastread_path(const AreaRecord& area) {
  return path_join(area.path, config().lastread_name);
}

uint32_t msg_load(const AreaRecord& area) {
  int fd = file_open(msg_lastread_path(area), FileAccess::read);
  if (fd < 0) return 0;
  uint8_t number[2];
  long got = file_read(fd, number, sizeof number);
  file_close(fd);
  return got == static_cast<long>(sizeof number) ? get_u16(number) : 0;
}

// The number is written over the old one and the file then cut behind it, so that there is
// no moment of an empty file (which a full disk could make the end result). The text of a
// failure, or null.
const char* msg_save(const AreaRecord& area, uint32_t last) {
  int fd = file_open(msg_lastread_path(area), FileAccess::read_write, kFileCreate);
  if (fd < 0) return kCantOpen;
  uint8_t number[2];
  put_u16(number, static_cast<uint16_t>(last));
  const bool written =
      file_write_at(fd, 0, number, sizeof number) == static_cast<long>(sizeof number) &&
      file_truncate(fd, sizeof number) == 0;
  file_close(fd);
  return written ? nullptr : kDiskFull;
}

// ---- JAM: the record itself is read and written by the JAM unit on the open .jlr file.

uint32_t jam_load(MsgArea* handle) {
  int64_t value =
      jam_lastread_get(handle, jam_user_crc(), option_set(opt_jam_lastread_field) ? 1 : 0);
  if (value < 0) {
    // Nothing read: counting from the start shows every message as new rather than none.
    report_box(kReadError);
    return 0;
  }
  return static_cast<uint32_t>(value);
}

void jam_save(MsgArea* handle, uint32_t last, uint32_t highest) {
  const bool was_locked = handle && handle->locked;
  if (!was_locked && lock_hook()(handle) != 0) {
    report_box(kUpdateError);
    return;
  }
  if (jam_lastread_set(handle, last, highest, jam_user_crc()) != 0) report_box(kUpdateError);
  if (!was_locked) area_unlock(handle);
}

// ---- Hudson.

uint32_t hudson_load(const AreaRecord& area) {
  HudsonCache& cache = hudson_cache();
  if (!cache.valid || monotonic_ms() - cache.read_at > kHudsonCacheMs) {
    if (hudson_lastread_load() != 0) return 1;
  }
  int board = board_of(area);
  return board ? cache.record[board - 1] : 0;
}

// The record is read again right before it changes, so that entries of other boards that
// another program wrote meanwhile survive. When it cannot be read nothing is written: a
// record of zeros would wipe the user's other boards.
void hudson_save(const AreaRecord& area, uint32_t last) {
  int board = board_of(area);
  if (board == 0 || hudson_lastread_load() != 0) {
    report_box(kUpdateError);
    return;
  }
  hudson_cache().record[board - 1] = static_cast<uint16_t>(last);
  if (hudson_lastread_store() != 0) report_box(kUpdateError);
}

// Grows lastread.bbs with zeros so that it holds the user's record. A file (or base) that
// may only be read stays as it is: the user's record reads as nothing read.
void hudson_lastread_extend(int64_t size) {
  int fd = file_open(hudson_file_path(kHudsonLastreadName), FileAccess::read_write, kFileCreate);
  if (fd < 0 && write_refused(errno)) return;
  int64_t length = fd < 0 ? -1 : file_length(fd);
  if (length < 0 || (length < size && file_truncate(fd, size) != 0)) report_box(kResizeError);
  if (fd >= 0) file_close(fd);
}

}  // namespace

void lastread_reset() {
  hudson_cache() = HudsonCache();
  lock_hook() = plain_lock;
}

void set_lastread_lock(AreaLockRetry lock) {
  lock_hook() = lock ? lock : plain_lock;
}

uint32_t lastread_load(const AreaRecord& area, MsgArea* handle) {
  switch (area_format(area.base_type)) {
    case AreaFormat::squish:
      return squish_load(area);
    case AreaFormat::msg:
      return msg_load(area);
    case AreaFormat::jam:
      return jam_load(handle);
    case AreaFormat::hudson:
      return hudson_load(area);
  }
  return 0;
}

void lastread_save(const AreaRecord& area, uint32_t last, uint32_t highest, MsgArea* handle) {
  // In a base opened for reading only the pointers of JAM and Hudson, kept in files of the
  // base, stay as they are; the files of their own that Squish and *.MSG keep may still take
  // them, and are tried without a word when they do not.
  const bool quiet = handle && handle->read_only;
  const char* failure = nullptr;
  switch (area_format(area.base_type)) {
    case AreaFormat::squish:
      failure = squish_save(area, last);
      break;
    case AreaFormat::msg:
      failure = msg_save(area, last);
      break;
    case AreaFormat::jam:
      if (!quiet) jam_save(handle, last, highest);
      return;
    case AreaFormat::hudson:
      if (!quiet) hudson_save(area, last);
      return;
  }
  if (failure && !quiet) report_box(failure);
}

int32_t lastread_position(MsgArea* handle, uint32_t uid, int scan_mode) {
  const auto first = static_cast<int32_t>(uid_to_number(handle, 1, kUidAtLeast));
  if (scan_mode == kLastreadForCounting) {
    if (uid == 0) return first - 1;
    if (uint32_t own = uid_to_number(handle, uid, kUidExact)) return static_cast<int32_t>(own);
    if (uint32_t above = uid_to_number(handle, uid, kUidAtLeast))
      return static_cast<int32_t>(above) - 1;
    return static_cast<int32_t>(uid_to_number(handle, uid, kUidAtMost));
  }
  if (uid == 0) uid = 1;
  uint32_t number = uid_to_number(handle, uid, kUidAtLeast);
  if (number == 0) number = uid_to_number(handle, uid, kUidAtMost);
  const int32_t position = number ? static_cast<int32_t>(number) : first;
  return position < 1 ? 1 : position;
}

int hudson_lastread_load() {
  HudsonCache& cache = hudson_cache();
  cache = HudsonCache();
  if (msgbase_settings().hudson_path.empty()) return -1;
  const uint16_t slot = config().hudson_lastread_offset;
  switch (hudson_lastread_read(slot, cache.record)) {
    case HudsonRead::ok:
      break;
    case HudsonRead::missing:
      hudson_lastread_extend((int64_t{slot} + 1) * kHudsonLastreadSize);
      return 0;
    case HudsonRead::error:
      return -1;
  }
  cache.valid = true;
  cache.read_at = monotonic_ms();
  return 0;
}

int hudson_lastread_store() {
  return hudson_lastread_write(config().hudson_lastread_offset, hudson_cache().record);
}

const HudsonLastread& hudson_lastread_cache() {
  return hudson_cache().record;
}

}  // namespace ketlo
