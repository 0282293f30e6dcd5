// Last-read pointers: the user's place in each format's file, and the boxes that say why one
// could not be read or stored.
#include "message/lastread.h"

#include <vector>

#include "config/config.h"
#include "core/area.h"
#include "core/report.h"
#include "msgbase/addressee_keys.h"
#include "msgbase/format_ops.h"
#include "msgbase/lastread_records.h"
#include "msgbase/msgbase.h"

namespace ketlo {
namespace {

int plain_lock(MsgArea* area) {
  return area_lock(area) == 0 ? 0 : -1;
}

AreaLockRetry& lock_hook() {
  static AreaLockRetry hook = plain_lock;
  return hook;
}

uint32_t jam_user_crc() {
  const std::vector<NameEntry>& names = config().names;
  return names.empty() ? jam_crc("") : names.front().jam_crc;
}

LastreadUser lastread_user() {
  const Config& c = config();
  return LastreadUser{.squish_entry = c.squish_lastread_offset,
                      .msg_file_name = c.lastread_name,
                      .user_crc = jam_user_crc(),
                      .jam_field = option_set(opt_jam_lastread_field) ? 1 : 0,
                      .hudson_record = c.hudson_lastread_offset};
}

void report_failure(LastreadFailure failure) {
  if (failure != LastreadFailure::none) report_box(lastread_failure_text(failure));
}

// The format's write, under the area's lock where the record is shared that way.
LastreadFailure write_pointer(const FormatOps& format, const AreaRecord& area, MsgArea* handle,
                              uint32_t last, uint32_t highest) {
  const LastreadUser user = lastread_user();
  const bool lock = format.lastread_locked && !(handle && handle->locked);
  if (lock && lock_hook()(handle) != 0) return LastreadFailure::update_error;
  const LastreadFailure failure = format.lastread_write(area.path, handle, user, last, highest);
  if (lock) area_unlock(handle);
  return failure;
}

}  // namespace

const char* lastread_failure_text(LastreadFailure failure) {
  switch (failure) {
    case LastreadFailure::none:
      return "";
    case LastreadFailure::cant_open:
      return "Can't open lastread file!";
    case LastreadFailure::disk_full:
      return "Can't write! Disk full?";
    case LastreadFailure::read_error:
      return "Error reading lastread!";
    case LastreadFailure::update_error:
      return "Error updating lastread!";
    case LastreadFailure::resize_error:
      return "Error resizing lastread file!";
  }
  return "";
}

void lastread_reset() {
  hudson_lastread_forget();
  lock_hook() = plain_lock;
}

void set_lastread_lock(AreaLockRetry lock) {
  lock_hook() = lock ? lock : plain_lock;
}

uint32_t lastread_load(const AreaRecord& area, MsgArea* handle) {
  LastreadFailure failure = LastreadFailure::none;
  const uint32_t last =
      format_ops(area.base_type).lastread_read(area.path, handle, lastread_user(), failure);
  report_failure(failure);
  return last;
}

void lastread_save(const AreaRecord& area, uint32_t last, uint32_t highest, MsgArea* handle) {
  // In a base opened for reading only the pointers kept in files of the base stay as they are;
  // the files of its own that the program keeps beside a base may still take them, and are
  // tried without a word when they do not.
  const bool read_only = handle && handle->read_only;
  const FormatOps& format = format_ops(area.base_type);
  if (read_only && format.lastread_in_base) return;
  const LastreadFailure failure = write_pointer(format, area, handle, last, highest);
  if (!read_only) report_failure(failure);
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

}  // namespace ketlo
