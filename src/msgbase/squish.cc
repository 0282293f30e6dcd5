// Squish bases: opening (base header and index only), reading messages by number, writing new
// and replacing messages into free or new frames, deleting into the free chain, the maximum
// rules, the header merge that keeps what other programs changed meanwhile, undelete, and the
// one-byte lock on byte 0 of the .sqd file that every program sharing the base honours.
//
// Every length and offset read from disk is checked before it is used: a frame must lie behind
// the base header and inside the file, its message inside the frame, its control information
// inside its message. A chain walk never takes more steps than the file has room for frames.
#include "msgbase/squish.h"
#include "msgbase/squish_records.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <unordered_set>
#include <vector>

#include "msgbase/control.h"
#include "msgbase/exact_io.h"
#include "msgbase/formats.h"
#include "msgbase/msgbase.h"
#include "msgbase/new_file.h"
#include "msgbase/rewrite_bytes.h"
#include "platform/file.h"
#include "platform/lock.h"

namespace ketlo {

uint32_t squish_hash(std::string_view name) {
  uint32_t h = 0;
  for (char c : name) {
    uint32_t ch = static_cast<unsigned char>(c);
    if (ch >= 'A' && ch <= 'Z') ch += 'a' - 'A';
    h = (h << 4) + ch;
    // Both steps OR the top bits in; they stay set until the final mask.
    if (uint32_t g = h & 0xF0000000u; g != 0) h |= (g >> 24) | g;
  }
  return h & 0x7FFFFFFFu;
}

namespace {

constexpr uint32_t kIndexBlockRecords = 1300;  // records per read when the index is loaded
constexpr uint32_t kTailScanBytes = 8096;      // end of a text searched for SEEN-BY/PATH/Via
constexpr uint32_t kUndeleteAttr = kAttrPrivate | kAttrSent | kAttrScanned;
// Attribute bits of the stored header that the user's header may change; the others (the
// identifier-valid bit and bits other programs use above the format's own) stay as stored
// when a header is rewritten in place.
constexpr uint32_t kSquishUserAttrMask = 0x0001FFFF;
constexpr uint32_t kFrameSpan = kSquishFrameHeaderSize + kSquishMessageHeaderSize;

uint64_t frame_end(uint32_t offset, uint64_t length) {
  return uint64_t{offset} + kSquishFrameHeaderSize + length;
}

bool month_day_valid(const DosDate& d) {
  int day = d.date & 0x1F;
  int month = (d.date >> 5) & 0x0F;
  return day >= 1 && month >= 1 && month <= 12;
}

// Seconds of a stored packed date; a packed date that is no date falls back to the date text.
uint32_t written_seconds(const SquishMessageHeader& x) {
  if (month_day_valid(x.written)) return dosdate_to_seconds(x.written);
  DosDate parsed;
  ascii_date_parse(x.date_text.c_str(), parsed);
  return dosdate_to_seconds(parsed);
}

}  // namespace

MsgHeader squish_header(const SquishMessageHeader& x, uint16_t area_type, uint32_t uid) {
  MsgHeader h;
  h.attr = x.attr & kSquishStoredAttrMask;
  if (!msgbase_settings().flags_kludge) h.attr = attr_stored_to_direct(h.attr);
  header_set_text(h.from, x.from.data(), x.from.size());
  header_set_text(h.to, x.to.data(), x.to.size());
  header_set_text(h.subject, x.subject.data(), x.subject.size());
  h.orig = x.orig;
  h.dest = x.dest;
  h.date_written = written_seconds(x);
  h.date_arrived = month_day_valid(x.arrived) ? dosdate_to_seconds(x.arrived) : 0;
  header_set_text(h.ftsc_date, x.date_text.data(), x.date_text.size(), 19);
  h.utc_offset = x.utc_offset;
  h.reply_to = x.reply_to;
  h.replies = x.replies;
  h.area_type = area_type;
  h.msg_number = uid;
  subject_to_lists(h);
  return h;
}

namespace {

// The layer's header in the stored form; attr is the attribute word to store.
SquishMessageHeader header_to_stored(const MsgHeader& h, uint32_t attr, uint32_t uid) {
  SquishMessageHeader x;
  x.attr = attr;
  x.from = h.from.substr(0, 35);
  x.to = h.to.substr(0, 35);
  x.subject = subject_for_writing(h, 71);
  x.orig = h.orig;
  x.dest = h.dest;
  x.written = seconds_to_dosdate(h.date_written);
  x.arrived = seconds_to_dosdate(h.date_arrived ? h.date_arrived : time_now());
  x.utc_offset = h.utc_offset;
  x.reply_to = h.reply_to;
  x.replies = h.replies;
  x.uid = uid;
  x.date_text = ftsc_date_text(h.date_written);
  return x;
}

uint32_t index_hash(const SquishMessageHeader& x) {
  return squish_hash(x.to) | ((x.attr & kAttrReceived) ? kSquishHashReceived : 0);
}

// What the user's attributes become in the stored word: without the FLAGS kludge a direct
// netmail is stored as crash plus hold.
uint32_t attr_for_storing(uint32_t attr, uint16_t area_type) {
  if (area_is_net_like(area_type) && !msgbase_settings().flags_kludge)
    attr = attr_direct_to_stored(attr);
  return attr;
}

struct SquishMessage final : MsgHandle {
  int mode = kMsgRead;
  uint32_t number = 0;  // as opened; 0 for a new message until it is written
  uint32_t uid = 0;
  uint32_t frame = 0;
  SquishFrameHeader frame_header;
  SquishMessageHeader stored;  // modes 1-4: the stored header
  MsgHeader header;            // modes 1-4: converted, with the trailing lists
  std::string control;         // modes 1-3: the stored control information up to its NUL
  uint32_t text_total = 0;     // text bytes behind the control information, trailing lines too
  uint32_t text_length = 0;    // text bytes without the trailing lines taken into the lists
  // Mode 0. The message is written into a frame of its own that joins the chain and the index
  // only when msg_close has completed it; until then no reader sees it, and a replaced
  // message stays whole.
  bool created = false;         // the first write has stored the frame
  bool frame_at_end = false;    // the frame was new room at the end of the file
  uint32_t replaced_frame = 0;  // the frame of the message being replaced
  uint32_t text_capacity = 0;   // text bytes the writes may fill
  std::string tail;             // trailing lines that msg_close writes behind the text
  bool nul = false;             // msg_close writes a NUL behind the text and tail

  uint64_t text_start() const { return uint64_t{frame} + kFrameSpan + frame_header.control_length; }
};

class SquishArea final : public MsgArea {
 public:
  ~SquishArea() override { close_files(); }

  bool open(const std::string& name, int mode);

  int op_area_close() override;
  MsgHandle* op_msg_open(int mode, int32_t number) override;
  int op_msg_close(MsgHandle* message) override;
  int32_t op_msg_read(MsgHandle* message, MsgHeader* header_out, uint32_t offset, uint32_t bytes,
                      char* text_out, uint32_t control_bytes, char* control_out) override;
  int op_msg_write(MsgHandle* message, int append, const MsgHeader* header, const char* text,
                   uint32_t text_bytes, uint32_t total_bytes, uint32_t control_bytes,
                   const char* control) override;
  int op_msg_delete(uint32_t number) override;
  int op_msg_delete_many(const std::vector<uint32_t>& descending, uint32_t& deleted) override;
  int op_area_lock() override;
  int op_area_unlock() override;
  uint32_t op_number_to_uid(uint32_t number) override;
  uint32_t op_uid_to_number(uint32_t uid, int direction) override;
  uint32_t op_high_water_get() override;
  int op_high_water_set(uint32_t number) override;
  uint32_t op_msg_text_length(MsgHandle* message) override;
  uint32_t op_msg_control_length(MsgHandle* message) override;

  SquishLimits limits() const { return {head_.max_msg, head_.skip_msg, head_.keep_days}; }
  int set_limits(const SquishLimits& limits);
  int32_t undelete();

 private:
  enum class Link { next, prev };

  void close_files();
  bool share() const { return msgbase_settings().share_ok == 1; }

  // The frame header at offset, and with `stored` the message header behind it, in one read.
  // Code 2 when the offset lies inside the base header or the frame lacks its signature.
  bool read_frame(uint32_t offset, SquishFrameHeader& out, SquishMessageHeader* stored = nullptr);
  bool message_fits(uint32_t offset, const SquishFrameHeader& frame);
  // As read_frame, for a frame that must hold a message lying inside the frame and the file.
  bool read_message_frame(uint32_t offset, SquishFrameHeader& out,
                          SquishMessageHeader* stored = nullptr);
  bool write_frame(uint32_t offset, const SquishFrameHeader& frame);
  bool set_link(uint32_t offset, Link which, uint32_t value);
  bool read_index(uint32_t number, SquishIndexRecord& out);
  bool write_index(uint32_t number, const SquishIndexRecord& record);
  bool load_index();
  int64_t sqd_length();

  // The base header in memory (num_msg, high_msg and high_water live in the MsgArea fields).
  SquishBaseHeader memory_header() const;
  void take_header(const SquishBaseHeader& header);
  int merge_header(bool* changed_elsewhere);
  // After a change: deferred while locked, else merged at once under a short lock.
  int header_changed();
  // Runs `action` with the area locked, taking and giving back the lock when it was not held.
  template <typename Action>
  int locked_do(Action action);

  // Chains. The neighbours of a frame (0: the chain's end, kept in first/last) are pointed at
  // new targets.
  bool point_neighbours(uint32_t prev, uint32_t next, uint32_t prev_target, uint32_t next_target,
                        uint32_t& first, uint32_t& last);
  bool append_to_chain(uint32_t offset, SquishFrameHeader& frame, uint32_t& first, uint32_t& last);
  uint64_t chain_step_limit();
  bool allocate_frame(uint32_t needed, uint32_t& offset, uint32_t& frame_length, bool& at_end);
  bool free_frame_usable(uint32_t offset, uint64_t length);
  void release_frame(SquishMessage& message);
  int link_new(SquishMessage& message);
  bool maximum_applies() const;
  int apply_maximum();
  int delete_message(uint32_t number);
  int delete_messages(const std::vector<uint32_t>& descending, uint32_t& deleted);
  bool cut_index_records(const std::vector<uint32_t>& descending, std::vector<uint32_t>& frames);
  void forget_numbers(const std::vector<uint32_t>& descending);
  bool free_message_frames(const std::vector<uint32_t>& frames);

  // Messages.
  bool resolve_number(int32_t asked, uint32_t& number);
  bool load_parts(SquishMessage& message);
  int write_new(SquishMessage& message, const MsgHeader* header, const char* text,
                uint32_t text_bytes, uint32_t total_bytes, uint32_t control_bytes,
                const char* control);
  int write_in_place(SquishMessage& message, const MsgHeader* header, const char* text,
                     uint32_t text_bytes);
  int write_text(SquishMessage& message, const char* text, uint32_t bytes, uint32_t capacity);
  int finish_new(SquishMessage& message);

  int sqd_ = -1;
  int sqi_ = -1;
  SquishBaseHeader head_;  // in memory
  SquishBaseHeader ref_;   // as last read from or written to disk: the merge reference
  // The frame of the message opened last, and that message's number: another number that
  // reaches the same frame means an index out of step with itself.
  uint32_t cur_frame_ = 0;
  uint32_t cur_frame_number_ = 0;
  std::vector<uint32_t> uids_;    // identifiers of messages 1..num_msg
  std::vector<uint32_t> frames_;  // their frames, as the index gives them
  // The same frames ordered by offset, for the overlap test of a free frame to be taken;
  // built at the first such test, then kept in step with frames_.
  std::multiset<uint32_t> frame_offsets_;
  bool frame_offsets_built_ = false;
  void frame_added(uint32_t offset) {
    if (frame_offsets_built_) frame_offsets_.insert(offset);
  }
  void frame_removed(uint32_t offset) {
    if (!frame_offsets_built_) return;
    auto it = frame_offsets_.find(offset);
    if (it != frame_offsets_.end()) frame_offsets_.erase(it);
  }
  bool uids_rising_ = true;
};

// ---- Files.

void SquishArea::close_files() {
  if (sqd_ >= 0) file_close(sqd_);
  if (sqi_ >= 0) file_close(sqi_);
  sqd_ = sqi_ = -1;
}

int64_t SquishArea::sqd_length() {
  return file_length(sqd_);
}

bool SquishArea::read_frame(uint32_t offset, SquishFrameHeader& out, SquishMessageHeader* stored) {
  uint8_t bytes[kFrameSpan];
  if (offset < kSquishBaseHeaderSize) {
    set_msgbase_error(kErrBadFile);
    return false;
  }
  if (!read_exact(sqd_, offset, bytes, stored ? kFrameSpan : kSquishFrameHeaderSize)) return false;
  out = SquishFrameHeader::decode(bytes);
  if (out.signature != kSquishFrameSignature) {
    set_msgbase_error(kErrBadFile);
    return false;
  }
  if (stored) *stored = SquishMessageHeader::decode(bytes + kSquishFrameHeaderSize);
  return true;
}

// Whether a frame's message lies inside the frame and the file, and its control information
// inside the message.
bool SquishArea::message_fits(uint32_t offset, const SquishFrameHeader& frame) {
  return frame.msg_length >= kSquishMessageHeaderSize && frame.msg_length <= frame.frame_length &&
         frame.control_length <= frame.msg_length - kSquishMessageHeaderSize &&
         frame_end(offset, frame.msg_length) <= static_cast<uint64_t>(sqd_length());
}

bool SquishArea::read_message_frame(uint32_t offset, SquishFrameHeader& out,
                                    SquishMessageHeader* stored) {
  if (!read_frame(offset, out, stored)) return false;
  if (out.frame_type != kSquishFrameMessage || !message_fits(offset, out)) {
    set_msgbase_error(kErrBadFile);
    return false;
  }
  return true;
}

bool SquishArea::write_frame(uint32_t offset, const SquishFrameHeader& frame) {
  uint8_t bytes[kSquishFrameHeaderSize];
  frame.encode(bytes);
  return write_exact(sqd_, offset, bytes, sizeof bytes);
}

bool SquishArea::set_link(uint32_t offset, Link which, uint32_t value) {
  SquishFrameHeader frame;
  if (!read_frame(offset, frame)) return false;
  (which == Link::next ? frame.next_frame : frame.prev_frame) = value;
  return write_frame(offset, frame);
}

bool SquishArea::read_index(uint32_t number, SquishIndexRecord& out) {
  uint8_t bytes[kSquishIndexRecordSize];
  if (!read_exact(sqi_, uint64_t{number - 1} * kSquishIndexRecordSize, bytes, sizeof bytes,
                  kErrBadFile))
    return false;
  out = SquishIndexRecord::decode(bytes);
  return true;
}

bool SquishArea::write_index(uint32_t number, const SquishIndexRecord& record) {
  uint8_t bytes[kSquishIndexRecordSize];
  record.encode(bytes);
  return write_exact(sqi_, uint64_t{number - 1} * kSquishIndexRecordSize, bytes, sizeof bytes);
}

bool SquishArea::load_index() {
  std::vector<uint32_t> uids, frames;
  if (num_msg > squish_message_capacity(sqd_length())) {
    set_msgbase_error(kErrRead);
    return false;
  }
  // A writer killed between its index and its base header leaves the two counts apart: the
  // messages are those both name. A delete cuts the index first (the records it frees are
  // zeroed in the same write), a post writes its record behind the count first.
  const int64_t records = file_length(sqi_) / static_cast<int64_t>(kSquishIndexRecordSize);
  const uint32_t listed =
      static_cast<uint32_t>(std::min<int64_t>(std::max<int64_t>(records, 0), num_msg));
  uids.reserve(size_t{listed} + 100);
  frames.reserve(size_t{listed} + 100);
  std::vector<uint8_t> block(kIndexBlockRecords * kSquishIndexRecordSize);
  for (uint32_t done = 0; done < listed;) {
    uint32_t count = std::min(kIndexBlockRecords, listed - done);
    if (!read_exact(sqi_, uint64_t{done} * kSquishIndexRecordSize, block.data(),
                    count * kSquishIndexRecordSize))
      return false;
    for (uint32_t i = 0; i < count; ++i) {
      const SquishIndexRecord record =
          SquishIndexRecord::decode(block.data() + i * kSquishIndexRecordSize);
      uids.push_back(record.uid);
      frames.push_back(record.frame);
    }
    done += count;
  }
  while (!frames.empty() && frames.back() == 0) {
    frames.pop_back();
    uids.pop_back();
  }
  // The count in memory follows the index; the header on disk is mended by the next write
  // under the lock, whose merge carries the difference.
  num_msg = static_cast<uint32_t>(frames.size());
  // Messages are numbered 1 to num_msg, the last being high_msg: a header that claims another
  // highest number is damaged (walks run to high_msg, and one far above the count would
  // report every number up to it as unreadable).
  high_msg = num_msg;
  uids_ = std::move(uids);
  frames_ = std::move(frames);
  frame_offsets_.clear();
  frame_offsets_built_ = false;
  uids_rising_ = std::is_sorted(uids_.begin(), uids_.end());
  return true;
}

// ---- Opening.

bool SquishArea::open(const std::string& name, int mode) {
  const std::string sqd = name + ".sqd";
  const std::string sqi = name + ".sqi";
  auto open_pair = [&](int flags, FileAccess access = FileAccess::read_write) {
    close_files();
    sqd_ = file_open(sqd, access, flags);
    if (sqd_ >= 0) sqi_ = file_open(sqi, access, flags);
    return sqd_ >= 0 && sqi_ >= 0;
  };
  bool opened = mode == kAreaOpenCreate ? open_pair(kFileCreate | kFileTruncate)
                                        : open_pair(kFileOpenExisting);
  // A base there to be read but not to be written is read; it is never created instead.
  if (!opened && mode != kAreaOpenCreate && write_refused(errno)) {
    opened = open_pair(kFileOpenExisting, FileAccess::read);
    read_only = opened ? 1 : 0;
    if (opened) mode = kAreaOpenExisting;
  }
  if (!opened && mode == kAreaOpenOrCreate) {
    // Another program may create the base at the same time, and a base is there once its data
    // file is: the index first (an empty one, or what the other creator has put in it), then
    // the data file, whole with its base header, under its name in one step. Whoever made
    // them, the base is then opened as an existing one. (A data file without its index is
    // damage, not a base to make.)
    if (!file_exists(sqd)) {
      SquishBaseHeader fresh;
      fresh.base = name.substr(0, 79);
      uint8_t bytes[kSquishBaseHeaderSize];
      fresh.encode(bytes);
      file_close(file_open(sqi, FileAccess::read_write, kFileCreate));
      create_whole_file(sqd, bytes, sizeof bytes);
    }
    opened = open_pair(kFileOpenExisting);
  }
  if (!opened) {
    set_msgbase_error(kErrNoMessage);
    return false;
  }
  if (mode != kAreaOpenCreate) {
    uint8_t bytes[kSquishBaseHeaderSize];
    if (!read_exact(sqd_, 0, bytes, sizeof bytes, kErrBadFile)) return false;
    head_ = SquishBaseHeader::decode(bytes);
  }
  head_.base = name.substr(0, 79);
  take_header(head_);
  ref_ = head_;
  if (!load_index()) return false;
  // A reader's close writes nothing; a write under the lock mends the counts on disk too (the
  // lock sees the header differ, loads the index again, and its merge carries the difference).
  ref_.num_msg = num_msg;
  ref_.high_msg = high_msg;
  if (mode == kAreaOpenCreate) {
    uint8_t bytes[kSquishBaseHeaderSize];
    head_.encode(bytes);
    if (!write_exact(sqd_, 0, bytes, sizeof bytes)) return false;
  }
  return true;
}

// ---- The base header.

SquishBaseHeader SquishArea::memory_header() const {
  SquishBaseHeader h = head_;
  h.num_msg = num_msg;
  h.high_msg = high_msg;
  h.high_water = high_water;
  return h;
}

void SquishArea::take_header(const SquishBaseHeader& header) {
  head_ = header;
  num_msg = header.num_msg;
  high_msg = header.high_msg;
  high_water = header.high_water;
}

int SquishArea::merge_header(bool* changed_elsewhere) {
  uint8_t bytes[kSquishBaseHeaderSize];
  if (!read_exact(sqd_, 0, bytes, sizeof bytes)) return -1;
  const SquishBaseHeader disk = SquishBaseHeader::decode(bytes);
  const SquishBaseHeader mine = memory_header();
  if (changed_elsewhere) *changed_elsewhere = !(disk == ref_);
  // Counts add this program's change to what is on disk; the other fields are this program's
  // where it changed them, else whatever another program left there.
  SquishBaseHeader merged = disk;
  merged.num_msg = disk.num_msg + (mine.num_msg - ref_.num_msg);
  merged.high_msg = disk.high_msg + (mine.high_msg - ref_.high_msg);
  auto take = [&](auto field) {
    if (mine.*field != ref_.*field) merged.*field = mine.*field;
  };
  take(&SquishBaseHeader::base);
  take(&SquishBaseHeader::skip_msg);
  take(&SquishBaseHeader::high_water);
  take(&SquishBaseHeader::uid);
  take(&SquishBaseHeader::max_msg);
  take(&SquishBaseHeader::keep_days);
  take(&SquishBaseHeader::begin_frame);
  take(&SquishBaseHeader::last_frame);
  take(&SquishBaseHeader::free_frame);
  take(&SquishBaseHeader::last_free_frame);
  take(&SquishBaseHeader::end_frame);
  if (merged.max_msg != 0 && uint64_t{merged.skip_msg} + 1 >= merged.max_msg)
    merged.max_msg = merged.skip_msg = 0;
  take_header(merged);
  if (!(merged == disk)) {
    merged.encode(bytes);
    if (!write_exact(sqd_, 0, bytes, sizeof bytes)) return -1;
    file_commit(sqd_);
  }
  ref_ = merged;
  return 0;
}

int SquishArea::header_changed() {
  if (locked) return 0;
  return locked_do([] { return 0; });
}

template <typename Action>
int SquishArea::locked_do(Action action) {
  const bool take = !locked;
  if (take && op_area_lock() != 0) return -1;
  int result = action();
  if (take) {
    uint16_t code = msgbase_error();
    if (op_area_unlock() != 0) return -1;
    if (result != 0) set_msgbase_error(code);
  }
  return result;
}

int SquishArea::op_area_lock() {
  if (share() && lock_byte(sqd_, 0) != 0) {
    set_msgbase_error(kErrCantLock);
    return -1;
  }
  locked = 1;
  bool changed = false;
  if (merge_header(&changed) != 0 || (changed && !load_index())) {
    uint16_t code = msgbase_error();
    if (share()) unlock_byte(sqd_, 0);
    locked = 0;
    set_msgbase_error(code);
    return -1;
  }
  // What another program changed makes the remembered current frame unreliable.
  if (changed) cur_frame_ = 0;
  // Records behind the count are what a killed writer left: cut while no one else writes, so
  // that peers that size the index by its file see only messages.
  const int64_t listed = int64_t{num_msg} * kSquishIndexRecordSize;
  if (file_length(sqi_) > listed) file_truncate(sqi_, listed);
  return 0;
}

int SquishArea::op_area_unlock() {
  if (!locked) return 0;
  int result = merge_header(nullptr);
  // The lock goes even when the header could not be written: the changes stay in memory for
  // the next merge, and other programs must not wait for a lock nobody will release.
  if (share() && unlock_byte(sqd_, 0) != 0) {
    set_msgbase_error(kErrCantUnlock);
    result = -1;
  }
  locked = 0;
  return result;
}

int SquishArea::op_area_close() {
  if (open_messages > 0) {
    set_msgbase_error(kErrStillOpen);
    return -1;
  }
  int result = 0;
  if (locked)
    result = op_area_unlock();
  else if (!(memory_header() == ref_))
    result = header_changed();
  if (result != 0) return -1;
  close_files();
  return 0;
}

// ---- Chains and space.

bool SquishArea::point_neighbours(uint32_t prev, uint32_t next, uint32_t prev_target,
                                  uint32_t next_target, uint32_t& first, uint32_t& last) {
  if (prev != 0) {
    if (!set_link(prev, Link::next, prev_target)) return false;
  } else {
    first = prev_target;
  }
  if (next != 0) {
    if (!set_link(next, Link::prev, next_target)) return false;
  } else {
    last = next_target;
  }
  return true;
}

bool SquishArea::append_to_chain(uint32_t offset, SquishFrameHeader& frame, uint32_t& first,
                                 uint32_t& last) {
  frame.prev_frame = last;
  frame.next_frame = 0;
  if (!write_frame(offset, frame)) return false;
  if (last != 0) {
    if (!set_link(last, Link::next, offset)) return false;
  } else {
    first = offset;
  }
  last = offset;
  return true;
}

// A damaged chain may loop: walks stop at a frame met before, and never take more steps than
// the file has room for frames.
uint64_t SquishArea::chain_step_limit() {
  return static_cast<uint64_t>(std::max<int64_t>(sqd_length(), 0)) / kSquishFrameHeaderSize + 1;
}

// A free frame is taken only when it lies inside the file behind the base header and overlaps
// no message frame that the index knows: a damaged free chain must not turn live text into
// room for a new message.
bool SquishArea::free_frame_usable(uint32_t offset, uint64_t length) {
  const uint64_t end = frame_end(offset, length);
  if (offset < kSquishBaseHeaderSize ||
      end > static_cast<uint64_t>(std::max<int64_t>(sqd_length(), 0)))
    return false;
  if (!frame_offsets_built_) {
    frame_offsets_.insert(frames_.begin(), frames_.end());
    frame_offsets_built_ = true;
  }
  auto at = frame_offsets_.lower_bound(offset);
  if (at != frame_offsets_.end() && *at < end) return false;
  // The nearest message frame below offset.
  const uint32_t below = at == frame_offsets_.begin() ? 0 : *std::prev(at);
  SquishFrameHeader neighbour;
  return below == 0 ||
         (read_frame(below, neighbour) && frame_end(below, neighbour.frame_length) <= offset);
}

bool SquishArea::allocate_frame(uint32_t needed, uint32_t& offset, uint32_t& frame_length,
                                bool& at_end) {
  uint32_t walk_prev = 0;  // the free frame before `at` as the walk met it
  uint32_t at = head_.free_frame;
  std::unordered_set<uint32_t> seen;
  for (uint64_t steps = chain_step_limit(); at != 0 && steps > 0; --steps) {
    SquishFrameHeader frame;
    if (!seen.insert(at).second || !read_frame(at, frame) || frame.frame_type != kSquishFrameFree)
      break;
    uint64_t length = frame.frame_length;
    uint32_t next = frame.next_frame;
    // Free neighbours lying directly behind are joined until the frame is large enough.
    while (length < needed && next != 0 && next == frame_end(at, length)) {
      SquishFrameHeader neighbour;
      if (!read_frame(next, neighbour) || neighbour.frame_type != kSquishFrameFree) break;
      length += kSquishFrameHeaderSize + uint64_t{neighbour.frame_length};
      next = neighbour.next_frame;
    }
    if (length >= needed) {
      if (!free_frame_usable(at, length)) {
        set_msgbase_error(kErrBadFile);
        return false;
      }
      // The predecessor as met in the walk, not as stored: not every program keeps the
      // backward links of the free chain.
      if (!point_neighbours(walk_prev, next, next, walk_prev, head_.free_frame,
                            head_.last_free_frame))
        return false;
      offset = at;
      frame_length = static_cast<uint32_t>(length);
      at_end = false;
      return true;
    }
    // A join that stayed too small is not stored; the walk goes on behind it.
    walk_prev = at;
    at = next;
  }
  set_msgbase_error(kErrNone);
  // New room goes behind everything in the file, also when a damaged end_frame points into it.
  const int64_t length = sqd_length();
  if (head_.end_frame < kSquishBaseHeaderSize || length < 0) {
    set_msgbase_error(kErrBadFile);
    return false;
  }
  const uint64_t start = std::max<uint64_t>(head_.end_frame, static_cast<uint64_t>(length));
  if (frame_end(0, needed) + start > UINT32_MAX) {
    set_msgbase_error(kErrDiskFull);
    return false;
  }
  offset = static_cast<uint32_t>(start);
  frame_length = needed;
  head_.end_frame = static_cast<uint32_t>(frame_end(offset, needed));
  at_end = true;
  return true;
}

bool SquishArea::maximum_applies() const {
  return head_.max_msg != 0 && uint64_t{head_.skip_msg} + 1 < head_.max_msg;
}

int SquishArea::apply_maximum() {
  while (maximum_applies() && uint64_t{num_msg} + 1 > head_.max_msg && head_.skip_msg < num_msg) {
    if (delete_message(head_.skip_msg + 1) != 0) return -1;
  }
  return 0;
}

// One message goes the way many go, so that every delete changes the files in the same order.
int SquishArea::delete_message(uint32_t number) {
  uint32_t deleted = 0;
  return delete_messages({number}, deleted);
}

int SquishArea::op_msg_delete(uint32_t number) {
  return locked_do([&] { return delete_message(number); });
}

int SquishArea::op_msg_delete_many(const std::vector<uint32_t>& descending, uint32_t& deleted) {
  deleted = 0;
  return locked_do([&] { return delete_messages(descending, deleted); });
}

// Many messages at once, in two steps: the index loses their records in one rewrite from the
// lowest of them, then their frames leave the message chain for the free chain. In this order
// the index never names a free frame: a failed rewrite deletes nothing (what it changed is
// written back), and a failure on the chains leaves frames that no index record names in the
// message chain, which wastes room but loses and revives nothing.
int SquishArea::delete_messages(const std::vector<uint32_t>& descending, uint32_t& deleted) {
  if (descending.empty()) return 0;
  if (descending.back() < 1 || descending.front() > num_msg) {
    set_msgbase_error(kErrNoMessage);
    return -1;
  }
  std::vector<uint32_t> frames;
  if (!cut_index_records(descending, frames)) return -1;
  forget_numbers(descending);
  for (uint32_t offset : frames) frame_removed(offset);
  deleted = static_cast<uint32_t>(descending.size());
  const bool freed = free_message_frames(frames);
  const uint16_t code = msgbase_error();
  const int merged = header_changed();
  if (freed) return merged;
  set_msgbase_error(code);
  return -1;
}

// Rewrites the index from the lowest deleted record on without the deleted ones, and gives
// their frames (highest number first). Every frame is checked to hold a message before
// anything is written.
bool SquishArea::cut_index_records(const std::vector<uint32_t>& descending,
                                   std::vector<uint32_t>& frames) {
  const uint32_t low = descending.back();
  const uint64_t start = uint64_t{low - 1} * kSquishIndexRecordSize;
  std::vector<uint8_t> tail(uint64_t{num_msg - low + 1} * kSquishIndexRecordSize);
  if (!read_exact(sqi_, start, tail.data(), tail.size(), kErrBadFile)) return false;
  std::vector<uint8_t> kept;
  kept.reserve(tail.size());
  auto gone = descending.rbegin();
  for (uint32_t number = low; number <= num_msg; ++number) {
    const uint8_t* record = tail.data() + uint64_t{number - low} * kSquishIndexRecordSize;
    if (gone != descending.rend() && *gone == number) {
      frames.push_back(SquishIndexRecord::decode(record).frame);
      ++gone;
    } else {
      kept.insert(kept.end(), record, record + kSquishIndexRecordSize);
    }
  }
  std::reverse(frames.begin(), frames.end());
  for (uint32_t offset : frames) {
    SquishFrameHeader frame;
    if (!read_frame(offset, frame) || frame.frame_type != kSquishFrameMessage) {
      set_msgbase_error(kErrBadFile);
      return false;
    }
  }
  // One write, then the cut: killed in between, the records behind the kept ones name no frame
  // and the open ignores them, instead of naming kept frames a second time.
  const size_t kept_bytes = kept.size();
  kept.resize(tail.size(), 0);
  if (write_exact(sqi_, start, kept.data(), kept.size()) &&
      file_truncate(sqi_, static_cast<int64_t>(start + kept_bytes)) == 0)
    return true;
  uint16_t code = msgbase_error();
  if (code == kErrNone) code = kErrWrite;
  write_exact(sqi_, start, tail.data(), tail.size());
  set_msgbase_error(code);
  return false;
}

// The deleted numbers leave the identifier and frame lists and the counts in one pass.
void SquishArea::forget_numbers(const std::vector<uint32_t>& descending) {
  auto compact = [&](std::vector<uint32_t>& list) {
    size_t to = descending.back() - 1;
    auto gone = descending.rbegin();
    for (size_t from = to; from < list.size(); ++from) {
      if (gone != descending.rend() && *gone == from + 1)
        ++gone;
      else
        list[to++] = list[from];
    }
    list.resize(to);
  };
  compact(uids_);
  compact(frames_);
  const auto below = [&](uint32_t number) {
    return static_cast<uint32_t>(descending.end() - std::lower_bound(descending.begin(),
                                                                     descending.end(), number,
                                                                     std::greater<>()));
  };
  if (std::binary_search(descending.begin(), descending.end(), cur_frame_number_, std::greater<>()))
    cur_frame_ = 0;
  else
    cur_frame_number_ -= below(cur_frame_number_);
  cur_msg -= below(cur_msg);
  num_msg -= static_cast<uint32_t>(descending.size());
  high_msg -= static_cast<uint32_t>(descending.size());
}

bool SquishArea::free_message_frames(const std::vector<uint32_t>& frames) {
  for (uint32_t offset : frames) {
    SquishFrameHeader frame;
    if (!read_frame(offset, frame) ||
        !point_neighbours(frame.prev_frame, frame.next_frame, frame.next_frame, frame.prev_frame,
                          head_.begin_frame, head_.last_frame))
      return false;
    frame.frame_type = kSquishFrameFree;
    if (!append_to_chain(offset, frame, head_.free_frame, head_.last_free_frame)) return false;
  }
  return true;
}

// ---- Numbers and identifiers.

uint32_t SquishArea::op_number_to_uid(uint32_t number) {
  if (number < 1 || number > uids_.size()) return 0;
  return uids_[number - 1];
}

uint32_t SquishArea::op_uid_to_number(uint32_t uid, int direction) {
  size_t found = 0;  // 1-based position, 0 = none
  if (uids_rising_) {
    auto lower = std::lower_bound(uids_.begin(), uids_.end(), uid);
    if (direction == kUidExact && lower != uids_.end() && *lower == uid)
      found = lower - uids_.begin() + 1;
    else if (direction == kUidAtLeast && lower != uids_.end())
      found = lower - uids_.begin() + 1;
    else if (direction == kUidAtMost) {
      auto upper = std::upper_bound(uids_.begin(), uids_.end(), uid);
      if (upper != uids_.begin() && *(upper - 1) != 0) found = upper - uids_.begin();
    }
  } else {
    // A damaged index out of order is searched record by record.
    for (size_t i = 0; i < uids_.size() && !found; ++i) {
      if ((direction == kUidExact && uids_[i] == uid) ||
          (direction == kUidAtLeast && uids_[i] >= uid))
        found = i + 1;
    }
    for (size_t i = uids_.size(); direction == kUidAtMost && i > 0 && !found; --i)
      if (uids_[i - 1] <= uid && uids_[i - 1] != 0) found = i;
  }
  if (!found) set_msgbase_error(kErrNoMessage);
  return static_cast<uint32_t>(found);
}

uint32_t SquishArea::op_high_water_get() {
  return op_uid_to_number(high_water, kUidAtMost);
}

int SquishArea::op_high_water_set(uint32_t number) {
  high_water = op_number_to_uid(number);
  return header_changed();
}

int SquishArea::set_limits(const SquishLimits& limits) {
  head_.max_msg = limits.max_msg;
  head_.skip_msg = limits.skip_msg;
  head_.keep_days = limits.keep_days;
  return header_changed();
}

// ---- Opening and reading messages.

bool SquishArea::resolve_number(int32_t asked, uint32_t& number) {
  uint64_t n = 0;
  if (asked == kMsgCurrent)
    n = cur_msg;
  else if (asked == kMsgPrevious)
    n = cur_msg > 1 ? std::min<uint64_t>(cur_msg - 1, num_msg) : 0;
  else if (asked == kMsgNext)
    n = uint64_t{cur_msg} + 1;
  else if (asked > 0)
    n = static_cast<uint64_t>(asked);
  if (n < 1 || n > num_msg) {
    set_msgbase_error(kErrNoMessage);
    return false;
  }
  number = static_cast<uint32_t>(n);
  return true;
}

// Control information and the trailing SEEN-BY/PATH/Via lines (modes 1-3). The text length
// excludes the trailing lines and the NUL that ends the text.
bool SquishArea::load_parts(SquishMessage& m) {
  const SquishFrameHeader& f = m.frame_header;
  std::string control(f.control_length, '\0');
  if (!read_exact(sqd_, uint64_t{m.frame} + kFrameSpan, control.data(), control.size()))
    return false;
  control.resize(std::strlen(control.c_str()));
  m.control = std::move(control);
  uint32_t scan = std::min(m.text_total, kTailScanBytes);
  if (scan == 0) return true;  // a message without text
  std::vector<char> block(scan);
  if (!read_exact(sqd_, m.text_start() + (m.text_total - scan), block.data(), scan)) return false;
  size_t tail = tail_split(block.data(), scan, m.header);
  // Without trailing lines the text still ends at its NUL; what follows it is not text.
  if (tail == 0) tail = scan - strnlen(block.data(), scan);
  m.text_length = m.text_total - static_cast<uint32_t>(tail);
  return true;
}

MsgHandle* SquishArea::op_msg_open(int mode, int32_t asked) {
  if (mode < kMsgCreate || mode > kMsgHeaderOnly) {
    set_msgbase_error(kErrBadArgument);
    return nullptr;
  }
  auto m = std::make_unique<SquishMessage>();
  m->mode = mode;
  if (mode == kMsgCreate) {
    if (asked < 0 || static_cast<uint32_t>(asked) > num_msg) {
      set_msgbase_error(kErrNoMessage);
      return nullptr;
    }
    m->number = static_cast<uint32_t>(asked);
    if (m->number != 0) cur_msg = m->number;
    return m.release();
  }
  uint32_t number = 0;
  SquishIndexRecord record;
  if (!resolve_number(asked, number) || !read_index(number, record)) return nullptr;
  if (record.frame == 0) {
    set_msgbase_error(kErrNoMessage);
    return nullptr;
  }
  // Two numbers reaching one frame: the index is out of step with itself. (Compared with the
  // number that frame was opened as, not with cur_msg, which callers set back to walk again.)
  if (record.frame == cur_frame_ && asked != kMsgCurrent && number != cur_frame_number_) {
    set_msgbase_error(kErrBadArgument);
    return nullptr;
  }
  if (!read_message_frame(record.frame, m->frame_header, &m->stored)) return nullptr;
  m->number = number;
  m->uid = record.uid;
  m->frame = record.frame;
  m->header = squish_header(m->stored, type, m->uid);
  m->text_total =
      m->frame_header.msg_length - kSquishMessageHeaderSize - m->frame_header.control_length;
  m->text_length = m->text_total;
  if (m->text_total > kMaxMessageText || m->frame_header.control_length > kMaxMessageControl) {
    set_msgbase_error(kErrBadFile);
    return nullptr;
  }
  if (mode != kMsgHeaderOnly && !load_parts(*m)) return nullptr;
  cur_msg = cur_frame_number_ = number;
  cur_frame_ = record.frame;
  return m.release();
}

int32_t SquishArea::op_msg_read(MsgHandle* message, MsgHeader* header_out, uint32_t offset,
                                uint32_t bytes, char* text_out, uint32_t control_bytes,
                                char* control_out) {
  auto& m = static_cast<SquishMessage&>(*message);
  if (m.mode == kMsgCreate) {
    set_msgbase_error(kErrBadArgument);
    return -1;
  }
  if (header_out) header_copy(m.header, *header_out);
  if (m.mode == kMsgHeaderOnly) return 0;
  if (control_out && control_bytes > 0) {
    std::string control = m.control;
    if (header_out) ctrl_take_flags(control, *header_out);
    ctrl_copy_out(control, control_out, control_bytes);
    offset = 0;  // the text then follows from its first byte
  }
  if (!text_out) return 0;
  uint32_t n = offset >= m.text_length ? 0 : std::min(bytes, m.text_length - offset);
  if (!read_exact(sqd_, m.text_start() + offset, text_out, n)) return -1;
  m.cur_pos = offset + n;
  return static_cast<int32_t>(n);
}

uint32_t SquishArea::op_msg_text_length(MsgHandle* message) {
  auto& m = static_cast<SquishMessage&>(*message);
  return m.mode == kMsgCreate ? m.bytes_written : m.text_length;
}

uint32_t SquishArea::op_msg_control_length(MsgHandle* message) {
  auto& m = static_cast<SquishMessage&>(*message);
  if (m.mode == kMsgCreate || m.mode == kMsgHeaderOnly) return m.frame_header.control_length;
  // Some writers store the kludges without their NUL; the size delivered includes one.
  return m.frame_header.control_length == 0 ? 0 : static_cast<uint32_t>(m.control.size() + 1);
}

// ---- Writing.

int SquishArea::op_msg_write(MsgHandle* message, int append, const MsgHeader* header,
                             const char* text, uint32_t text_bytes, uint32_t total_bytes,
                             uint32_t control_bytes, const char* control) {
  auto& m = static_cast<SquishMessage&>(*message);
  switch (m.mode) {
    case kMsgCreate:
      if (!locked) {
        set_msgbase_error(kErrCantLock);
        return -1;
      }
      if (!m.created) {
        if (append) break;
        return write_new(m, header, text, text_bytes, total_bytes, control_bytes, control);
      }
      if (!append) break;
      return write_text(m, text, text_bytes, m.text_capacity);
    case kMsgWrite:
    case kMsgReadRewrite:
      return write_in_place(m, header, text, text_bytes);
    default:
      break;
  }
  set_msgbase_error(kErrBadArgument);
  return -1;
}

int SquishArea::write_text(SquishMessage& m, const char* text, uint32_t bytes, uint32_t capacity) {
  if (bytes == 0) return 0;
  if (!text || bytes > capacity - std::min(capacity, m.bytes_written)) {
    set_msgbase_error(kErrBadArgument);  // more text than the message has room for
    return -1;
  }
  if (!write_exact(sqd_, m.text_start() + m.bytes_written, text, bytes, kErrDiskFull)) {
    if (m.mode == kMsgCreate) m.write_failure = msgbase_error();
    return -1;
  }
  m.bytes_written += bytes;
  return 0;
}

int SquishArea::write_new(SquishMessage& m, const MsgHeader* header, const char* text,
                          uint32_t text_bytes, uint32_t total_bytes, uint32_t control_bytes,
                          const char* control) {
  static const MsgHeader kNoHeader;
  const MsgHeader& h = header ? *header : kNoHeader;
  std::string ctrl = ctrl_copy_in(control, control_bytes);
  const uint32_t attr = attr_for_storing(h.attr, type);
  if (area_is_net_like(type) && msgbase_settings().flags_kludge && flags_needed(h)) {
    ctrl_remove(ctrl, "FLAGS");  // one FLAGS kludge, with the bits of this header
    ctrl_add_flags(ctrl, h);
  }
  const uint64_t control_length = ctrl.empty() ? 0 : ctrl.size() + 1;
  m.tail = tail_build(h, type);
  m.text_capacity = std::max(total_bytes, text_bytes);
  uint64_t reserved = uint64_t{m.text_capacity} + m.tail.size();
  m.nul = reserved != 0;
  reserved += m.nul ? 1 : 0;
  const uint64_t needed = kSquishMessageHeaderSize + control_length + reserved;
  if (needed > UINT32_MAX - kSquishBaseHeaderSize) {
    set_msgbase_error(kErrDiskFull);
    return -1;
  }
  // The old frame of a replaced message, or room made by the maximum rule for a new one.
  const bool replacing = m.number != 0;
  SquishIndexRecord old_record;
  if (replacing) {
    SquishFrameHeader old_frame;
    if (m.number > num_msg) {
      set_msgbase_error(kErrNoMessage);
      return -1;
    }
    if (!read_index(m.number, old_record) || !read_message_frame(old_record.frame, old_frame))
      return -1;
    m.replaced_frame = old_record.frame;
  } else if (apply_maximum() != 0) {
    return -1;
  }
  uint32_t offset = 0;
  SquishFrameHeader frame;
  if (!allocate_frame(static_cast<uint32_t>(needed), offset, frame.frame_length, m.frame_at_end))
    return -1;
  frame.msg_length = static_cast<uint32_t>(needed);
  frame.control_length = static_cast<uint32_t>(control_length);
  const uint32_t uid = replacing ? old_record.uid : head_.uid;
  SquishMessageHeader stored =
      header_to_stored(h, (attr & kSquishStoredAttrMask) | kAttrUidValid, uid);
  uint8_t bytes[kSquishMessageHeaderSize];
  stored.encode(bytes);
  m.frame = offset;
  m.frame_header = frame;
  m.uid = uid;
  m.stored = stored;
  m.created = true;
  const uint32_t first = std::min(text_bytes, m.text_capacity);
  if (!write_frame(offset, frame) ||
      !write_exact(sqd_, uint64_t{offset} + kSquishFrameHeaderSize, bytes, sizeof bytes) ||
      !write_exact(sqd_, uint64_t{offset} + kFrameSpan, ctrl.c_str(), control_length) ||
      (first && (!text || !write_exact(sqd_, m.text_start(), text, first, kErrDiskFull)))) {
    if (first && !text) set_msgbase_error(kErrBadArgument);
    m.write_failure = msgbase_error();
    return -1;
  }
  m.bytes_written = first;
  return 0;
}

// Gives the frame of a message that was not completed back: room at the end of the file is
// cut off again, a frame from the free chain goes back into it.
void SquishArea::release_frame(SquishMessage& m) {
  if (!m.created) return;
  m.created = false;
  const uint16_t code = msgbase_error();
  if (m.frame_at_end) {
    if (head_.end_frame == frame_end(m.frame, m.frame_header.frame_length)) {
      head_.end_frame = m.frame;
      if (sqd_length() > static_cast<int64_t>(m.frame)) file_truncate(sqd_, m.frame);
    }
  } else {
    SquishFrameHeader frame = m.frame_header;
    frame.frame_type = kSquishFrameFree;
    append_to_chain(m.frame, frame, head_.free_frame, head_.last_free_frame);
  }
  set_msgbase_error(code);
}

// Makes a completed message visible: a new one joins the end of the chain and the index, a
// replacing one takes the old frame's place in the chain and the index, and the old frame
// becomes free.
int SquishArea::link_new(SquishMessage& m) {
  SquishFrameHeader frame = m.frame_header;
  const SquishIndexRecord record{m.frame, m.uid, index_hash(m.stored)};
  if (m.replaced_frame != 0) {
    SquishIndexRecord old_record;
    SquishFrameHeader old_frame;
    // The number still names the message that was opened: the area is locked meanwhile.
    if (!read_index(m.number, old_record) || old_record.frame != m.replaced_frame ||
        !read_message_frame(old_record.frame, old_frame)) {
      set_msgbase_error(kErrBadFile);
      return -1;
    }
    frame.prev_frame = old_frame.prev_frame;
    frame.next_frame = old_frame.next_frame;
    if (!write_frame(m.frame, frame) || !write_index(m.number, record) ||
        !point_neighbours(old_frame.prev_frame, old_frame.next_frame, m.frame, m.frame,
                          head_.begin_frame, head_.last_frame))
      return -1;
    if (m.number <= frames_.size()) {
      frame_removed(frames_[m.number - 1]);
      frame_added(m.frame);
      frames_[m.number - 1] = m.frame;
    }
    old_frame.frame_type = kSquishFrameFree;
    if (!append_to_chain(old_record.frame, old_frame, head_.free_frame, head_.last_free_frame))
      return -1;
  } else {
    // The index record first: until the chain and the counts name the frame, a record behind
    // the last message is no message for any reader.
    if (!write_index(num_msg + 1, record) ||
        !append_to_chain(m.frame, frame, head_.begin_frame, head_.last_frame))
      return -1;
    if (!uids_.empty() && m.uid <= uids_.back()) uids_rising_ = false;
    uids_.push_back(m.uid);
    frames_.push_back(m.frame);
    frame_added(m.frame);
    ++num_msg;
    ++high_msg;
    m.number = num_msg;
  }
  ++head_.uid;
  m.frame_header = frame;
  cur_msg = cur_frame_number_ = m.number;
  cur_frame_ = m.frame;
  return header_changed();
}

int SquishArea::write_in_place(SquishMessage& m, const MsgHeader* header, const char* text,
                               uint32_t text_bytes) {
  return locked_do([&]() -> int {
    // The message must still be where it was opened: another program may have moved it.
    uint32_t number = op_uid_to_number(m.uid, kUidExact);
    SquishIndexRecord record;
    if (number == 0 || !read_index(number, record) || record.frame != m.frame) {
      set_msgbase_error(kErrNoMessage);
      return -1;
    }
    if (header) {
      const uint64_t at = uint64_t{m.frame} + kSquishFrameHeaderSize;
      uint8_t before[kSquishMessageHeaderSize];
      if (!read_exact(sqd_, at, before, sizeof before)) return -1;
      const SquishMessageHeader was = SquishMessageHeader::decode(before);
      auto as_stored = [&](const MsgHeader& h) {
        uint32_t attr = (attr_for_storing(h.attr, type) & kSquishUserAttrMask) |
                        (was.attr & ~kSquishUserAttrMask);
        SquishMessageHeader x = header_to_stored(h, attr, m.stored.uid);
        if (h.date_arrived == 0) x.arrived = was.arrived;  // not "now" for a stored message
        return x;
      };
      const SquishMessageHeader stored = as_stored(*header);
      uint8_t bytes[kSquishMessageHeaderSize], unchanged[kSquishMessageHeaderSize];
      stored.encode(bytes);
      as_stored(squish_header(was, type, m.stored.uid)).encode(unchanged);
      keep_untouched_bytes(before, unchanged, bytes, sizeof bytes);
      if (!write_exact(sqd_, at, bytes, sizeof bytes)) return -1;
      // The index hash follows the addressee and the received bit, which scanners look at.
      record.hash = index_hash(stored);
      if (!write_index(number, record)) return -1;
      m.stored = stored;
    }
    if (m.mode == kMsgReadRewrite) return 0;
    return write_text(m, text, text_bytes, m.text_total);
  });
}

// Stores the trailing lines and the NUL behind the text written, records how much of the
// reserved room the message uses, and only then links the message in. After a failed write,
// or when completing it fails, the frame is given back and the base is as it was.
int SquishArea::finish_new(SquishMessage& m) {
  if (m.write_failure != kErrNone) {
    release_frame(m);
    return -1;
  }
  std::string end = m.tail;
  if (m.nul) end.push_back('\0');
  const uint32_t used = static_cast<uint32_t>(
      kSquishMessageHeaderSize + m.frame_header.control_length + m.bytes_written + end.size());
  m.frame_header.msg_length = used;
  if (!write_exact(sqd_, m.text_start() + m.bytes_written, end.data(), end.size(), kErrDiskFull) ||
      !write_frame(m.frame, m.frame_header) || link_new(m) != 0) {
    release_frame(m);
    return -1;
  }
  return 0;
}

int SquishArea::op_msg_close(MsgHandle* message) {
  auto& m = static_cast<SquishMessage&>(*message);
  if (m.mode == kMsgCreate && m.created) return finish_new(m);
  return m.mode == kMsgCreate && m.write_failure != kErrNone ? -1 : 0;
}

// ---- Undelete.

int32_t SquishArea::undelete() {
  if (!locked) {
    set_msgbase_error(kErrCantLock);
    return -1;
  }
  // The free chain is taken whole first: restoring changes it.
  std::vector<uint32_t> chain;
  std::unordered_set<uint32_t> seen;
  uint32_t at = head_.free_frame;
  for (uint64_t steps = chain_step_limit(); at != 0 && steps > 0; --steps) {
    SquishFrameHeader frame;
    if (!seen.insert(at).second || !read_frame(at, frame) || frame.frame_type != kSquishFrameFree)
      break;
    chain.push_back(at);
    at = frame.next_frame;
  }
  set_msgbase_error(kErrNone);
  int32_t restored = 0;
  uint32_t kept = 0;  // the last frame that stays free, as the walk met it
  for (uint32_t offset : chain) {
    SquishFrameHeader frame;
    if (!read_frame(offset, frame)) {
      set_msgbase_error(kErrRead);
      return -1;
    }
    if (!message_fits(offset, frame)) {
      kept = offset;
      continue;
    }
    uint8_t bytes[kSquishMessageHeaderSize];
    if (!read_exact(sqd_, uint64_t{offset} + kSquishFrameHeaderSize, bytes, sizeof bytes))
      return -1;
    SquishMessageHeader stored = SquishMessageHeader::decode(bytes);
    stored.attr = kUndeleteAttr | kAttrUidValid;
    stored.uid = head_.uid;
    stored.encode(bytes);
    frame.frame_type = kSquishFrameMessage;
    const SquishIndexRecord record{offset, stored.uid, index_hash(stored)};
    if (!point_neighbours(kept, frame.next_frame, frame.next_frame, kept, head_.free_frame,
                          head_.last_free_frame) ||
        !write_exact(sqd_, uint64_t{offset} + kSquishFrameHeaderSize, bytes, sizeof bytes) ||
        !append_to_chain(offset, frame, head_.begin_frame, head_.last_frame) ||
        !write_index(num_msg + 1, record))
      return -1;
    if (!uids_.empty() && stored.uid <= uids_.back()) uids_rising_ = false;
    uids_.push_back(stored.uid);
    frames_.push_back(offset);
    frame_added(offset);
    ++head_.uid;
    ++num_msg;
    ++high_msg;
    ++restored;
  }
  return header_changed() == 0 ? restored : -1;
}

}  // namespace

MsgArea* squish_area_open(const std::string& base_path, int mode, uint16_t type) {
  auto area = std::make_unique<SquishArea>();
  area->type = type;
  if (!area->open(base_path, mode)) return nullptr;
  return area.release();
}

bool squish_get_limits(MsgArea* area, SquishLimits& out) {
  SquishArea* squish = format_area<SquishArea>(area);
  if (!squish) return false;
  out = squish->limits();
  return true;
}

int squish_set_limits(MsgArea* area, const SquishLimits& limits) {
  SquishArea* squish = format_area<SquishArea>(area);
  return squish ? squish->set_limits(limits) : -1;
}

int32_t squish_undelete(MsgArea* area) {
  SquishArea* squish = format_area<SquishArea>(area);
  return squish ? squish->undelete() : -1;
}

}  // namespace ketlo
