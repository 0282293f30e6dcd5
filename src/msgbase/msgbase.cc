// Layer settings, the lock test and the dispatch of the sixteen operations.
#include "msgbase/msgbase.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#include "msgbase/format_ops.h"
#include "platform/file.h"
#include "platform/lock.h"

namespace ketlo {
namespace {

// One code serves the whole layer. The handle checks below reset it at the start of a call, so it
// has to be read before the next call into the layer.
uint16_t g_error = kErrNone;

// Indexed by error code, so the order is fixed: a failed write, code 10, finds "Error writing
// file". A new text goes at the end, at the index equal to its code.
const char* const kErrorTexts[] = {
    "No error information available",
    "Bad handle",
    "Bad file (corrupted)",
    "Out of memory",
    "Disk full",
    "File/Message doesn't exist",
    "Bad argument",
    "Still open msgs",
    "Error seeking file",
    "Error reading file",
    "Error writing file",
    "Invalid signature/id found",
    "Message board mismatch",
    "Message number mismatch",
    "Msginfo.bbs invalid",
    "Message is deleted",
    "Can't lock file",
    "Can't unlock file",
    "Can't open file",
    "Incorrect revision number",
    "Can't open Hudson base files",
};

// Checks an area handle and clears the error code; false (code 1) when it is not valid.
bool area_ok(const MsgArea* area) {
  g_error = kErrNone;
  if (area && area->signature == kAreaSignature) return true;
  g_error = kErrBadHandle;
  return false;
}

// Tests the message and then the area behind it, because the callers go on to dispatch through
// message->area. Like area_ok, it clears the error code first.
bool message_ok(const MsgHandle* message) {
  g_error = kErrNone;
  if (message && message->signature == kMsgSignature && message->area &&
      message->area->signature == kAreaSignature)
    return true;
  g_error = kErrBadHandle;
  return false;
}

// False (with `code`) for a change of an area opened for reading only.
bool changes_allowed(const MsgArea* area, uint16_t code = kErrWrite) {
  // Reads area unchecked and leaves the error code alone on success, so it has to run after
  // area_ok; the other way round, area_ok would wipe the code set here.
  if (!area->read_only) return true;
  g_error = code;
  return false;
}

// The modes that msg_open refuses in a read-only area; any other mode still opens there.
bool changes_message(int mode) {
  return mode == kMsgCreate || mode == kMsgWrite || mode == kMsgReadRewrite;
}

// Creates and locks a scratch file: whether byte-range locks work where the program lives.
bool lock_test(const std::string& directory) {
  std::string path = path_join(directory.empty() ? "." : directory, "locktest.~~~");
  int fd = file_open(path, FileAccess::read_write, kFileCreate);
  if (fd < 0) return false;
  // A byte another Ketlo holds at this moment (two starting at once) proves that locks work
  // just as well as one we get ourselves.
  bool locked = lock_byte(fd, 0) == 0 || errno == EAGAIN || errno == EACCES;
  // Closed before the delete, since some systems refuse to delete an open file; errno has already
  // been looked at by then.
  file_close(fd);
  file_delete(path);
  return locked;
}

}  // namespace

void header_free(MsgHeader& header) {
  // Assigning a fresh header resets every field at once, so the same object can be filled again
  // without leftovers from the previous message.
  header = MsgHeader{};
}

void header_copy(const MsgHeader& source, MsgHeader& destination) {
  destination = source;
}

void header_set_text(std::string& field, const char* text, size_t length, size_t max) {
  // Stops at the first NUL, at length or at max, whichever comes first, so a fixed-width field
  // that is filled to its end needs no terminator. "Ann" followed by NULs in a 36-byte field gives
  // n = 3.
  size_t n = 0;
  while (n < length && n < max && text[n] != '\0') ++n;
  field.assign(text, n);
}

MsgBaseInit& msgbase_settings() {
  // Built on the first call, so the settings exist however early another part asks for them.
  static MsgBaseInit settings;
  return settings;
}

int msgbase_open(const MsgBaseInit& init, const std::string& lock_directory, int flags_kludge,
                 const std::string& hudson_path) {
  MsgBaseInit& settings = msgbase_settings();
  // The whole struct is copied first and three members are then replaced, so whatever init holds
  // in flags_kludge, hudson_path and share_ok has no effect. A failed lock test only clears
  // share_ok; the call still returns 0.
  settings = init;
  settings.flags_kludge = flags_kludge ? 1 : 0;
  settings.hudson_path = hudson_path;  // never cut: a cut path names another directory
  settings.share_ok = lock_test(lock_directory) ? 1 : 0;
  return 0;
}

int msgbase_close() {
  return 0;
}

uint16_t msgbase_error() {
  return g_error;
}
void set_msgbase_error(uint16_t code) {
  g_error = code;
}

const char* msgbase_error_text(uint16_t code) {
  constexpr size_t count = sizeof kErrorTexts / sizeof kErrorTexts[0];
  // A code past the table gets the text of entry 0: with 21 texts, 20 is the last code that has
  // its own.
  return code < count ? kErrorTexts[code] : kErrorTexts[0];
}

MsgArea* area_open(const std::string& name, int mode, uint16_t type) {
  g_error = kErrNone;
  MsgArea* area = format_ops(type).open(name, mode, type);
  if (!area) return nullptr;
  // The signature is what area_ok looks for, so no other call accepts the area before this point.
  // When the format's open fails, nothing is stamped and its error code stays readable.
  area->signature = kAreaSignature;
  area->type = type;
  area->is_echo = (type & kAreaEchomail) ? 1 : 0;
  area->stored_header_size = 238;
  return area;
}

int area_close(MsgArea* area) {
  if (!area_ok(area)) return -1;
  // When the format cannot close, the area keeps its signature and its memory, so the handle
  // remains valid after the -1.
  if (area->op_area_close() != 0) return -1;
  area->signature = 0;
  delete area;
  return 0;
}

MsgHandle* msg_open(MsgArea* area, int mode, int32_t number) {
  // The mode is checked only after the handle, and reading modes skip the read-only test
  // altogether.
  if (!area_ok(area) || (changes_message(mode) && !changes_allowed(area))) return nullptr;
  MsgHandle* message = area->op_msg_open(mode, number);
  if (!message) return nullptr;
  message->area = area;
  message->signature = kMsgSignature;
  ++area->open_messages;
  return message;
}

int msg_close(MsgHandle* message) {
  if (!message_ok(message)) return -1;
  // Kept aside because the message is deleted before the function returns, while the format's
  // close and the counter still need the area.
  MsgArea* area = message->area;
  int result = area->op_msg_close(message);
  // A message dropped for a failed write fails with that write's code.
  if (result != 0 && message->write_failure != kErrNone) set_msgbase_error(message->write_failure);
  // The handle goes whatever the last write did: the caller cannot use it again.
  message->signature = 0;
  --area->open_messages;
  delete message;
  return result;
}

int32_t msg_read(MsgHandle* message, MsgHeader* header_out, uint32_t offset, uint32_t bytes,
                 char* text_out, uint32_t control_bytes, char* control_out) {
  if (!message_ok(message)) return -1;
  return message->area->op_msg_read(message, header_out, offset, bytes, text_out, control_bytes,
                                    control_out);
}

int msg_write(MsgHandle* message, int append, const MsgHeader* header, const char* text,
              uint32_t text_bytes, uint32_t total_bytes, uint32_t control_bytes,
              const char* control) {
  if (!message_ok(message)) return -1;
  return message->area->op_msg_write(message, append, header, text, text_bytes, total_bytes,
                                     control_bytes, control);
}

int msg_delete(MsgArea* area, uint32_t number) {
  if (!area_ok(area) || !changes_allowed(area)) return -1;
  return area->op_msg_delete(number);
}

// Works through the list in the order given and stops at the first failure. For 9, 7, 4 with 7
// failing it returns -1 and leaves deleted at 1, with 4 untouched.
int MsgArea::op_msg_delete_many(const std::vector<uint32_t>& descending, uint32_t& deleted) {
  deleted = 0;
  for (uint32_t number : descending) {
    if (op_msg_delete(number) != 0) return -1;
    ++deleted;
  }
  return 0;
}

int msg_delete_many(MsgArea* area, std::vector<uint32_t> numbers, uint32_t& deleted) {
  // Set before the checks, so a refused call also reports 0 deletions.
  deleted = 0;
  if (!area_ok(area) || !changes_allowed(area)) return -1;
  // Highest first: where numbers close up behind a delete, the lower ones stay valid.
  std::sort(numbers.begin(), numbers.end(), std::greater<>());
  // unique only drops neighbours that are equal, which the sort guarantees: 3, 7, 3 becomes 7, 3.
  // A repeated 3 would otherwise hit the message that moved up into its place.
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return area->op_msg_delete_many(numbers, deleted);
}

int area_lock(MsgArea* area) {
  if (!area_ok(area) || !changes_allowed(area, kErrCantLock)) return -1;
  // Locks do not nest: a second call succeeds without reaching the format, and no count is kept
  // for the unlocks.
  if (area->locked) return 0;
  return area->op_area_lock();
}

int area_unlock(MsgArea* area) {
  if (!area_ok(area)) return -1;
  return area->op_area_unlock();
}

int msg_set_pos(MsgHandle* message, uint32_t position) {
  if (!message_ok(message)) return -1;
  return message->area->op_msg_set_pos(message, position);
}

int32_t msg_get_pos(MsgHandle* message) {
  if (!message_ok(message)) return -1;
  return message->area->op_msg_get_pos(message);
}

uint32_t number_to_uid(MsgArea* area, uint32_t number) {
  if (!area_ok(area)) return 0;
  return area->op_number_to_uid(number);
}

uint32_t uid_to_number(MsgArea* area, uint32_t uid, int direction) {
  if (!area_ok(area)) return 0;
  return area->op_uid_to_number(uid, direction);
}

uint32_t high_water_get(MsgArea* area) {
  // 0 is also the answer for a bad handle; msgbase_error tells the two apart, as it then holds
  // kErrBadHandle.
  if (!area_ok(area)) return 0;
  return area->op_high_water_get();
}

int high_water_set(MsgArea* area, uint32_t number) {
  if (!area_ok(area) || !changes_allowed(area)) return -1;
  return area->op_high_water_set(number);
}

uint32_t msg_text_length(MsgHandle* message) {
  // The result is unsigned and cannot carry -1, so a bad handle reads as an empty text unless the
  // error code is checked.
  if (!message_ok(message)) return 0;
  return message->area->op_msg_text_length(message);
}

uint32_t msg_control_length(MsgHandle* message) {
  if (!message_ok(message)) return 0;
  return message->area->op_msg_control_length(message);
}

}  // namespace ketlo
