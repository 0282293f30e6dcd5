// The Hudson message base format: the shared five files, the board areas with their sixteen
// operations, the lock on byte 407 of msginfo.bbs and the export lists.
//
// Text positions. A message's text lies in consecutive 256-byte records, each a length byte
// and 255 data bytes; every record but the last is full. Offsets and lengths of the text
// (msg_read, msg_text_length, cur_pos) count file bytes from the first data byte of the first
// record, so the length bytes of later records count too; reading drops them. A read of n
// bytes therefore delivers n minus the record boundaries it crossed.
#include "msgbase/hudson.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/bytes.h"
#include "msgbase/control.h"
#include "msgbase/dates.h"
#include "msgbase/exact_io.h"
#include "msgbase/formats.h"
#include "msgbase/msgbase.h"
#include "msgbase/new_file.h"
#include "msgbase/rewrite_bytes.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/lock.h"

namespace ketlo {
namespace {

enum BaseFile { kInfoFile, kIndexFile, kToIndexFile, kHeaderFile, kTextFile, kBaseFiles };
constexpr const char* kBaseFileNames[kBaseFiles] = {
    kHudsonInfoName, kHudsonIndexName, kHudsonToIndexName, kHudsonHeaderName, kHudsonTextName};

constexpr int kLockTries = 12;
// A refused lock is retried for one second at a time; within that second the byte is tried
// again every few milliseconds, so that a writer gets it as soon as its holder lets go.
constexpr int kLockWaitMs = 1000;
constexpr int kLockPollMs = 20;

// The kludges of a message, in text form, take at most this many bytes; the control string
// kept in a handle at most one less (it ends with a NUL when delivered).
constexpr size_t kControlMax = 2048;
// Records read from the start of a text for its kludges and from its end for its tail.
constexpr uint32_t kKludgeRecords = 8;
constexpr uint32_t kTailRecords = 16;
// A tail shorter than this cannot hold a SEEN-BY, PATH or Via line.
constexpr size_t kTailMinimum = 5;
// Record numbers are 16-bit fields (start record in msghdr.bbs, export lists).
constexpr uint32_t kMaxRecords = 0x10000;
// Message attributes that FLAGS carries in net-like areas: the header has no room for them.
constexpr uint32_t kHudsonFlagsAttr = 0x03FC0A00;
constexpr uint32_t kHudsonFlagsAttr2 = 0x0FE0;

// ---- The base: one for every Hudson area of the program.

struct HudsonBase {
  std::string directory;
  std::array<int, kBaseFiles> fd{-1, -1, -1, -1, -1};
  int users = 0;  // open Hudson areas
  HudsonInfo info;
  int lock_count = 0;
  bool read_only = false;  // the files could be opened for reading only
};

HudsonBase& base() {
  static HudsonBase instance;
  return instance;
}

int fd_of(BaseFile file) {
  return base().fd[file];
}

void close_base_files() {
  for (int& fd : base().fd) {
    file_close(fd);
    fd = -1;
  }
}

// Reads exactly size bytes at offset; false with code 9 otherwise (code 10 for writes).
bool read_at(BaseFile file, uint64_t offset, void* buffer, size_t size) {
  return read_exact(fd_of(file), offset, buffer, size);
}

bool write_at(BaseFile file, uint64_t offset, const void* buffer, size_t size) {
  return write_exact(fd_of(file), offset, buffer, size);
}

uint64_t file_size_of(BaseFile file) {
  int64_t length = file_length(fd_of(file));
  return length < 0 ? 0 : static_cast<uint64_t>(length);
}

// Records in a file, a partial one at its end included: a new record goes behind all of
// them, so that it never lands on an entry of a base whose files disagree (or that another
// writer is extending).
uint64_t records_in(BaseFile file, size_t record_size) {
  return (file_size_of(file) + record_size - 1) / record_size;
}

bool read_info() {
  uint8_t raw[kHudsonInfoSize];
  if (!read_at(kInfoFile, 0, raw, sizeof raw)) return false;
  base().info = hudson_info_decode(raw);
  return true;
}

bool write_info() {
  uint8_t raw[kHudsonInfoSize];
  hudson_info_encode(base().info, raw);
  return write_at(kInfoFile, 0, raw, sizeof raw);
}

// Opens the five files with `access` (for writing, missing ones are created); false with the
// errno of the open that failed in open_error, and nothing left open.
bool open_base_files(FileAccess access, int& open_error) {
  HudsonBase& b = base();
  const int flags = access == FileAccess::read ? kFileOpenExisting : kFileCreate;
  for (int i = 0; i < kBaseFiles; ++i) {
    b.fd[i] = file_open(path_join(b.directory, kBaseFileNames[i]), access, flags);
    if (b.fd[i] < 0) {
      open_error = errno;
      close_base_files();
      return false;
    }
  }
  return true;
}

// A new base, made so that another program creating it at the same time meets either no base
// or a whole one: the four other files first (empty, or as the other creator has them), then
// msginfo.bbs, whole with its 406 zero bytes, under its name in one step. Nothing is made where
// msginfo.bbs exists; a failure here leaves the open to report.
void create_missing_base(const std::string& directory) {
  const std::string info = path_join(directory, kHudsonInfoName);
  if (file_exists(info)) return;
  for (int i = 0; i < kBaseFiles; ++i)
    if (i != kInfoFile)
      file_close(
          file_open(path_join(directory, kBaseFileNames[i]), FileAccess::read_write, kFileCreate));
  const uint8_t zero[kHudsonInfoSize] = {};
  create_whole_file(info, zero, sizeof zero);
}

// Opens the five files for the first Hudson area (creating missing ones); later areas share
// them. A base there to be read but not to be written is opened for reading only (read_only)
// and never created instead. False with code 18, and nothing left open, when one cannot be
// opened.
bool base_acquire() {
  HudsonBase& b = base();
  if (b.users > 0) {
    ++b.users;
    return true;
  }
  b.directory = msgbase_settings().hudson_path;
  create_missing_base(b.directory);
  int refused = 0;
  b.read_only = !open_base_files(FileAccess::read_write, refused);
  if (b.read_only && !(write_refused(refused) && open_base_files(FileAccess::read, refused))) {
    set_msgbase_error(kErrCantOpen);
    return false;
  }
  if (!b.read_only && file_size_of(kInfoFile) == 0) {
    const uint8_t zero[kHudsonInfoSize] = {};
    if (!write_at(kInfoFile, 0, zero, sizeof zero)) {
      close_base_files();
      set_msgbase_error(kErrCantOpen);
      return false;
    }
  }
  b.users = 1;
  b.lock_count = 0;
  return true;
}

void base_release() {
  HudsonBase& b = base();
  if (b.users > 0 && --b.users == 0) close_base_files();
}

bool base_locked_elsewhere() {
  return msgbase_settings().share_ok == 1 &&
         byte_locked_elsewhere(fd_of(kInfoFile), kHudsonLockOffset) == 1;
}

std::string signal_path() {
  return path_join(base().directory, kHudsonUnlockSignalName);
}

// One second of waiting for the lock byte, trying it again every few milliseconds.
bool wait_for_lock_byte(int fd) {
  uint64_t end = monotonic_ms() + kLockWaitMs;
  do {
    sleep_ms(kLockPollMs);
    if (lock_byte(fd, kHudsonLockOffset) == 0) return true;
  } while (monotonic_ms() < end);
  return false;
}

// Takes byte 407 of msginfo.bbs. A holder is asked to let go through the signal file; the
// lock is tried again for 12 seconds. False with code 16 when it stays refused; the signal
// file is then removed, as nobody waits any more.
bool take_lock_byte() {
  int fd = fd_of(kInfoFile);
  if (lock_byte(fd, kHudsonLockOffset) == 0) return true;
  set_msgbase_error(kErrCantLock);
  if (touch_file(signal_path()) != 0) return false;
  for (int attempt = 0; attempt < kLockTries; ++attempt)
    if (wait_for_lock_byte(fd)) return true;
  file_delete(signal_path());
  set_msgbase_error(kErrCantLock);
  return false;
}

// msgidx.bbs whole. Header record numbers are 16-bit: entries beyond them name nothing, however
// long a damaged (or sparse) file is.
bool read_index_records(std::vector<HudsonIndex>& out) {
  const uint64_t records =
      std::min<uint64_t>(file_size_of(kIndexFile) / kHudsonIndexSize, kMaxRecords);
  std::vector<uint8_t> raw(records * kHudsonIndexSize);
  if (!raw.empty() && !read_at(kIndexFile, 0, raw.data(), raw.size())) return false;
  out.clear();
  out.reserve(records);
  for (uint64_t i = 0; i < records; ++i)
    out.push_back(hudson_index_decode(&raw[i * kHudsonIndexSize]));
  return true;
}

// A writer killed between its index entries and msginfo.bbs leaves counts that differ from
// the index, and a highest number below a number in use. Under the lock nobody else is
// writing: the counts of every board with messages are taken from the index, the total is
// their sum, and the highest number is at least every number there. A board counted 0 stays
// empty, whatever the index holds for it. Written back at the last unlock.
bool mend_counts() {
  std::vector<HudsonIndex> index;
  if (!read_index_records(index)) return false;
  HudsonInfo& info = base().info;
  std::array<uint32_t, kHudsonBoards> found{};
  for (const HudsonIndex& entry : index) {
    if (entry.deleted() || entry.board < 1 || entry.board > kHudsonBoards) continue;
    ++found[entry.board - 1];
    info.high = std::max(info.high, entry.number);
  }
  uint32_t total = 0;
  for (int board = 0; board < kHudsonBoards; ++board) {
    if (info.boards[board] != 0) info.boards[board] = static_cast<uint16_t>(found[board]);
    total += info.boards[board];
  }
  info.total = static_cast<uint16_t>(std::min<uint32_t>(total, UINT16_MAX));
  return true;
}

// The first lock of the program takes the byte and reads the counts (mended from the index);
// later ones only count.
bool base_lock() {
  HudsonBase& b = base();
  if (b.lock_count == 0) {
    bool share = msgbase_settings().share_ok == 1;
    if (share && !take_lock_byte()) return false;
    if (!read_info() || !mend_counts()) {
      if (share) unlock_byte(fd_of(kInfoFile), kHudsonLockOffset);
      return false;
    }
  }
  ++b.lock_count;
  return true;
}

// The last unlock writes the counts back, commits the files and lets the byte go. The lock
// is given up even when a write fails, so that other programs are not blocked for good.
bool base_unlock() {
  HudsonBase& b = base();
  if (b.lock_count == 0) return true;
  bool ok = true;
  if (b.lock_count == 1) {
    ok = write_info();
    for (int fd : b.fd) file_commit(fd);
    if (msgbase_settings().share_ok == 1) {
      if (unlock_byte(fd_of(kInfoFile), kHudsonLockOffset) != 0) {
        set_msgbase_error(kErrCantUnlock);
        ok = false;
      }
      file_delete(signal_path());
    }
  }
  --b.lock_count;
  return ok;
}

uint16_t& board_count(int board) {
  return base().info.boards[board - 1];
}

void count_added(int board) {
  HudsonInfo& info = base().info;
  ++info.total;
  ++board_count(board);
}

void count_removed(int board) {
  HudsonInfo& info = base().info;
  if (info.total > 0) --info.total;
  if (board_count(board) > 0) --board_count(board);
}

// ---- Conversions between the header record and MsgHeader.

// "mm-dd-yy" and "hh:mm" as seconds; years below 80 are 2000 and later. 0 when either text
// is missing or not a date.
uint32_t date_from_texts(const std::string& date, const std::string& time) {
  int month = 0, day = 0, year = 0, hour = 0, minute = 0;
  if (std::sscanf(date.c_str(), "%d-%d-%d", &month, &day, &year) != 3) return 0;
  if (std::sscanf(time.c_str(), "%d:%d", &hour, &minute) != 2) return 0;
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 0 || year > 99 || hour < 0 ||
      hour > 23 || minute < 0 || minute > 59)
    return 0;
  TimeFields fields;
  fields.years = year < 80 ? year + 100 : year;
  fields.month = month - 1;
  fields.day = day;
  fields.hour = hour;
  fields.minute = minute;
  return time_from_fields(fields);
}

uint16_t attr_word(const HudsonHeader& record) {
  return static_cast<uint16_t>(record.msg_attr | (record.net_attr << 8));
}

void header_from_record(const HudsonHeader& record, uint16_t area_type, MsgHeader& header) {
  header_set_text(header.from, record.from.data(), record.from.size(), kHudsonNameWidth);
  header_set_text(header.to, record.to.data(), record.to.size(), kHudsonNameWidth);
  header_set_text(header.subject, record.subject.data(), record.subject.size(),
                  kHudsonSubjectWidth);
  header.orig = {record.orig_zone, record.orig_net, record.orig_node, 0};
  header.dest = {record.dest_zone, record.dest_net, record.dest_node, 0};
  header.reply_to = record.reply_to;
  header.replies[0] = record.see_also;
  header.msg_number = record.number;
  header.area_type = area_type;
  header.attr = hudson_attr_to_header(attr_word(record));
  // A local message that no longer waits to be moved out has been sent by the tosser.
  bool unmoved = record.msg_attr & (kHudsonNetUnmoved | kHudsonEchoUnmoved);
  if ((header.attr & kAttrLocal) && !unmoved && !(area_type & kAreaLocal)) header.attr |= kAttrSent;
  if (!record.post_date.empty() && !record.post_time.empty())
    header.date_written = date_from_texts(record.post_date, record.post_time);
}

HudsonHeader record_from_header(const MsgHeader& header, uint16_t number, int board,
                                uint16_t area_type) {
  HudsonHeader record;
  record.number = number;
  record.reply_to = static_cast<uint16_t>(header.reply_to);
  record.see_also = static_cast<uint16_t>(header.replies[0]);
  record.dest_net = header.dest.net;
  record.dest_node = header.dest.node;
  record.orig_net = header.orig.net;
  record.orig_node = header.orig.node;
  record.dest_zone = static_cast<uint8_t>(header.dest.zone);
  record.orig_zone = static_cast<uint8_t>(header.orig.zone);
  record.board = static_cast<uint8_t>(board);
  record.to = header.to.substr(0, kHudsonNameWidth);
  record.from = header.from.substr(0, kHudsonNameWidth);
  record.subject = subject_for_writing(header, kHudsonSubjectWidth);
  uint16_t word = hudson_attr_from_header(header.attr);
  if (!(header.attr & kAttrSent) && (header.attr & kAttrLocal)) {
    if (area_is_echo_like(area_type))
      word |= kHudsonEchoUnmoved;
    else if (area_is_net_like(area_type))
      word |= kHudsonNetUnmoved;
  }
  if (area_is_net_like(area_type)) word |= kHudsonNetmail;
  record.msg_attr = static_cast<uint8_t>(word);
  record.net_attr = static_cast<uint8_t>(word >> 8);
  record.post_date = hudson_date_text(header.date_written);
  record.post_time = hudson_time_text(header.date_written);
  return record;
}

// ---- Text records.

// File bytes from the first data byte of a message to its data byte `index`.
uint64_t data_to_file(uint64_t index) {
  return index + index / kHudsonTextRecordData;
}

// The data of `count` records in raw (the records `first`.. of a message of `total_records`),
// the last record of the message only up to its length byte.
std::string join_records(const uint8_t* raw, uint32_t first, uint32_t count,
                         uint32_t total_records) {
  std::string data;
  data.reserve(count * kHudsonTextRecordData);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* record = raw + i * kHudsonTextRecordSize;
    size_t length = first + i + 1 == total_records
                        ? std::min<size_t>(record[0], kHudsonTextRecordData)
                        : kHudsonTextRecordData;
    data.append(reinterpret_cast<const char*>(record + 1), length);
  }
  return data;
}

// ---- Handles.

struct BoardEntry {
  uint16_t number;  // Hudson message number
  uint32_t record;  // header record number
};

class HudsonMessage : public MsgHandle {
 public:
  int mode = kMsgRead;
  uint16_t number = 0;
  uint32_t header_record = 0;
  uint32_t start_record = 0;
  uint32_t record_count = 0;
  uint32_t records_written = 0;
  uint8_t last_length = 0;   // length byte of the last record written
  uint32_t text_offset = 0;  // file bytes of the leading kludges
  uint32_t text_length = 0;
  std::string control;
  MsgHeader header;
  std::string trailing;  // SEEN-BY/PATH/Via lines to append at close
  bool created = false;  // a new message (not a replacement)
  bool written = false;  // mode 0: msg_write built the header and began the text
  // Mode 0: the header record and addressee entry, stored by msg_close behind the text.
  std::array<uint8_t, kHudsonHeaderSize> header_raw{};
  std::array<uint8_t, kHudsonToIndexSize> to_index_raw{};
  bool own_lock = false;  // msg_open locked the area for this message
};

class HudsonArea : public MsgArea {
 public:
  HudsonArea(int board, uint16_t area_type) : board_(board) { type = area_type; }

  int board() const { return board_; }
  int build_list(bool writer_at_work = false);

  int op_area_close() override;
  MsgHandle* op_msg_open(int mode, int32_t number) override;
  int op_msg_close(MsgHandle* message) override;
  int32_t op_msg_read(MsgHandle* message, MsgHeader* header_out, uint32_t offset, uint32_t bytes,
                      char* text_out, uint32_t control_bytes, char* control_out) override;
  int op_msg_write(MsgHandle* message, int append, const MsgHeader* header, const char* text,
                   uint32_t text_bytes, uint32_t total_bytes, uint32_t control_bytes,
                   const char* control) override;
  int op_msg_delete(uint32_t number) override;
  int op_area_lock() override;
  int op_area_unlock() override;
  uint32_t op_number_to_uid(uint32_t number) override;
  uint32_t op_uid_to_number(uint32_t uid, int direction) override;
  uint32_t op_high_water_get() override { return high_water; }
  int op_high_water_set(uint32_t number) override {
    high_water = number;
    return 0;
  }
  uint32_t op_msg_text_length(MsgHandle* message) override {
    return static_cast<HudsonMessage*>(message)->text_length;
  }
  uint32_t op_msg_control_length(MsgHandle* message) override {
    return static_cast<uint32_t>(static_cast<HudsonMessage*>(message)->control.size() + 1);
  }

 private:
  void set_count() { num_msg = high_msg = static_cast<uint32_t>(list_.size()); }
  bool lock_for(HudsonMessage& message);
  bool keep_untouched_fields(const HudsonMessage& message, const HudsonHeader& record,
                             uint8_t* raw);
  int release_own_lock(int result);
  MsgHandle* open_new(int32_t replaced);
  MsgHandle* open_existing(int mode, uint32_t number);
  bool read_record(uint32_t number, HudsonHeader& record, uint8_t* raw);
  bool load_text(HudsonMessage& message);
  bool append_records(HudsonMessage& message, const char* data, size_t size);
  bool write_export(const HudsonMessage& message);
  bool publish(HudsonMessage& message);
  void withdraw(const HudsonMessage& message);
  int delete_locked(uint32_t number);

  int board_;
  std::vector<BoardEntry> list_;
};

// The board's messages from msgidx.bbs, in file order. A board counted 0 in msginfo.bbs is
// empty. While another program holds the base lock its index may run ahead of the counts it
// has not written back yet: the board then shows the messages that the counts announce.
// Otherwise the index holds every message whole (its entry is written last): one that the
// count misses is what a writer killed before msginfo.bbs left, and is shown.
int HudsonArea::build_list(bool writer_at_work) {
  std::vector<BoardEntry> list;
  uint16_t count = board_count(board_);
  std::vector<HudsonIndex> index;
  if (count > 0 && !read_index_records(index)) return -1;
  for (uint32_t i = 0; i < index.size(); ++i) {
    if (index[i].board != board_ || index[i].deleted()) continue;
    if (writer_at_work && list.size() == count) break;
    list.push_back({index[i].number, i});
  }
  list_ = std::move(list);
  set_count();
  if (cur_msg > high_msg) cur_msg = high_msg;
  return 0;
}

int HudsonArea::op_area_close() {
  // The handles point at this area; freeing it under them would leave them dangling.
  if (open_messages > 0) {
    set_msgbase_error(kErrStillOpen);
    return -1;
  }
  if (locked && op_area_unlock() != 0) return -1;
  base_release();
  return 0;
}

int HudsonArea::op_area_lock() {
  if (!base_lock()) return -1;
  locked = 1;
  if (build_list() == 0) return 0;
  uint16_t code = msgbase_error();
  locked = 0;
  base_unlock();
  set_msgbase_error(code);
  return -1;
}

int HudsonArea::op_area_unlock() {
  if (!locked) {
    set_msgbase_error(kErrCantUnlock);
    return -1;
  }
  locked = 0;
  return base_unlock() ? 0 : -1;
}

// Messages are written under the lock even when the caller took none: the new number, the
// record positions and the counts must not be shared with another writer of the base.
bool HudsonArea::lock_for(HudsonMessage& message) {
  if (locked) return true;
  if (op_area_lock() != 0) return false;
  message.own_lock = true;
  return true;
}

MsgHandle* HudsonArea::op_msg_open(int mode, int32_t number) {
  if (mode < kMsgCreate || mode > kMsgHeaderOnly || mode == kMsgWrite) {
    set_msgbase_error(kErrBadArgument);
    return nullptr;
  }
  int64_t wanted = number;
  if (number == kMsgCurrent) wanted = cur_msg;
  if (number == kMsgPrevious) wanted = static_cast<int64_t>(cur_msg) - 1;
  if (number == kMsgNext) wanted = static_cast<int64_t>(cur_msg) + 1;
  if (mode == kMsgCreate && wanted == 0) return open_new(0);
  if (wanted < 1 || wanted > high_msg) {
    set_msgbase_error(kErrNoMessage);
    return nullptr;
  }
  if (mode == kMsgCreate) return open_new(static_cast<int32_t>(wanted));
  return open_existing(mode, static_cast<uint32_t>(wanted));
}

// A new message (replaced 0) or the replacement of message `replaced`: its text goes anew at
// the end of msgtxt.bbs, a new one also gets the next number and a header record at the end.
MsgHandle* HudsonArea::open_new(int32_t replaced) {
  auto message = std::make_unique<HudsonMessage>();
  message->mode = kMsgCreate;
  if (!lock_for(*message)) return nullptr;
  HudsonInfo& info = base().info;
  uint64_t start = records_in(kTextFile, kHudsonTextRecordSize);
  uint64_t header_record = std::max({records_in(kHeaderFile, kHudsonHeaderSize),
                                     records_in(kIndexFile, kHudsonIndexSize),
                                     records_in(kToIndexFile, kHudsonToIndexSize)});
  // Taking the lock re-reads the board, which another program may have shortened.
  uint16_t refused = kErrNone;
  if (replaced > 0 && static_cast<uint32_t>(replaced) > high_msg)
    refused = kErrNoMessage;
  else if (start >= kMaxRecords ||
           (replaced == 0 && (info.high >= kHudsonMaxNumber || header_record >= kMaxRecords)))
    refused = kErrDiskFull;  // the 16-bit fields of the base have no room for another message
  if (refused != kErrNone) {
    if (message->own_lock) op_area_unlock();
    set_msgbase_error(refused);
    return nullptr;
  }
  message->start_record = static_cast<uint32_t>(start);
  if (replaced > 0) {
    const BoardEntry& entry = list_[replaced - 1];
    message->number = entry.number;
    message->header_record = entry.record;
    cur_msg = static_cast<uint32_t>(replaced);
  } else {
    // Number and places are taken when msg_close stores the message; the lock keeps them free.
    message->created = true;
    message->number = static_cast<uint16_t>(info.high + 1);
    message->header_record = static_cast<uint32_t>(header_record);
  }
  return message.release();
}

bool HudsonArea::read_record(uint32_t number, HudsonHeader& record, uint8_t* raw) {
  const BoardEntry& entry = list_[number - 1];
  if (!read_at(kHeaderFile, uint64_t{entry.record} * kHudsonHeaderSize, raw, kHudsonHeaderSize))
    return false;
  record = hudson_header_decode(raw);
  uint16_t code = kErrNone;
  if (record.number != entry.number)
    code = kErrNumberMismatch;
  else if (record.board != board_)
    code = kErrBoardMismatch;
  else if (record.msg_attr & kHudsonDeleted)
    code = kErrDeleted;
  if (code == kErrNone) return true;
  set_msgbase_error(code);
  return false;
}

MsgHandle* HudsonArea::open_existing(int mode, uint32_t number) {
  uint8_t raw[kHudsonHeaderSize];
  HudsonHeader record;
  if (!read_record(number, record, raw)) return nullptr;
  auto message = std::make_unique<HudsonMessage>();
  message->mode = mode;
  message->number = record.number;
  message->header_record = list_[number - 1].record;
  message->start_record = record.start_record;
  message->record_count = record.record_count;
  header_from_record(record, type, message->header);
  if (mode == kMsgRead && !load_text(*message)) return nullptr;
  cur_msg = number;
  return message.release();
}

// Takes the kludges from the first records and the SEEN-BY/PATH/Via lines from the last ones,
// and places the text between them.
bool HudsonArea::load_text(HudsonMessage& message) {
  const uint32_t count = message.record_count;
  if (count == 0) return true;
  const uint64_t start = uint64_t{message.start_record} * kHudsonTextRecordSize;
  if (start + uint64_t{count} * kHudsonTextRecordSize > file_size_of(kTextFile)) {
    set_msgbase_error(kErrRead);
    return false;
  }
  const uint32_t head_records = std::min(count, kKludgeRecords);
  const uint32_t tail_records = std::min(count, kTailRecords);
  const uint32_t tail_first = count - tail_records;
  std::vector<uint8_t> head(head_records * kHudsonTextRecordSize);
  std::vector<uint8_t> tail(tail_records * kHudsonTextRecordSize);
  if (!read_at(kTextFile, start, head.data(), head.size()) ||
      !read_at(kTextFile, start + uint64_t{tail_first} * kHudsonTextRecordSize, tail.data(),
               tail.size()))
    return false;

  const uint8_t last_length =
      std::min<uint8_t>(tail[(tail_records - 1) * kHudsonTextRecordSize], kHudsonTextRecordData);
  const uint64_t total = uint64_t{count - 1} * kHudsonTextRecordData + last_length;
  const uint64_t file_end = uint64_t{count - 1} * kHudsonTextRecordSize + last_length;

  std::string kludges = join_records(head.data(), 0, head_records, count);
  size_t length = kludges.size(), text_start = 0;
  message.control = ctrl_split(kludges.data(), length, text_start);
  if (message.control.size() >= kControlMax) message.control.resize(kControlMax - 1);
  ctrl_take_points(message.control, message.header);
  ctrl_take_flags(message.control, message.header);
  subject_to_lists(message.header);

  std::string trailing = join_records(tail.data(), tail_first, tail_records, count);
  const uint64_t tail_start = uint64_t{tail_first} * kHudsonTextRecordData;
  const uint64_t beyond = std::max<uint64_t>(tail_start, text_start);
  uint64_t text_end = total;
  if (total > beyond && total - beyond > kTailMinimum) {
    size_t taken =
        tail_split(trailing.data() + (beyond - tail_start), total - beyond, message.header);
    text_end = total - taken;
  }
  // The text ends where its tail begins, also when the last record is not full.
  uint64_t first = std::min(data_to_file(text_start), file_end);
  uint64_t end = text_end < total ? std::min(data_to_file(text_end), file_end) : file_end;
  message.text_offset = static_cast<uint32_t>(first);
  message.text_length = static_cast<uint32_t>(end > first ? end - first : 0);
  return true;
}

// A message written in mode 0 is stored here, text first: the trailing lines complete the
// text records, then the header record (with the record count the text took) and the
// addressee entry are written, and last the index entry that makes it part of the board; a
// replacement's header then points at the new text, the old records stay unused. A message
// whose writing failed is dropped, and the text records it began are cut off again.
int HudsonArea::op_msg_close(MsgHandle* handle) {
  auto& message = *static_cast<HudsonMessage*>(handle);
  int result = 0;
  if (message.mode == kMsgCreate && message.written) {
    if (message.write_failure == kErrNone && !publish(message) && message.write_failure == kErrNone)
      message.write_failure = msgbase_error();
    if (message.write_failure != kErrNone) {
      file_truncate(fd_of(kTextFile), int64_t{message.start_record} * kHudsonTextRecordSize);
      result = -1;
    }
  }
  if (message.own_lock) result = release_own_lock(result);
  return result;
}

bool HudsonArea::publish(HudsonMessage& message) {
  if (!append_records(message, message.trailing.data(), message.trailing.size())) return false;
  // The header announced the size given to msg_write; it holds what was stored.
  put_u16(&message.header_raw[kHudsonHeaderRecordCountOffset],
          static_cast<uint16_t>(message.records_written));
  uint8_t index[kHudsonIndexSize];
  hudson_index_encode({message.number, static_cast<uint8_t>(board_)}, index);
  const uint32_t at = message.header_record;
  if (!write_at(kHeaderFile, uint64_t{at} * kHudsonHeaderSize, message.header_raw.data(),
                kHudsonHeaderSize) ||
      !write_at(kToIndexFile, uint64_t{at} * kHudsonToIndexSize, message.to_index_raw.data(),
                kHudsonToIndexSize) ||
      !write_at(kIndexFile, uint64_t{at} * kHudsonIndexSize, index, sizeof index))
    return false;
  if (message.created) {
    base().info.high = message.number;
    count_added(board_);
    list_.push_back({message.number, message.header_record});
    set_count();
    cur_msg = high_msg;
  }
  if (write_export(message)) return true;
  // Not queued for the tosser: a new message is taken out again rather than left unsent.
  if (message.created) withdraw(message);
  return false;
}

// Takes a new message that could not be queued for export out of the board again.
void HudsonArea::withdraw(const HudsonMessage& message) {
  const uint16_t code = msgbase_error();
  if (delete_locked(high_msg) != 0) {
    // The entry stays: the message is there, only the tosser was not told.
    set_msgbase_error(code);
    return;
  }
  base().info.high = static_cast<uint16_t>(message.number - 1);
  set_msgbase_error(code);
}

// Adds the header record number to echomail.bbs or netmail.bbs for the tosser; local areas
// export nothing.
bool HudsonArea::write_export(const HudsonMessage& message) {
  if (type & kAreaLocal) return true;
  const char* name = area_is_echo_like(type) ? kHudsonEchomailName : kHudsonNetmailName;
  int fd = file_open(path_join(base().directory, name), FileAccess::write, kFileCreate);
  if (fd < 0) {
    set_msgbase_error(kErrCantOpen);
    return false;
  }
  uint8_t record[2];
  put_u16(record, static_cast<uint16_t>(message.header_record));
  int64_t end = file_length(fd);
  bool ok = end >= 0 && file_write_at(fd, end, record, sizeof record) == sizeof record;
  file_close(fd);
  if (!ok) set_msgbase_error(kErrWrite);
  return ok;
}

int32_t HudsonArea::op_msg_read(MsgHandle* handle, MsgHeader* header_out, uint32_t offset,
                                uint32_t bytes, char* text_out, uint32_t control_bytes,
                                char* control_out) {
  auto& message = *static_cast<HudsonMessage*>(handle);
  if (header_out) header_copy(message.header, *header_out);
  if (message.mode == kMsgHeaderOnly) return 0;
  ctrl_copy_out(message.control, control_out, control_bytes);
  if (!text_out || bytes == 0) return 0;
  if (offset >= message.text_length) {
    message.cur_pos = offset;
    return 0;
  }
  const uint32_t n = std::min(bytes, message.text_length - offset);
  const uint64_t first = uint64_t{message.start_record} * kHudsonTextRecordSize;
  const uint64_t at = first + 1 + message.text_offset + offset;
  if (!read_at(kTextFile, at, text_out, n)) return -1;
  // Drop the length byte of every record boundary inside what was read.
  uint32_t delivered = 0;
  for (uint32_t i = 0; i < n; ++i)
    if ((at + i - first) % kHudsonTextRecordSize != 0) text_out[delivered++] = text_out[i];
  if (delivered < bytes) text_out[delivered] = '\0';
  // Positions count file bytes, so the next sequential read goes on behind this one.
  message.cur_pos = offset + n;
  return static_cast<int32_t>(delivered);
}

// Writes data behind the records written so far: first into the free room of the last one,
// then into new full records.
bool HudsonArea::append_records(HudsonMessage& message, const char* data, size_t size) {
  const uint64_t first = uint64_t{message.start_record} * kHudsonTextRecordSize;
  if (message.records_written > 0 && message.last_length < kHudsonTextRecordData && size > 0) {
    size_t take = std::min<size_t>(size, kHudsonTextRecordData - message.last_length);
    uint64_t record = first + uint64_t{message.records_written - 1} * kHudsonTextRecordSize;
    uint8_t length = static_cast<uint8_t>(message.last_length + take);
    if (!write_at(kTextFile, record + 1 + message.last_length, data, take) ||
        !write_at(kTextFile, record, &length, 1))
      return false;
    message.last_length = length;
    data += take;
    size -= take;
  }
  // An empty message still gets its one record, so that its start record is a real one.
  if (size == 0 && message.records_written > 0) return true;
  size_t records = size == 0 ? 1 : (size + kHudsonTextRecordData - 1) / kHudsonTextRecordData;
  if (message.start_record + message.records_written + records > kMaxRecords) {
    set_msgbase_error(kErrDiskFull);
    return false;
  }
  std::vector<uint8_t> raw(records * kHudsonTextRecordSize, 0);
  for (size_t i = 0; i < records; ++i) {
    size_t take = std::min(size - i * kHudsonTextRecordData, kHudsonTextRecordData);
    raw[i * kHudsonTextRecordSize] = static_cast<uint8_t>(take);
    std::memcpy(&raw[i * kHudsonTextRecordSize + 1], data + i * kHudsonTextRecordData, take);
    message.last_length = static_cast<uint8_t>(take);
  }
  uint64_t at = first + uint64_t{message.records_written} * kHudsonTextRecordSize;
  if (!write_at(kTextFile, at, raw.data(), raw.size())) return false;
  message.records_written += static_cast<uint32_t>(records);
  return true;
}

// A header rewritten in place keeps every byte of the stored record that the change does not
// need: the header as opened, written again unchanged, shows which bytes those are.
bool HudsonArea::keep_untouched_fields(const HudsonMessage& message, const HudsonHeader& record,
                                       uint8_t* raw) {
  uint8_t before[kHudsonHeaderSize], unchanged[kHudsonHeaderSize];
  if (!read_at(kHeaderFile, uint64_t{message.header_record} * kHudsonHeaderSize, before,
               sizeof before))
    return false;
  HudsonHeader again = record_from_header(message.header, message.number, board_, type);
  again.start_record = record.start_record;
  again.record_count = record.record_count;
  hudson_header_encode(again, unchanged);
  keep_untouched_bytes(before, unchanged, raw, kHudsonHeaderSize);
  return true;
}

int HudsonArea::op_msg_write(MsgHandle* handle, int append, const MsgHeader* header,
                             const char* text, uint32_t text_bytes, uint32_t total_bytes,
                             uint32_t control_bytes, const char* control) {
  auto& message = *static_cast<HudsonMessage*>(handle);
  bool writable = message.mode == kMsgCreate || message.mode == kMsgReadRewrite;
  if (!writable || (append && (message.mode != kMsgCreate || !message.written)) ||
      (!append && !header) || (text_bytes > 0 && !text)) {
    set_msgbase_error(kErrBadArgument);
    return -1;
  }
  if (append) {
    if (!append_records(message, text, text_bytes)) {
      message.write_failure = msgbase_error();
      return -1;
    }
    message.bytes_written += text_bytes;
    return 0;
  }
  if (control && control_bytes > 0) message.control = ctrl_copy_in(control, control_bytes);
  HudsonHeader record = record_from_header(*header, message.number, board_, type);
  std::string kludges;
  if (message.mode == kMsgCreate) {
    if (message.written) {
      set_msgbase_error(kErrBadArgument);
      return -1;
    }
    if (area_is_net_like(type)) {
      ctrl_add_points(message.control, *header);
      ctrl_add_flags(message.control, *header, kHudsonFlagsAttr, kHudsonFlagsAttr2);
    }
    kludges = ctrl_to_text(message.control).substr(0, kControlMax);
    message.trailing = tail_build(*header, type);
    uint64_t size = std::max(total_bytes, text_bytes) + kludges.size() + message.trailing.size();
    message.record_count = static_cast<uint32_t>(
        std::max<uint64_t>(1, (size + kHudsonTextRecordData - 1) / kHudsonTextRecordData));
    if (message.start_record + message.record_count > kMaxRecords) {
      set_msgbase_error(kErrDiskFull);
      return -1;
    }
  }
  record.start_record = static_cast<uint16_t>(message.start_record);
  record.record_count = static_cast<uint16_t>(message.record_count);

  uint8_t raw[kHudsonHeaderSize];
  hudson_header_encode(record, raw);
  uint8_t to_index[kHudsonToIndexSize];
  hudson_to_index_encode((header->attr & kAttrReceived) ? kHudsonReceivedName : record.to.c_str(),
                         to_index);
  if (message.mode == kMsgReadRewrite) {
    if (!keep_untouched_fields(message, record, raw)) return -1;
    header_copy(*header, message.header);
    return write_at(kHeaderFile, uint64_t{message.header_record} * kHudsonHeaderSize, raw,
                    sizeof raw) &&
                   write_at(kToIndexFile, uint64_t{message.header_record} * kHudsonToIndexSize,
                            to_index, sizeof to_index)
               ? 0
               : -1;
  }
  header_copy(*header, message.header);

  std::memcpy(message.header_raw.data(), raw, sizeof raw);
  std::memcpy(message.to_index_raw.data(), to_index, sizeof to_index);
  message.written = true;
  kludges.append(text, text_bytes);
  if (!append_records(message, kludges.data(), kludges.size())) {
    message.write_failure = msgbase_error();
    return -1;
  }
  message.bytes_written += text_bytes;
  return 0;
}

int HudsonArea::op_msg_delete(uint32_t number) {
  bool own_lock = !locked;
  if (own_lock && op_area_lock() != 0) return -1;
  int result = delete_locked(number);
  return own_lock ? release_own_lock(result) : result;
}

// Gives back a lock taken for one operation; the operation's result stays -1 when it failed,
// and an error it reported stays the one reported, even when the unlock fails too.
int HudsonArea::release_own_lock(int result) {
  uint16_t code = msgbase_error();
  if (op_area_unlock() != 0) result = -1;
  if (code != kErrNone) set_msgbase_error(code);
  return result;
}

// Marks the header, the index and the addressee index deleted; the text records stay.
int HudsonArea::delete_locked(uint32_t number) {
  if (number < 1 || number > high_msg) {
    set_msgbase_error(kErrNoMessage);
    return -1;
  }
  uint8_t raw[kHudsonHeaderSize];
  HudsonHeader record;
  if (!read_record(number, record, raw)) return -1;
  const uint32_t header_record = list_[number - 1].record;
  // Only the attribute byte changes: the rest of the record stays as its writer left it.
  raw[kHudsonHeaderMsgAttrOffset] |= kHudsonDeleted;
  uint8_t index[kHudsonIndexSize];
  hudson_index_encode({kHudsonDeletedNumber, static_cast<uint8_t>(board_)}, index);
  uint8_t to_index[kHudsonToIndexSize];
  hudson_to_index_encode(kHudsonDeletedName, to_index);
  // The index entry first, which takes the message out of the board at once: killed after it,
  // the header is still whole but nothing lists it; killed before, the message is all there.
  if (!write_at(kIndexFile, uint64_t{header_record} * kHudsonIndexSize, index, sizeof index) ||
      !write_at(kToIndexFile, uint64_t{header_record} * kHudsonToIndexSize, to_index,
                sizeof to_index) ||
      !write_at(kHeaderFile, uint64_t{header_record} * kHudsonHeaderSize, raw, sizeof raw))
    return -1;
  count_removed(board_);
  list_.erase(list_.begin() + (number - 1));
  set_count();
  if (cur_msg >= number && cur_msg > 0) --cur_msg;
  return 0;
}

uint32_t HudsonArea::op_number_to_uid(uint32_t number) {
  if (number >= 1 && number <= high_msg) return list_[number - 1].number;
  set_msgbase_error(kErrNoMessage);
  return 0;
}

uint32_t HudsonArea::op_uid_to_number(uint32_t uid, int direction) {
  uint32_t found = 0;
  for (uint32_t i = 0; i < list_.size(); ++i) {
    uint32_t number = list_[i].number;
    if (direction == kUidExact && number == uid) return i + 1;
    if (direction == kUidAtLeast && number >= uid) return i + 1;
    if (direction == kUidAtMost && number <= uid) found = i + 1;
  }
  if (found == 0) set_msgbase_error(kErrNoMessage);
  return found;
}

// The board number of an area name: decimal digits only.
int parse_board(const std::string& name) {
  if (name.empty() || name.size() > 3) return 0;
  int board = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return 0;
    board = board * 10 + (c - '0');
  }
  return board;
}

// Reads a whole file of the base directly, without opening the base.
HudsonRead read_base_file(const char* name, std::vector<uint8_t>& out) {
  out.clear();
  if (msgbase_settings().hudson_path.empty()) return HudsonRead::missing;
  int fd = file_open(hudson_file_path(name), FileAccess::read);
  if (fd < 0) return HudsonRead::missing;
  int64_t size = file_length(fd);
  HudsonRead result = HudsonRead::error;
  if (size >= 0) {
    out.resize(static_cast<size_t>(size));
    if (file_read(fd, out.data(), out.size()) == size) result = HudsonRead::ok;
  }
  file_close(fd);
  return result;
}

}  // namespace

MsgArea* hudson_area_open(const std::string& name, int mode, uint16_t type) {
  const std::string& directory = msgbase_settings().hudson_path;
  if (directory.empty()) {
    set_msgbase_error(kErrNoHudson);
    return nullptr;
  }
  // Reading never creates a base: without msginfo.bbs in its directory there is none to open
  // (code 5), and the five files are made only by an open that may create. A directory that
  // is not there is an error of the configuration (code 18, below).
  if (mode == kAreaOpenExisting && base().users == 0 && is_directory(directory) &&
      !file_exists(path_join(directory, kHudsonInfoName))) {
    set_msgbase_error(kErrNoMessage);
    return nullptr;
  }
  if (!base_acquire()) return nullptr;
  int board = parse_board(name);
  if (board < 1 || board > kHudsonBoards) {
    base_release();
    set_msgbase_error(kErrNoMessage);
    return nullptr;
  }
  auto area = std::make_unique<HudsonArea>(board, type);
  area->read_only = base().read_only ? 1 : 0;
  bool unlocked = base().lock_count == 0;
  if ((unlocked && !read_info()) || area->build_list(unlocked && base_locked_elsewhere()) != 0) {
    base_release();
    return nullptr;
  }
  return area.release();
}

int hudson_board(const MsgArea* area) {
  const auto* hudson = dynamic_cast<const HudsonArea*>(area);
  return hudson ? hudson->board() : 0;
}

int touch_file(const std::string& path) {
  return file_touch(path);
}

std::string hudson_file_path(const char* name) {
  return resolve_name(path_join(msgbase_settings().hudson_path, name));
}

HudsonRead hudson_read_index(std::vector<HudsonIndex>& out) {
  out.clear();
  std::vector<uint8_t> raw;
  HudsonRead result = read_base_file(kHudsonIndexName, raw);
  if (result != HudsonRead::ok) return result;
  for (size_t at = 0; at + kHudsonIndexSize <= raw.size(); at += kHudsonIndexSize)
    out.push_back(hudson_index_decode(&raw[at]));
  return HudsonRead::ok;
}

HudsonRead hudson_read_info(HudsonInfo& out) {
  std::vector<uint8_t> raw;
  HudsonRead result = read_base_file(kHudsonInfoName, raw);
  if (result != HudsonRead::ok) return result;
  if (raw.size() < kHudsonInfoSize) return HudsonRead::error;
  out = hudson_info_decode(raw.data());
  return HudsonRead::ok;
}

HudsonRead hudson_lastread_read(uint16_t slot, HudsonLastread& out) {
  out.fill(0);
  if (msgbase_settings().hudson_path.empty()) return HudsonRead::missing;
  int fd = file_open(hudson_file_path(kHudsonLastreadName), FileAccess::read);
  if (fd < 0) return HudsonRead::missing;
  uint8_t raw[kHudsonLastreadSize];
  long got = file_read_at(fd, int64_t{slot} * kHudsonLastreadSize, raw, sizeof raw);
  file_close(fd);
  if (got < 0) return HudsonRead::error;
  if (got != static_cast<long>(sizeof raw)) return HudsonRead::missing;
  out = hudson_lastread_decode(raw);
  return HudsonRead::ok;
}

int hudson_lastread_write(uint16_t slot, const HudsonLastread& record) {
  if (msgbase_settings().hudson_path.empty()) return -1;
  int fd = file_open(hudson_file_path(kHudsonLastreadName), FileAccess::write, kFileCreate);
  if (fd < 0) return -1;
  uint8_t raw[kHudsonLastreadSize];
  hudson_lastread_encode(record, raw);
  long put = file_write_at(fd, int64_t{slot} * kHudsonLastreadSize, raw, sizeof raw);
  file_close(fd);
  return put == static_cast<long>(sizeof raw) ? 0 : -1;
}

}  // namespace ketlo
