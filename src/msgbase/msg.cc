// *.MSG areas: the number list built from the directory, message files with their 190-byte
// header, kludge lines and trailing lines, the high-water-mark message and renumbering.
//
// Nothing locks a *.MSG area against other programs (no peer does), so the list is learnt
// again from the directory whenever the area is locked and the directory changed since the
// list last matched it, and whenever a number turns out to be taken.
//
// Tossers read a directory at any moment, so no message file is ever seen half written: a new
// or replacing message, and the high-water mark, are written whole under a temporary name in
// the same directory (not matching "*.msg") and then published in one step — a new number by
// link(), which fails rather than replace a file that appeared meanwhile, a replacement by
// rename(). A write that fails leaves the directory as it was.
#include "msgbase/msg.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>

#include "core/bytes.h"
#include "msgbase/control.h"
#include "msgbase/dates.h"
#include "msgbase/formats.h"
#include "msgbase/msgbase.h"
#include "msgbase/new_file.h"
#include "platform/directory.h"
#include "platform/file.h"

namespace ketlo {
namespace {

// Bytes read behind the header to find the kludge lines, and from the end of the file to find
// the trailing lines.
constexpr size_t kControlProbe = 2048;
constexpr size_t kTailProbe = 8096;

// The sender and addressee of the message that holds an echo area's high-water mark.
const std::string kMarkerName = "-=|\xFFSquishMail\xFF|=-";

// A new message number that is taken by a file we did not know of makes us learn the directory
// again and try the next; this bounds the retries when something keeps creating files.
constexpr int kCreateAttempts = 64;

struct MsgFile final : MsgHandle {
  int fd = -1;
  int mode = 0;
  uint32_t number = 0;
  std::string temp_path;   // mode 0: the file being written, published by msg_close
  bool replacing = false;  // mode 0 on an existing number
  MsgHeader header;
  std::string control;
  uint32_t control_offset = 0;  // from the end of the header to the first text byte
  uint32_t text_bytes = 0;      // bytes behind that point: text, trailing lines, NUL
  uint32_t tail_length = 0;     // the trailing lines (and NUL) found at the end
  std::string tail;             // the trailing lines msg_close writes (mode 0)
  bool header_written = false;

  ~MsgFile() override {
    if (fd >= 0) file_close(fd);
    if (!temp_path.empty()) ::unlink(temp_path.c_str());
  }
};

DosDate get_dosdate(const uint8_t* p) {
  return DosDate{get_u16(p), get_u16(p + 2)};
}

void put_dosdate(uint8_t* p, uint32_t seconds) {
  DosDate packed = seconds_to_dosdate(seconds);
  put_u16(p, packed.date);
  put_u16(p + 2, packed.time);
}

}  // namespace

void msg_decode_header(const uint8_t* b, uint16_t area_type, uint32_t number, MsgHeader& h) {
  const MsgBaseInit& settings = msgbase_settings();
  h.from = get_text(b, 36);
  h.to = get_text(b + 36, 36);
  h.subject = get_text(b + 72, 72);
  h.ftsc_date = get_text(b + 144, 19);
  h.times_read = get_u16(b + 164);
  h.dest.node = get_u16(b + 166);
  h.orig.node = get_u16(b + 168);
  uint16_t cost = get_u16(b + 170);
  h.orig.net = get_u16(b + 172);
  h.dest.net = get_u16(b + 174);
  h.orig.zone = h.dest.zone = settings.default_zone;
  if (h.times_read != 0 && h.times_read == static_cast<uint16_t>(~cost))
    h.orig.point = static_cast<uint16_t>(h.times_read);
  DosDate written = get_dosdate(b + 176);
  if (!dosdate_plausible(written)) ascii_date_parse(h.ftsc_date.c_str(), written);
  h.date_written = dosdate_to_seconds(written);
  DosDate arrived = get_dosdate(b + 180);
  h.date_arrived = dosdate_plausible(arrived) ? dosdate_to_seconds(arrived) : 0;
  h.reply_to = get_u16(b + 184);
  h.attr = get_u16(b + 186);
  if (!settings.flags_kludge) h.attr = attr_stored_to_direct(h.attr);
  h.replies[0] = get_u16(b + 188);
  subject_to_lists(h);
  h.area_type = area_type;
  h.msg_number = number;
}

namespace {

void encode_header(const MsgHeader& h, uint16_t stored_attr, uint8_t* b) {
  std::memset(b, 0, kMsgHeaderSize);
  put_text(b, 36, h.from.substr(0, 35));
  put_text(b + 36, 36, h.to.substr(0, 35));
  put_text(b + 72, 72, subject_for_writing(h, 71));
  put_text(b + 144, 20, ftsc_date_text(h.date_written));
  put_u16(b + 164, static_cast<uint16_t>(h.times_read));
  put_u16(b + 166, h.dest.node);
  put_u16(b + 168, h.orig.node);
  put_u16(b + 172, h.orig.net);
  put_u16(b + 174, h.dest.net);
  put_dosdate(b + 176, h.date_written);
  put_dosdate(b + 180, h.date_arrived ? h.date_arrived : time_now());
  put_u16(b + 184, static_cast<uint16_t>(h.reply_to));
  put_u16(b + 186, stored_attr);
  put_u16(b + 188, static_cast<uint16_t>(h.replies[0]));
}

// The decimal number a message file's name starts with; 0 (not a message) for none or for
// numbers that do not fit a message number.
uint32_t file_number(const std::string& name) {
  uint64_t value = 0;
  for (char c : name) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > 0x7FFFFFFF) return 0;
  }
  return static_cast<uint32_t>(value);
}

// A header rewritten in place keeps, byte for byte, every field whose value the new header
// does not change: the date text with its odd second (the packed time holds only even ones),
// the cost, and whatever another writer left behind the NUL of a text.
void keep_unchanged_fields(int fd, const MsgHeader& h, uint8_t* b) {
  uint8_t old[kMsgHeaderSize];
  if (file_read_at(fd, 0, old, sizeof old) != static_cast<long>(sizeof old)) return;
  MsgHeader was;
  msg_decode_header(old, 0, 0, was);
  auto keep = [&](size_t offset, size_t size, bool same) {
    if (same) std::memcpy(b + offset, old + offset, size);
  };
  auto same_text = [&](size_t offset, size_t size) {
    return get_text(b + offset, size) == get_text(old + offset, size);
  };
  keep(0, 36, same_text(0, 36));
  keep(36, 36, same_text(36, 36));
  keep(72, 72, same_text(72, 72));
  keep(144, 20, h.date_written == was.date_written);
  keep(176, 4, h.date_written == was.date_written);
  keep(180, 4, h.date_arrived == was.date_arrived);
  keep(164, 2, get_u16(b + 164) == get_u16(old + 164));
  keep(170, 2, true);  // the cost is no field of the header
  for (size_t offset : {166, 168, 172, 174, 184, 188})
    keep(offset, 2, get_u16(b + offset) == get_u16(old + offset));
  keep(186, 2, h.attr == was.attr);
}

// The directory's identity and its modification and change times (to the nanosecond), as
// seen when the number list last matched it. Storing in an area of many files must not read
// them all at every lock: an unchanged stamp means nothing was added or removed since. The
// list can only ever be as fresh as its last look (a tosser may write the moment after), and
// a number taken meanwhile is found by the exclusive publishing of a new message anyway.
struct DirStamp {
  bool valid = false;
  ino_t inode = 0;
  timespec modified{};
  timespec changed{};

  static DirStamp of(const std::string& directory) {
    DirStamp stamp;
    struct stat st {};
    if (::stat(directory.c_str(), &st) != 0) return stamp;
    stamp = {true, st.st_ino, st.st_mtim, st.st_ctim};
    return stamp;
  }

  bool matches(const DirStamp& other) const {
    return valid && other.valid && inode == other.inode &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
  }
};

class MsgDirArea final : public MsgArea {
 public:
  std::string directory;  // always ends with "/"
  std::vector<uint32_t> numbers;
  DirStamp listed;  // the directory as it was when `numbers` last matched it
  bool high_water_known = false;
  bool high_water_changed = false;

  std::string path_of(uint32_t number) const { return directory + std::to_string(number) + ".msg"; }

  bool contains(uint32_t number) const {
    return std::binary_search(numbers.begin(), numbers.end(), number);
  }

  // Learns the message files from the directory; false when it cannot be read.
  // 1.msg of an echo area holds the tosser's high-water mark, and tossers never export a
  // 1.msg of any area; only purely local areas number their first message 1.
  bool keeps_first_number() const {
    return is_echo || area_is_echo_like(type) || area_is_net_like(type);
  }

  bool rebuild() {
    listed = {};
    if (!is_directory(directory)) return false;
    const DirStamp before = DirStamp::of(directory);  // a change while listing shows next time
    numbers.clear();
    bool partial = false;  // a file still being written grows without changing the directory
    for (const DirEntry& entry : list_directory(directory, "*.msg")) {
      if (entry.is_directory) continue;
      if (entry.size < static_cast<int64_t>(kMsgHeaderSize)) {
        partial = true;
        continue;
      }
      if (uint32_t number = file_number(entry.name)) numbers.push_back(number);
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    sync_counts();
    if (!partial) listed = before;
    return true;
  }

  // After a message of ours was added or removed: under the lock the list matched the
  // directory when it was taken, and with this change it matches it now. Without the lock,
  // the next lock reads the directory.
  void own_change_made() { listed = locked && listed.valid ? DirStamp::of(directory) : DirStamp{}; }

  void sync_counts() {
    num_msg = static_cast<uint32_t>(numbers.size());
    high_msg = numbers.empty() ? 0 : numbers.back();
  }

  int op_area_close() override {
    if (open_messages > 0) {
      set_msgbase_error(kErrStillOpen);
      return -1;
    }
    if (high_water_changed) {
      // A mark that cannot be stored is reported once; closing again then succeeds, so that a
      // read-only directory cannot keep the area open for ever.
      high_water_changed = false;
      if (write_high_water() != 0) return -1;
    }
    locked = 0;
    return 0;
  }

  MsgHandle* op_msg_open(int mode, int32_t number) override;

  int op_msg_close(MsgHandle* message) override {
    MsgFile& f = *static_cast<MsgFile*>(message);
    int result = 0;
    if (f.mode == kMsgCreate) result = finish_created(f);
    file_close(f.fd);
    f.fd = -1;
    return result;
  }

  int32_t op_msg_read(MsgHandle* message, MsgHeader* header_out, uint32_t offset, uint32_t bytes,
                      char* text_out, uint32_t control_bytes, char* control_out) override;
  int op_msg_write(MsgHandle* message, int append, const MsgHeader* header, const char* text,
                   uint32_t text_bytes, uint32_t total_bytes, uint32_t control_bytes,
                   const char* control) override;
  // msg_write once the mode is checked.
  int write_parts(MsgFile& f, int append, const MsgHeader* header, const char* text,
                  uint32_t text_bytes, uint32_t control_bytes, const char* control);

  int op_msg_delete(uint32_t number) override {
    auto it = std::lower_bound(numbers.begin(), numbers.end(), number);
    if (it == numbers.end() || *it != number) {
      set_msgbase_error(kErrNoMessage);
      return -1;
    }
    std::string path = path_of(number);
    file_make_writable(path);
    if (file_delete(path) != 0) {
      set_msgbase_error(kErrNoMessage);
      return -1;
    }
    numbers.erase(it);
    sync_counts();
    own_change_made();
    uint32_t mark = op_high_water_get();
    if (mark != 0 && mark >= number) op_high_water_set(number - 1);
    return 0;
  }

  int op_area_lock() override {
    if (!listed.matches(DirStamp::of(directory))) rebuild();
    locked = 1;
    return 0;
  }
  int op_area_unlock() override {
    locked = 0;
    return 0;
  }

  uint32_t op_number_to_uid(uint32_t number) override {
    return number == 0 || number > high_msg ? 0 : number;
  }

  uint32_t op_uid_to_number(uint32_t uid, int direction) override {
    uint32_t found = 0;
    if (direction == kUidExact) {
      if (contains(uid)) found = uid;
    } else if (direction == kUidAtLeast) {
      auto it = std::lower_bound(numbers.begin(), numbers.end(), uid);
      if (it != numbers.end()) found = *it;
    } else if (direction == kUidAtMost) {
      auto it = std::upper_bound(numbers.begin(), numbers.end(), uid);
      if (it != numbers.begin()) found = *(it - 1);
    }
    if (found == 0) set_msgbase_error(kErrNoMessage);
    return found;
  }

  uint32_t op_high_water_get() override {
    if (high_water_known) return high_water;
    // Without a readable 1.msg there is nothing to learn yet; ask again next time.
    if (!contains(1)) return 0;
    uint8_t b[kMsgHeaderSize];
    if (!read_header_of(1, b)) return 0;
    high_water = get_text(b, 36) == kMarkerName ? get_u16(b + 184) : 0;
    high_water_known = true;
    return high_water;
  }

  int op_high_water_set(uint32_t number) override {
    if (op_high_water_get() != number || !high_water_known) {
      high_water = number;
      high_water_known = true;
      high_water_changed = true;
    }
    return 0;
  }

  uint32_t op_msg_text_length(MsgHandle* message) override {
    const MsgFile& f = *static_cast<MsgFile*>(message);
    if (f.mode == kMsgCreate) return f.bytes_written;
    return f.text_bytes - f.tail_length;
  }

  uint32_t op_msg_control_length(MsgHandle* message) override {
    const MsgFile& f = *static_cast<MsgFile*>(message);
    return f.control.empty() ? 0 : static_cast<uint32_t>(f.control.size() + 1);
  }

 private:
  // The number a message open asks for: -1, -2, -3 resolved against cur_msg (the last two
  // move it), others as given; 0 with code 5 when there is none or it must exist and does not.
  uint32_t resolve(int mode, int32_t number) {
    uint32_t found = 0;
    if (number == kMsgCurrent) {
      found = cur_msg;
    } else if (number == kMsgPrevious) {
      auto it = std::lower_bound(numbers.begin(), numbers.end(), cur_msg);
      if (it != numbers.begin()) found = cur_msg = *(it - 1);
    } else if (number == kMsgNext) {
      auto it = std::upper_bound(numbers.begin(), numbers.end(), cur_msg);
      if (it != numbers.end()) found = cur_msg = *it;
    } else if (number > 0) {
      found = static_cast<uint32_t>(number);
    }
    if (found != 0 && mode != kMsgCreate && !contains(found)) found = 0;
    if (found == 0) set_msgbase_error(kErrNoMessage);
    return found;
  }

  // True when n.msg exists in any spelling of ".msg". The digits have no case, so the eight
  // spellings are all there is to try: cheaper than the case-insensitive look-up of a missing
  // name, which reads the whole directory.
  bool number_taken(uint32_t number) const {
    // While the list matches the directory it knows every spelling (the listing ignores case):
    // one look at the directory then, instead of eight at names that are not there.
    if (listed.matches(DirStamp::of(directory))) return contains(number);
    const std::string stem = directory + std::to_string(number) + ".";
    for (int variant = 0; variant < 8; ++variant) {
      std::string name = stem;
      for (int i = 0; i < 3; ++i) {
        const char c = "msg"[i];
        name += (variant >> i) & 1 ? static_cast<char>(c - 'a' + 'A') : c;
      }
      struct stat st {};
      if (::lstat(name.c_str(), &st) == 0) return true;
    }
    return false;
  }

  // The next free number for a new message: above high_msg, never 1 in echo and net areas,
  // and not taken by a file (in any case) that the list does not know yet.
  uint32_t next_free_number() {
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
      uint32_t number = high_msg + 1;
      if (number == 1 && keeps_first_number()) number = 2;
      if (!number_taken(number)) return number;
      rebuild();
      if (high_msg < number) high_msg = number;
    }
    return 0;
  }

  // Starts a new message (number 0) or the replacement of `number`: the file is written under
  // a temporary name and published by msg_close. -1 with code 2 when it cannot be created.
  int start_file(MsgFile& f, uint32_t number) {
    f.number = number ? number : next_free_number();
    f.fd = f.number ? create_temporary(directory, f.temp_path) : -1;
    if (f.fd < 0) {
      f.temp_path.clear();
      set_msgbase_error(kErrBadFile);
      return -1;
    }
    return 0;
  }

  // Publishes the finished temporary file of a new message under its number: another
  // program's file that took the number meanwhile is never replaced, the message takes the
  // next free one instead.
  int publish_created(MsgFile& f, bool replacing) {
    if (replacing) {
      const std::string target = resolve_name(path_of(f.number));
      file_make_writable(target);
      if (file_rename(f.temp_path, target) != 0) return -1;
    } else {
      for (int attempt = 0; publish_new(f.temp_path, path_of(f.number)) != 0; ++attempt) {
        if (errno != EEXIST || attempt == kCreateAttempts) return -1;
        rebuild();
        if (high_msg < f.number) high_msg = f.number;
        f.number = next_free_number();
        if (f.number == 0) return -1;
      }
    }
    f.temp_path.clear();
    auto it = std::lower_bound(numbers.begin(), numbers.end(), f.number);
    if (it == numbers.end() || *it != f.number) numbers.insert(it, f.number);
    sync_counts();
    own_change_made();
    cur_msg = f.number;
    return 0;
  }

  // Reads the header and, unless only the header is wanted, the kludge lines and the trailing
  // lines of an opened message file. Code 2 when the file is shorter than a header.
  int load(MsgFile& f) {
    uint8_t probe[kMsgHeaderSize + kControlProbe];
    size_t want = f.mode == kMsgHeaderOnly ? kMsgHeaderSize : sizeof probe;
    long got = file_read_at(f.fd, 0, probe, want);
    if (got < static_cast<long>(kMsgHeaderSize)) {
      set_msgbase_error(kErrBadFile);
      return -1;
    }
    msg_decode_header(probe, type, f.number, f.header);
    if (f.mode == kMsgHeaderOnly) return 0;

    size_t length = static_cast<size_t>(got) - kMsgHeaderSize;
    size_t text_start = 0;
    f.control =
        ctrl_split(reinterpret_cast<const char*>(probe + kMsgHeaderSize), length, text_start);
    ctrl_to_header(f.control, f.header);
    f.control_offset = static_cast<uint32_t>(text_start);

    int64_t file_bytes = file_length(f.fd);
    int64_t behind = file_bytes - static_cast<int64_t>(kMsgHeaderSize + text_start);
    if (behind < 0) behind = 0;  // the file shrank since it was read
    if (behind > static_cast<int64_t>(kMaxMessageText)) {
      set_msgbase_error(kErrBadFile);
      return -1;
    }
    f.text_bytes = static_cast<uint32_t>(behind);
    size_t tail_probe = std::min<size_t>(f.text_bytes, kTailProbe);
    std::string tail(tail_probe, '\0');
    long tail_got =
        file_read_at(f.fd, file_bytes - static_cast<int64_t>(tail_probe), tail.data(), tail_probe);
    if (tail_got < 0) {
      set_msgbase_error(kErrRead);
      return -1;
    }
    size_t tail_length = tail_split(tail.data(), static_cast<size_t>(tail_got), f.header);
    // Without trailing lines the terminating NUL is still no text.
    if (tail_length == 0)
      while (tail_length < static_cast<size_t>(tail_got) &&
             tail[tail_got - 1 - tail_length] == '\0')
        ++tail_length;
    f.tail_length = static_cast<uint32_t>(tail_length);
    return 0;
  }

  // Completes a message created in mode 0: the trailing lines and the NUL, then the file is
  // published. A message that never got its header, or whose writing failed, is dropped with
  // its temporary file; the directory stays as it was.
  int finish_created(MsgFile& f) {
    if (!f.header_written || f.write_failure) {
      ::unlink(f.temp_path.c_str());
      f.temp_path.clear();
      return f.write_failure ? -1 : 0;
    }
    std::string end = f.tail;
    end += '\0';
    int64_t at = file_length(f.fd);
    if (at < 0 || file_write_at(f.fd, at, end.data(), end.size()) < 0) {
      set_msgbase_error(kErrDiskFull);
      ::unlink(f.temp_path.c_str());
      f.temp_path.clear();
      return -1;
    }
    if (publish_created(f, f.replacing) != 0) {
      set_msgbase_error(kErrBadFile);
      ::unlink(f.temp_path.c_str());
      f.temp_path.clear();
      return -1;
    }
    return 0;
  }

  bool read_header_of(uint32_t number, uint8_t* b) {
    int fd = file_open(path_of(number), FileAccess::read);
    if (fd < 0) return false;
    long got = file_read_at(fd, 0, b, kMsgHeaderSize);
    file_close(fd);
    return got == static_cast<long>(kMsgHeaderSize);
  }

  // Stores the high-water mark in 1.msg. A 1.msg that is a real message (some tossers number
  // echo mail from 1) is left alone: the mark is then not kept.
  int write_high_water() {
    uint8_t old[kMsgHeaderSize];
    if (file_exists(path_of(1)) && read_header_of(1, old) && get_text(old, 36) != kMarkerName)
      return 0;
    MsgHeader h;
    h.attr = kAttrPrivate | kAttrReceived | kAttrSent | kAttrLocal;
    h.from = h.to = kMarkerName;
    h.subject = "High wadda' mark";
    h.orig.zone = h.dest.zone = msgbase_settings().default_zone;
    h.reply_to = high_water;
    h.date_written = h.date_arrived = time_now();
    std::string bytes(kMsgHeaderSize, '\0');
    encode_header(h, static_cast<uint16_t>(h.attr), reinterpret_cast<uint8_t*>(bytes.data()));
    bytes +=
        "NOECHO\r\rPlease ignore.  This message is only used by the SquishMail system to store\r"
        "the high water mark for each conference area.";
    bytes.append(27, '\r');
    bytes += "(Ketlo high mark)";
    bytes.append(3, '\r');
    bytes += '\0';
    // Written aside and renamed over the old mark: a full disk leaves the old mark whole.
    std::string temp;
    int fd = create_temporary(directory, temp);
    if (fd < 0) {
      set_msgbase_error(kErrBadFile);
      return -1;
    }
    bool written = file_write(fd, bytes.data(), bytes.size()) == static_cast<long>(bytes.size());
    file_close(fd);
    const std::string target = resolve_name(path_of(1));
    file_make_writable(target);
    if (!written || file_rename(temp, target) != 0) {
      ::unlink(temp.c_str());
      set_msgbase_error(written ? kErrBadFile : kErrDiskFull);
      return -1;
    }
    if (!contains(1)) numbers.insert(numbers.begin(), 1);
    sync_counts();
    return 0;
  }
};

MsgHandle* MsgDirArea::op_msg_open(int mode, int32_t number) {
  if (mode < kMsgCreate || mode > kMsgHeaderOnly) {
    set_msgbase_error(kErrBadArgument);
    return nullptr;
  }
  auto f = std::make_unique<MsgFile>();
  f->mode = mode;
  if (mode == kMsgCreate) {
    uint32_t wanted = number == 0 ? 0 : resolve(mode, number);
    if ((number != 0 && wanted == 0) || start_file(*f, wanted) != 0) return nullptr;
    f->replacing = wanted != 0;
    cur_msg = f->number;
    return f.release();
  }
  uint32_t wanted = resolve(mode, number);
  if (wanted == 0) return nullptr;
  FileAccess access =
      (mode == kMsgRead || mode == kMsgHeaderOnly) ? FileAccess::read : FileAccess::read_write;
  f->fd = file_open(path_of(wanted), access);
  if (f->fd < 0) {
    set_msgbase_error(kErrNoMessage);
    return nullptr;
  }
  f->number = wanted;
  if (load(*f) != 0) return nullptr;
  cur_msg = wanted;
  return f.release();
}

int32_t MsgDirArea::op_msg_read(MsgHandle* message, MsgHeader* header_out, uint32_t offset,
                                uint32_t bytes, char* text_out, uint32_t control_bytes,
                                char* control_out) {
  MsgFile& f = *static_cast<MsgFile*>(message);
  if (header_out) header_copy(f.header, *header_out);
  if (f.mode == kMsgHeaderOnly) return 0;
  ctrl_copy_out(f.control, control_out, control_bytes);
  if (!text_out) return 0;
  uint32_t length = op_msg_text_length(message);
  uint32_t n = offset >= length ? 0 : std::min(bytes, length - offset);
  long got =
      n == 0 ? 0
             : file_read_at(f.fd, int64_t{kMsgHeaderSize} + f.control_offset + offset, text_out, n);
  if (got < 0) {
    set_msgbase_error(kErrRead);
    return -1;
  }
  f.cur_pos = offset + static_cast<uint32_t>(got);
  return static_cast<int32_t>(got);
}

int MsgDirArea::op_msg_write(MsgHandle* message, int append, const MsgHeader* header,
                             const char* text, uint32_t text_bytes, uint32_t,
                             uint32_t control_bytes, const char* control) {
  MsgFile& f = *static_cast<MsgFile*>(message);
  if (f.mode == kMsgRead || f.mode == kMsgHeaderOnly) {
    set_msgbase_error(kErrWrite);
    return -1;
  }
  int result = write_parts(f, append, header, text, text_bytes, control_bytes, control);
  if (result != 0 && f.mode == kMsgCreate) f.write_failure = msgbase_error();
  return result;
}

int MsgDirArea::write_parts(MsgFile& f, int append, const MsgHeader* header, const char* text,
                            uint32_t text_bytes, uint32_t control_bytes, const char* control) {
  std::string kludges = ctrl_copy_in(control, control_bytes);

  if (header) {
    uint16_t stored_attr = static_cast<uint16_t>(header->attr);
    if (area_is_net_like(type)) {
      const MsgBaseInit& settings = msgbase_settings();
      if (flags_needed(*header)) {
        if (settings.flags_kludge)
          ctrl_add_flags(kludges, *header);
        else
          stored_attr = static_cast<uint16_t>(attr_direct_to_stored(header->attr));
      }
      ctrl_add_intl(kludges, *header, settings.default_zone);
      ctrl_add_points(kludges, *header);
    }
    if (!append) f.tail = tail_build(*header, type);
    uint8_t b[kMsgHeaderSize];
    encode_header(*header, stored_attr, b);
    if (f.mode != kMsgCreate) keep_unchanged_fields(f.fd, *header, b);
    if (file_write_at(f.fd, 0, b, sizeof b) < 0) {
      set_msgbase_error(kErrDiskFull);
      return -1;
    }
    f.header_written = true;
    f.header = *header;
    f.header.msg_number = f.number;
    f.header.area_type = type;
    if (f.mode == kMsgReadRewrite) return 0;
  }

  int64_t at = 0;
  if (append) {
    at = file_length(f.fd);
    if (at < 0) {
      set_msgbase_error(kErrSeek);
      return -1;
    }
  } else {
    std::string lines = ctrl_to_text(kludges);
    if (!lines.empty() && file_write_at(f.fd, kMsgHeaderSize, lines.data(), lines.size()) < 0) {
      set_msgbase_error(kErrDiskFull);
      return -1;
    }
    f.control = kludges;
    f.control_offset = static_cast<uint32_t>(lines.size());
    at = int64_t{kMsgHeaderSize} + static_cast<int64_t>(lines.size());
  }
  if (text_bytes > 0 && file_write_at(f.fd, at, text, text_bytes) < 0) {
    set_msgbase_error(kErrDiskFull);
    return -1;
  }
  f.bytes_written += text_bytes;
  return 0;
}

}  // namespace

MsgArea* msg_area_open(const std::string& name, int mode, uint16_t type) {
  std::string directory = name.empty() ? "." : name;
  if (directory.back() != '/') directory += '/';
  if (!is_directory(directory)) {
    // Another program may make the directory at the same time: what counts is that it is there.
    if (mode == kAreaOpenExisting || (make_directory(directory) != 0 && !is_directory(directory))) {
      set_msgbase_error(kErrNoMessage);
      return nullptr;
    }
  }
  auto area = std::make_unique<MsgDirArea>();
  area->directory = resolve_name(directory.substr(0, directory.size() - 1)) + "/";
  area->type = type;
  area->is_echo = (type & kAreaEchomail) ? 1 : 0;
  area->high_water = UINT32_MAX;  // not read yet
  // The messages are files of their own, opened one at a time: a directory where no file may
  // be created or changed (a read-only mount, another owner's) is a base to read only.
  area->read_only = directory_writable(area->directory) ? 0 : 1;
  if (!area->rebuild()) {
    set_msgbase_error(kErrNoMessage);
    return nullptr;
  }
  return area.release();
}

const std::vector<uint32_t>* msg_numbers(MsgArea* area) {
  auto* dir = dynamic_cast<MsgDirArea*>(area);
  if (!dir || dir->signature != kAreaSignature) return nullptr;
  return &dir->numbers;
}

std::string msg_file_path(MsgArea* area, uint32_t number) {
  auto* dir = dynamic_cast<MsgDirArea*>(area);
  if (!dir || dir->signature != kAreaSignature) return {};
  return dir->path_of(number);
}

namespace {

// Rewrites the reply-to and next-reply fields of one message file where they change.
bool relink_file(const std::string& path, const std::vector<MsgMove>& moves) {
  int fd = file_open(path, FileAccess::read_write, kFileExactName);
  if (fd < 0) return false;
  bool ok = true;
  for (int64_t offset : {184, 188}) {
    uint8_t field[2];
    if (file_read_at(fd, offset, field, 2) != 2) {
      ok = false;
      break;
    }
    const uint16_t link = get_u16(field);
    const uint16_t now = static_cast<uint16_t>(msg_moved(link, moves));
    if (now == link) continue;
    put_u16(field, now);
    if (file_write_at(fd, offset, field, 2) != 2) ok = false;
  }
  file_close(fd);
  return ok;
}

}  // namespace

uint32_t msg_moved(uint32_t number, const std::vector<MsgMove>& moves) {
  auto at = std::lower_bound(moves.begin(), moves.end(), number,
                             [](const MsgMove& m, uint32_t n) { return m.from < n; });
  return at != moves.end() && at->from == number ? at->to : 0;
}

uint32_t msg_moved_position(uint32_t number, const std::vector<MsgMove>& moves) {
  auto at = std::upper_bound(moves.begin(), moves.end(), number,
                             [](uint32_t n, const MsgMove& m) { return n < m.from; });
  return at == moves.begin() ? 0 : std::prev(at)->to;
}

int32_t msg_renumber(MsgArea* area, std::vector<MsgMove>* moves) {
  auto* dir = format_area<MsgDirArea>(area);
  if (!dir) return -1;
  // Renaming under open handles would leave them naming other messages.
  if (dir->open_messages > 0) {
    set_msgbase_error(kErrStillOpen);
    return -1;
  }
  if (!dir->rebuild()) {
    set_msgbase_error(kErrNoMessage);
    return -1;
  }
  int32_t current = 0;
  std::vector<uint32_t> before = dir->numbers;
  // In echo and net areas 1.msg is the tosser's high-water mark, never a message to move.
  const uint32_t first = dir->keeps_first_number() ? 2 : 1;
  if (first == 2 && !before.empty() && before.front() == 1) before.erase(before.begin());
  std::vector<MsgMove> done;
  for (uint32_t number : before) done.push_back({number, number});
  bool moved = false;
  for (size_t i = 0; i < before.size(); ++i) {
    const uint32_t position = first + static_cast<uint32_t>(i);
    if (before[i] == dir->cur_msg) current = static_cast<int32_t>(position);
    if (before[i] == position) continue;
    // Never replace a file that is there but not in the list (too short, or another case).
    std::string target = dir->path_of(position);
    if (file_exists(target) || file_rename(dir->path_of(before[i]), target) != 0) {
      if (before[i] == dir->cur_msg) current = 0;
      break;
    }
    done[i].to = position;
    moved = true;
  }
  bool relinked = true;
  for (const MsgMove& m : done)
    if (moved && !relink_file(dir->path_of(m.to), done)) relinked = false;
  // The tosser's mark follows the messages it counts, or it would export some twice or never.
  if (first == 2 && moved && dir->op_high_water_get() != 0)
    dir->op_high_water_set(msg_moved_position(dir->op_high_water_get(), done));
  if (moves) *moves = done;
  if (!dir->rebuild()) {
    set_msgbase_error(kErrNoMessage);
    return -1;
  }
  if (current != 0) dir->cur_msg = static_cast<uint32_t>(current);
  if (!relinked) {
    set_msgbase_error(kErrWrite);
    return -1;
  }
  return current;
}

}  // namespace ketlo
