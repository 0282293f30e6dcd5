// JAM bases: four files with one base name.
//   .jhr  base header (1024 bytes), then each message header (76 bytes) followed by its subfields
//   .jdt  message texts
//   .jdx  one 8-byte index record per message number, from the base number upwards
//   .jlr  16-byte last-read records
// All numbers are little-endian; every record is decoded and encoded field by field at the
// offsets given with it below. Message numbers are the identifiers; deleted messages stay as
// gaps (their header keeps its data and gets the deleted attribute, their index record the
// CRC 0xFFFFFFFF).
//
// JAM keeps no kludge lines in its text: reading turns subfields into header fields, header
// lists and the control string; writing turns them back.
#include "msgbase/jam.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "core/crc32.h"
#include "msgbase/control.h"
#include "msgbase/dates.h"
#include "msgbase/exact_io.h"
#include "msgbase/formats.h"
#include "msgbase/jam_records.h"
#include "msgbase/msgbase.h"
#include "msgbase/new_file.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/lock.h"

namespace ketlo {
namespace {

constexpr int64_t kMaxOffset = 0xFFFFFFFFll - 0x10000;  // room for one more header

// ---- Base header, index record and last-read record: msgbase/jam_records.h.

// ---- Message header: msgbase/jam_records.h.

// ---- Subfield: u16 identifier, u16 high identifier (written 0, not read), u32 data length,
// then the data (no NUL).
constexpr size_t kSubfieldHeaderSize = 8;
// Longer data is not stored: other programs read subfields into 255-byte buffers.
constexpr size_t kSubfieldDataLimit = 256;
// Kludge values read from subfields are cut to this.
constexpr size_t kKludgeDataMax = 255;

enum : uint16_t {
  kSfOrigAddress = 0,
  kSfDestAddress = 1,
  kSfSenderName = 2,
  kSfReceiverName = 3,
  kSfMsgid = 4,
  kSfReplyId = 5,
  kSfSubject = 6,
  kSfPid = 7,
  kSfTrace = 8,
  kSfEncloseFile = 9,
  kSfEncloseFreq = 11,
  kSfEncloseFileWildcard = 12,
  kSfFtsKludge = 2000,
  kSfSeenBy2D = 2001,
  kSfPath2D = 2002,
  kSfFlags = 2003,
  kSfTzUtc = 2004,
};

// The kludges that have subfields of their own; every other kludge goes to kSfFtsKludge.
struct KludgeSubfield {
  uint16_t id;
  std::string_view prefix;  // keyword as it stands in the control string
};
constexpr KludgeSubfield kKludgeSubfields[] = {
    {kSfMsgid, "MSGID: "},
    {kSfReplyId, "REPLY: "},
    {kSfPid, "PID: "},
    {kSfTzUtc, "TZUTC: "},
};

// ---- Index record: u32 addressee CRC, u32 header offset. All 0xFF: no message.

struct IndexRecord {
  uint32_t to_crc = kJamNoCrc;
  uint32_t header_offset = kJamNoCrc;
  bool empty() const { return to_crc == kJamNoCrc && header_offset == kJamNoCrc; }
};

// ---- Attribute mapping between MsgHeader::attr and the JAM attributes, both directions.
struct AttrPair {
  uint32_t attr;
  uint32_t jam;
};
constexpr AttrPair kAttrMap[] = {
    {kAttrPrivate, 0x00000004},       {kAttrCrash, 0x00000100},
    {kAttrReceived, 0x00000008},      {kAttrSent, 0x00000010},
    {kAttrFileAttached, 0x00002000},  {kAttrInTransit, 0x00000002},
    {kAttrOrphan, 0x00040000},        {kAttrKillSent, 0x00000020},
    {kAttrLocal, 0x00000001},         {kAttrHold, 0x00000080},
    {kAttrFileRequest, 0x00001000},   {kAttrReturnReceiptRequest, 0x00010000},
    {kAttrDirect, 0x00000400},        {kAttrArchiveSent, 0x00000040},
    {kAttrImmediate, 0x00000200},     {kAttrKillFileSent, 0x00008000},
    {kAttrTruncFileSent, 0x00004000}, {kAttrConfirmReceipt, 0x00020000},
    {kAttrLocked, 0x40000000},        {kAttrZoneGate, 0x00000800},
    {kAttrEncrypted, 0x00080000},     {kAttrCompressed, 0x00100000},
    {kAttrEscaped, 0x00200000},       {kAttrForcePickup, 0x00400000},
    {kAttrNoDisplay, 0x20000000},     {kAttrDeleted, 0x80000000},
};
constexpr uint32_t kJamFileAttach = 0x00002000;
constexpr uint32_t kJamFileRequest = 0x00001000;
constexpr uint32_t kJamTypeLocal = 0x00800000;
constexpr uint32_t kJamTypeEcho = 0x01000000;
constexpr uint32_t kJamTypeNet = 0x02000000;

uint32_t attr_from_jam(uint32_t jam) {
  uint32_t attr = 0;
  for (const AttrPair& pair : kAttrMap)
    if (jam & pair.jam) attr |= pair.attr;
  return attr;
}

uint32_t attr_to_jam(uint32_t attr) {
  uint32_t jam = 0;
  for (const AttrPair& pair : kAttrMap)
    if (attr & pair.attr) jam |= pair.jam;
  return jam;
}

uint32_t type_bit(uint16_t area_type) {
  if (area_is_echo_like(area_type)) return kJamTypeEcho;
  if (area_is_net_like(area_type)) return kJamTypeNet;
  return kJamTypeLocal;
}

// The index cache holds one window of records aligned to kIndexWindow records from the base
// number, so that a walk up or down the area reads every record from the disk once. It is used
// for kIndexLifetimeMs after loading, so that records other programs write are seen within
// that time, and it is dropped by every index write of this program and whenever the base
// changed under another program's lock.
constexpr uint32_t kIndexWindow = 512;  // 4 KB of .jdx
constexpr uint64_t kIndexLifetimeMs = 5000;

struct IndexCache {
  bool valid = false;
  uint64_t first = 0;  // message number of records[0]
  std::vector<IndexRecord> records;
  uint64_t loaded_ms = 0;
};

// An origin or destination subfield: the address, with "@domain" when there is a domain.
std::string address_text(const NetAddress& a, const std::string& domain) {
  std::string text = format_address(a);
  if (!domain.empty()) text += "@" + domain;
  return text;
}

// A subfield's text up to its first NUL: the texts go into NUL-terminated fields and strings.
std::string_view until_nul(std::string_view data) {
  return data.substr(0, data.find('\0'));
}

// Origin or destination subfield: a network address (with "@domain") when the text has ":"
// and "/", else a text address such as an internet one.
void read_address(std::string_view data, NetAddress& address, std::string& domain,
                  std::string& address_text_out) {
  data = until_nul(data);
  if (data.find(':') == std::string_view::npos || data.find('/') == std::string_view::npos) {
    header_set_text(address_text_out, data.data(), data.size());
    return;
  }
  size_t at = data.find('@');
  if (at != std::string_view::npos) {
    std::string_view rest = data.substr(at + 1);
    header_set_text(domain, rest.data(), rest.size());
    data = data.substr(0, at);
  }
  address_parse(data, address);
}

void add_kludge(std::string& control, std::string_view prefix, std::string_view data) {
  data = until_nul(data).substr(0, kKludgeDataMax);
  control += kCtrlA;
  control += prefix;
  control += data;
}

// Request subfield: the name, then a NUL and the password when there is one.
void read_request(std::string_view data, StringList& list) {
  size_t nul = data.find('\0');
  if (nul == std::string_view::npos) {
    strlist_add(list, data);
    return;
  }
  strlist_add(list, data.substr(0, nul), until_nul(data.substr(nul + 1)));
}

// Appends one subfield: identifier, high identifier 0, data length, data.
void append_subfield(std::vector<uint8_t>& out, uint16_t id, std::string_view data) {
  uint8_t head[kSubfieldHeaderSize];
  put_u16(head, id);
  put_u16(head + 2, 0);
  put_u32(head + 4, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), head, head + kSubfieldHeaderSize);
  out.insert(out.end(), data.begin(), data.end());
}

// Takes one subfield into the header, its lists or the control string.
void read_subfield(uint16_t id, std::string_view data, MsgHeader& h, std::string& control) {
  switch (id) {
    case kSfOrigAddress:
      read_address(data, h.orig, h.orig_domain, h.orig_address_text);
      return;
    case kSfDestAddress:
      read_address(data, h.dest, h.dest_domain, h.dest_address_text);
      return;
    case kSfSenderName:
      header_set_text(h.from, data.data(), data.size());
      return;
    case kSfReceiverName:
      header_set_text(h.to, data.data(), data.size());
      return;
    case kSfSubject:
      header_set_text(h.subject, data.data(), data.size());
      return;
    case kSfTrace:
      strlist_add(h.via_list, until_nul(data));
      return;
    case kSfEncloseFile:
    case kSfEncloseFileWildcard:
      strlist_add(h.attach_list, until_nul(data));
      return;
    case kSfEncloseFreq:
      read_request(data, h.request_list);
      return;
    case kSfFtsKludge:
      add_kludge(control, "", data);
      return;
    case kSfSeenBy2D:
      strlist_add(h.seenby_list, until_nul(data));
      return;
    case kSfPath2D:
      strlist_add(h.path_list, until_nul(data));
      return;
    case kSfFlags:
      flags_parse(until_nul(data), h);
      return;
    default:
      break;
  }
  for (const KludgeSubfield& k : kKludgeSubfields) {
    if (k.id != id) continue;
    add_kludge(control, k.prefix, data);
    return;
  }
  append_subfield(h.extra_fields, id, data);  // kept raw, written back unchanged
}

// Walks a subfield area. A data length larger than what remains is cut to it, so that a
// damaged length cannot read past the area.
void read_subfields(const std::vector<uint8_t>& area, MsgHeader& header, std::string& control) {
  size_t pos = 0;
  while (area.size() - pos >= kSubfieldHeaderSize) {
    uint16_t id = get_u16(&area[pos]);
    size_t length = get_u32(&area[pos + 4]);
    pos += kSubfieldHeaderSize;
    length = std::min(length, area.size() - pos);
    std::string_view data(reinterpret_cast<const char*>(area.data() + pos), length);
    read_subfield(id, data, header, control);
    pos += length;
  }
}

// Builds the subfield area of a message being written.
class SubfieldWriter {
 public:
  SubfieldWriter() { bytes_.reserve(2048); }

  void add(uint16_t id, std::string_view data) {
    if (data.size() < kSubfieldDataLimit) append_subfield(bytes_, id, data);
  }
  void add_list(uint16_t id, const StringList& list) {
    for (const StringItem& item : list) add(id, item.text);
  }
  void add_raw(const std::vector<uint8_t>& raw) {
    bytes_.insert(bytes_.end(), raw.begin(), raw.end());
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// Calls f(kludge) for every kludge of a control string (without its ^A).
template <typename F>
void for_each_kludge(std::string_view control, F f) {
  control = until_nul(control);
  size_t pos = 0;
  while (pos < control.size()) {
    if (control[pos] == kCtrlA) {
      ++pos;
      continue;
    }
    size_t end = control.find(kCtrlA, pos);
    if (end == std::string_view::npos) end = control.size();
    f(control.substr(pos, end - pos));
    pos = end;
  }
}

// The subfields of a header and its control string, in the order other readers expect them;
// sets the JAM attributes that the file lists imply and the MSGID and REPLY CRCs.
std::vector<uint8_t> build_subfields(const MsgHeader& h, std::string_view control,
                                     uint16_t area_type, JamMsgHeaderRecord& record) {
  SubfieldWriter w;
  bool net = area_is_net_like(area_type);
  bool echo = area_is_echo_like(area_type);
  w.add(kSfSenderName, h.from);
  w.add(kSfReceiverName, h.to);
  if (net && (h.attr2 & kFlagsAttr2Mask)) w.add(kSfFlags, flags_words(0, h.attr2));
  if (net) {
    w.add(kSfOrigAddress, address_text(h.orig, h.orig_domain));
    w.add(kSfDestAddress, address_text(h.dest, h.dest_domain));
  }
  w.add(kSfSubject, h.subject);
  w.add_list(kSfEncloseFile, h.attach_list);
  if (!h.attach_list.empty()) record.attributes |= kJamFileAttach;
  for (const StringItem& item : h.request_list) {
    std::string data = item.text;
    if (item.extra) data += std::string(1, '\0') + *item.extra;
    w.add(kSfEncloseFreq, data);
  }
  if (!h.request_list.empty()) record.attributes |= kJamFileRequest;
  if (echo) {
    w.add_list(kSfSeenBy2D, h.seenby_list);
    w.add_list(kSfPath2D, h.path_list);
  }
  if (net) w.add_list(kSfTrace, h.via_list);
  w.add_raw(h.extra_fields);
  for_each_kludge(control, [&](std::string_view kludge) {
    for (const KludgeSubfield& k : kKludgeSubfields) {
      if (kludge.substr(0, k.prefix.size()) != k.prefix) continue;
      std::string_view value = kludge.substr(k.prefix.size());
      w.add(k.id, value);
      if (k.id == kSfMsgid) record.msgid_crc = jam_crc(value);
      if (k.id == kSfReplyId) record.reply_crc = jam_crc(value);
      return;
    }
    w.add(kSfFtsKludge, kludge);
  });
  return w.bytes();
}

// ---- The open message.
struct JamMessage final : MsgHandle {
  int mode = kMsgRead;
  uint32_t number = 0;
  uint32_t header_offset = 0;
  JamMsgHeaderRecord record;  // as read (or as being written)
  uint32_t text_length = 0;   // what can be read, or what a new message reserves
  bool header_written = false;
  std::optional<uint32_t> replaced_offset;  // mode 0 on an existing number: its old header
  std::string control;
  MsgHeader header;
};

// ---- The open area.
class JamArea final : public MsgArea {
 public:
  explicit JamArea(std::string base_path) : base_path_(std::move(base_path)) {}
  ~JamArea() override { close_files(); }

  // The four files, read and written; where writing is refused, read only (read_only).
  int open_files();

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
  uint32_t op_number_to_uid(uint32_t number) override { return number; }
  uint32_t op_uid_to_number(uint32_t uid, int direction) override;
  uint32_t op_high_water_get() override { return 0; }
  int op_high_water_set(uint32_t) override {
    set_msgbase_error(kErrBadArgument);
    return -1;
  }
  uint32_t op_msg_text_length(MsgHandle* message) override {
    return static_cast<JamMessage*>(message)->text_length;
  }
  uint32_t op_msg_control_length(MsgHandle* message) override {
    return static_cast<uint32_t>(static_cast<JamMessage*>(message)->control.size() + 1);
  }

  int64_t lastread_get(uint32_t user_crc, int which);
  int lastread_set(uint32_t last_read, uint32_t highest_read, uint32_t user_crc);
  int index_fd() const { return jdx_; }
  uint32_t base_number() const { return base_.base_msg_num ? base_.base_msg_num : 1; }
  uint32_t mod_counter() const { return base_.mod_counter; }
  JamIndexStats index_stats() const { return stats_; }

 private:
  void close_files();
  // Opens the files with `access` (for writing, missing ones are created); the errno of an
  // open that failed goes to open_error.
  int open_all(FileAccess access, int& open_error);
  void create_missing_base();
  int read_base_header();
  int write_base_header();
  void refresh_counts();

  uint64_t index_records() const;
  uint64_t last_number() const { return base_number() + index_records() - 1; }
  int index_read(uint64_t number, IndexRecord& out);
  int index_write(uint64_t number, const IndexRecord& record);
  int header_read(uint32_t offset, JamMsgHeaderRecord& out);
  int header_write(uint32_t offset, const JamMsgHeaderRecord& record,
                   const std::vector<uint8_t>* subfields = nullptr);
  enum class Slot { kFree, kTaken, kMessage };  // no record / a record but no message / one
  Slot slot(uint64_t number);
  bool count_messages(uint32_t& count);
  uint64_t header_slots();
  uint64_t walk(uint64_t n, uint64_t first, uint64_t last, int direction, bool& ran_out);
  int read_existing(uint32_t number, IndexRecord& index, JamMsgHeaderRecord& record);
  int resolve_number(int32_t requested, uint32_t& number);
  int load_message(JamMessage& m, bool with_subfields);
  void fill_record(const MsgHeader& header, JamMsgHeaderRecord& record) const;
  int write_new_message(JamMessage& m, const MsgHeader& header, const char* text,
                        uint32_t text_bytes, uint32_t total_bytes, uint32_t control_bytes,
                        const char* control);
  int append_text(JamMessage& m, const char* text, uint32_t text_bytes);
  int publish(JamMessage& m);
  int lastread_scan(uint32_t user_crc, uint8_t* record);
  int lastread_find(uint32_t user_crc, uint8_t* record);

  std::string base_path_;
  int jhr_ = -1, jdt_ = -1, jdx_ = -1, jlr_ = -1;
  JamBaseHeader base_;
  IndexCache cache_;
  JamIndexStats stats_;
  int64_t lastread_record_ = -1;
  bool counted_ = false;  // the active count was taken from the index under a lock of ours
};

int fail(uint16_t code) {
  set_msgbase_error(code);
  return -1;
}

uint32_t no_message() {
  set_msgbase_error(kErrNoMessage);
  return 0;
}

void JamArea::close_files() {
  for (int* fd : {&jhr_, &jdt_, &jdx_, &jlr_}) {
    file_close(*fd);
    *fd = -1;
  }
}

int JamArea::open_files() {
  int refused = 0;
  if (open_all(FileAccess::read_write, refused) == 0) return 0;
  if (!write_refused(refused)) return -1;
  // A base there to be read but not to be written is read; it is never created instead.
  close_files();
  read_only = 1;
  return open_all(FileAccess::read, refused);
}

// A new base for writing, made so that another program creating it at the same time meets
// either no base or a whole one: the three other files first (empty, or as the other creator
// has them), then the header file, whole with its base header, under its name in one step.
// Nothing is made where the header file exists; a failure here leaves the open to report.
void JamArea::create_missing_base() {
  if (file_exists(base_path_ + ".jhr")) return;
  for (const char* ext : {".jdt", ".jdx", ".jlr"})
    file_close(file_open(base_path_ + ext, FileAccess::read_write, kFileCreate));
  JamBaseHeader fresh;
  fresh.date_created = time_now();
  uint8_t buffer[kJamBaseHeaderSize];
  encode_jam_base_header(fresh, buffer);
  create_whole_file(base_path_ + ".jhr", buffer, sizeof buffer);
}

int JamArea::open_all(FileAccess access, int& open_error) {
  const bool writing = access != FileAccess::read;
  if (writing) create_missing_base();
  auto open_one = [&](int& fd, const char* ext) {
    fd = file_open(base_path_ + ext, access, writing ? kFileCreate : kFileOpenExisting);
    if (fd < 0) open_error = errno;
    return fd >= 0;
  };
  if (!open_one(jhr_, ".jhr")) return fail(kErrCantOpen);
  if (writing && file_length(jhr_) == 0) {
    base_ = JamBaseHeader{};
    base_.date_created = time_now();
    if (write_base_header() != 0) return -1;
  } else if (read_base_header() != 0) {
    return -1;
  }
  // Read-only, a missing last-read file means that nobody has read anything.
  for (auto [fd, ext] : {std::pair{&jdt_, ".jdt"}, {&jdx_, ".jdx"}, {&jlr_, ".jlr"}})
    if (!open_one(*fd, ext) && (writing || fd != &jlr_)) return fail(kErrCantOpen);
  refresh_counts();
  return 0;
}

int JamArea::read_base_header() {
  uint8_t buffer[kJamBaseHeaderSize];
  if (!read_exact(jhr_, 0, buffer, sizeof buffer)) return -1;
  JamBaseHeader h = decode_jam_base_header(buffer);
  if (!h.signature_ok) return fail(kErrBadSignature);
  base_ = h;
  return 0;
}

int JamArea::write_base_header() {
  uint8_t buffer[kJamBaseHeaderSize];
  encode_jam_base_header(base_, buffer);
  return write_exact(jhr_, 0, buffer, sizeof buffer) ? 0 : -1;
}

// num_msg and high_msg from the base as it is on the disk now.
void JamArea::refresh_counts() {
  num_msg = base_.active_msgs;
  high_msg =
      index_records() ? op_uid_to_number(static_cast<uint32_t>(last_number()), kUidAtMost) : 0;
  set_msgbase_error(kErrNone);
}

uint64_t JamArea::index_records() const {
  int64_t length = file_length(jdx_);
  if (length <= 0) return 0;
  // Numbers are 32 bits wide: records beyond the last number are not messages.
  uint64_t records = static_cast<uint64_t>(length) / kJamIndexRecordSize;
  return std::min<uint64_t>(records, 0xFFFFFFFFull - base_number() + 1);
}

int JamArea::index_read(uint64_t number, IndexRecord& out) {
  uint64_t now = monotonic_ms();
  bool fresh = cache_.valid && now - cache_.loaded_ms < kIndexLifetimeMs;
  if (!fresh || number < cache_.first || number >= cache_.first + cache_.records.size()) {
    uint64_t first = number - (number - base_number()) % kIndexWindow;
    std::vector<uint8_t> buffer(kIndexWindow * kJamIndexRecordSize);
    long got =
        file_read_at(jdx_, static_cast<int64_t>((first - base_number()) * kJamIndexRecordSize),
                     buffer.data(), buffer.size());
    ++stats_.loads;
    cache_.valid = false;
    if (got < 0) return fail(kErrRead);
    stats_.bytes += static_cast<uint64_t>(got);
    cache_.records.resize(static_cast<size_t>(got) / kJamIndexRecordSize);
    for (size_t i = 0; i < cache_.records.size(); ++i) {
      cache_.records[i].to_crc = get_u32(&buffer[i * kJamIndexRecordSize]);
      cache_.records[i].header_offset = get_u32(&buffer[i * kJamIndexRecordSize + 4]);
    }
    cache_.first = first;
    cache_.loaded_ms = now;
    cache_.valid = true;
    if (number >= first + cache_.records.size()) return fail(kErrRead);
  }
  out = cache_.records[number - cache_.first];
  return 0;
}

int JamArea::index_write(uint64_t number, const IndexRecord& record) {
  cache_.valid = false;
  uint8_t buffer[kJamIndexRecordSize];
  put_u32(buffer, record.to_crc);
  put_u32(buffer + 4, record.header_offset);
  uint64_t offset = (number - base_number()) * kJamIndexRecordSize;
  return write_exact(jdx_, offset, buffer, sizeof buffer) ? 0 : -1;
}

int JamArea::header_read(uint32_t offset, JamMsgHeaderRecord& out) {
  uint8_t buffer[kJamMsgHeaderSize];
  if (offset < kJamBaseHeaderSize) return fail(kErrBadSignature);
  if (!read_exact(jhr_, offset, buffer, sizeof buffer)) return -1;
  out = decode_jam_msg_header(buffer);
  if (!out.signature_ok) return fail(kErrBadSignature);
  if (out.revision != kJamRevision) return fail(kErrRevision);
  return 0;
}

int JamArea::header_write(uint32_t offset, const JamMsgHeaderRecord& record,
                          const std::vector<uint8_t>* subfields) {
  std::vector<uint8_t> buffer(kJamMsgHeaderSize);
  encode_jam_msg_header(record, buffer.data());
  if (subfields) buffer.insert(buffer.end(), subfields->begin(), subfields->end());
  return write_exact(jhr_, offset, buffer.data(), buffer.size()) ? 0 : -1;
}

// A message exists when its index record is not all 0xFF, its header reads with a valid
// signature and revision, and it is not deleted.
JamArea::Slot JamArea::slot(uint64_t number) {
  IndexRecord index;
  JamMsgHeaderRecord record;
  if (index_read(number, index) != 0) return Slot::kTaken;
  if (index.empty()) return Slot::kFree;
  if (header_read(index.header_offset, record) != 0) return Slot::kTaken;
  return record.attributes & kJamDeleted ? Slot::kTaken : Slot::kMessage;
}

// The messages the index names, one header read each. False in damage: more records that
// name no message than .jhr has room for headers (see walk).
bool JamArea::count_messages(uint32_t& count) {
  uint64_t budget = header_slots();
  count = 0;
  for (uint64_t n = base_number(), records = index_records(); n < base_number() + records; ++n) {
    const Slot at = slot(n);
    if (at == Slot::kMessage)
      ++count;
    else if (at == Slot::kTaken && budget-- == 0)
      return false;
  }
  set_msgbase_error(kErrNone);
  return true;
}

// The most headers .jhr has room for: a bound on the index records that can name a header.
uint64_t JamArea::header_slots() {
  const int64_t length = file_length(jhr_);
  if (length <= static_cast<int64_t>(kJamBaseHeaderSize)) return 0;
  return (static_cast<uint64_t>(length) - kJamBaseHeaderSize) / kJamMsgHeaderSize;
}

// Walks from n up to `last` (or down to `first`) to the first message. A record that is
// neither free nor a message needs a header of its own (a deleted message keeps it), so a walk
// that has met more of them than .jhr has room for headers is in damage — a zero-filled or
// sparse index of gigabytes — and stops instead of reading half a billion records. Free
// records (a packer that keeps the numbers leaves them) cost nothing.
uint64_t JamArea::walk(uint64_t n, uint64_t first, uint64_t last, int direction, bool& ran_out) {
  uint64_t budget = header_slots();
  ran_out = false;
  while (true) {
    const Slot at = slot(n);
    if (at == Slot::kMessage) return n;
    if (at == Slot::kTaken && budget-- == 0) {
      ran_out = true;
      return 0;
    }
    if (direction == kUidAtLeast && n < last)
      ++n;
    else if (direction == kUidAtMost && n > first)
      --n;
    else
      return 0;
  }
}

uint32_t JamArea::op_uid_to_number(uint32_t uid, int direction) {
  uint64_t records = index_records();
  uint64_t first = base_number();
  uint64_t n = uid;
  if (records == 0) return no_message();
  uint64_t last = first + records - 1;
  if (n < first) {
    if (direction != kUidAtLeast) return no_message();
    n = first;
  }
  if (n > last) {
    if (direction != kUidAtMost) return no_message();
    n = last;
  }
  if (header_slots() == 0) return no_message();
  bool ran_out = false;
  uint64_t found = walk(n, first, last, direction, ran_out);
  // Damage lies most often at the end of the index (a file grown with zeros), and up to the
  // number of headers .jhr can hold every number may still name one: the walk down starts
  // again there.
  const uint64_t below = first + header_slots() - 1;
  if (found == 0 && ran_out && direction == kUidAtMost && n > below)
    found = walk(below, first, last, direction, ran_out);
  if (found == 0) return no_message();
  set_msgbase_error(kErrNone);
  return static_cast<uint32_t>(found);
}

// Reads the index record and header of a message that is meant to exist.
int JamArea::read_existing(uint32_t number, IndexRecord& index, JamMsgHeaderRecord& record) {
  if (number < base_number() || number > last_number()) return fail(kErrNoMessage);
  if (index_read(number, index) != 0) return -1;
  if (index.empty()) return fail(kErrNoMessage);
  if (header_read(index.header_offset, record) != 0) return -1;
  if (record.attributes & kJamDeleted) return fail(kErrDeleted);
  if (record.msg_number != number) return fail(kErrNumberMismatch);
  return 0;
}

// Turns -1/-2/-3 into a number (moving cur_msg for -2 and -3).
int JamArea::resolve_number(int32_t requested, uint32_t& number) {
  if (requested >= 0) {
    number = static_cast<uint32_t>(requested);
    return 0;
  }
  uint32_t found = 0;
  switch (requested) {
    case kMsgCurrent:
      number = cur_msg;
      return 0;
    case kMsgPrevious:
      if (cur_msg > 0) found = op_uid_to_number(cur_msg - 1, kUidAtMost);
      break;
    case kMsgNext:
      if (cur_msg < 0xFFFFFFFF) found = op_uid_to_number(cur_msg + 1, kUidAtLeast);
      break;
    default:
      return fail(kErrBadArgument);
  }
  if (found == 0) return fail(kErrNoMessage);
  cur_msg = number = found;
  return 0;
}

// Fills the handle's MsgHeader and control string from the header (and the subfields).
int JamArea::load_message(JamMessage& m, bool with_subfields) {
  const JamMsgHeaderRecord& r = m.record;
  MsgHeader& h = m.header;
  h.reply_to = r.reply_to;
  h.replies[0] = r.first_reply;
  h.reply_next = r.next_reply;
  h.area_type = type;
  h.msg_number = r.msg_number;
  h.attr = attr_from_jam(r.attributes);
  h.date_written = r.date_written;
  h.date_arrived = r.date_processed;
  h.date_received = r.date_received;
  h.times_read = r.times_read;
  // A text that reaches beyond .jdt is cut to what is there: callers size buffers by it.
  int64_t text_file = file_length(jdt_);
  uint64_t text_end = static_cast<uint64_t>(r.text_offset) + r.text_length;
  if (text_file < 0) return fail(kErrRead);
  m.text_length = text_end <= static_cast<uint64_t>(text_file)
                      ? r.text_length
                      : static_cast<uint32_t>(std::max<int64_t>(0, text_file - r.text_offset));
  if (m.text_length > kMaxMessageText) {
    m.text_length = 0;
    h.text_damaged = true;
  }
  if (!with_subfields || r.subfield_length == 0) return 0;
  uint64_t start = static_cast<uint64_t>(m.header_offset) + kJamMsgHeaderSize;
  int64_t header_file = file_length(jhr_);
  if (header_file < 0 || start + r.subfield_length > static_cast<uint64_t>(header_file))
    return fail(kErrRead);
  if (r.subfield_length > kMaxMessageControl) return fail(kErrBadFile);
  std::vector<uint8_t> area(r.subfield_length);
  if (!read_exact(jhr_, start, area.data(), area.size())) return -1;
  read_subfields(area, h, m.control);
  return 0;
}

MsgHandle* JamArea::op_msg_open(int mode, int32_t requested) {
  if (mode == kMsgWrite || ((mode == kMsgCreate || mode == kMsgReadRewrite) && !locked) ||
      mode < kMsgCreate || mode > kMsgHeaderOnly) {
    set_msgbase_error(kErrNone);
    return nullptr;
  }
  uint32_t number = 0;
  if (resolve_number(requested, number) != 0) return nullptr;
  auto m = std::make_unique<JamMessage>();
  m->mode = mode;
  if (mode == kMsgCreate && number == 0) return m.release();
  if (number < base_number() || number > high_msg) {
    set_msgbase_error(kErrNoMessage);
    return nullptr;
  }
  cur_msg = number;
  IndexRecord index;
  if (read_existing(number, index, m->record) != 0) return nullptr;
  m->number = number;
  m->header_offset = index.header_offset;
  if (mode == kMsgCreate) {
    m->replaced_offset = index.header_offset;
    m->record = JamMsgHeaderRecord{};
    return m.release();
  }
  if (load_message(*m, mode == kMsgRead || mode == kMsgHeaderOnly) != 0) return nullptr;
  return m.release();
}

// A message written in mode 0 becomes visible here: its header gets the length of the text
// that came, then the index record names it, and only then is a replaced message's old
// header marked deleted. A message whose writing failed is dropped instead: its header,
// which no index record names, is marked deleted too, so that no repair tool revives it.
int JamArea::op_msg_close(MsgHandle* message) {
  auto* m = static_cast<JamMessage*>(message);
  if (m->mode != kMsgCreate || !m->header_written) return m->write_failure ? -1 : 0;
  if (m->write_failure == kErrNone) {
    // Fewer bytes came than were reserved: the header must not claim text it does not have.
    m->record.text_length = std::min(m->bytes_written, m->text_length);
    if (header_write(m->header_offset, m->record) == 0 && publish(*m) == 0) return 0;
    if (m->write_failure == kErrNone) m->write_failure = msgbase_error();
  }
  JamMsgHeaderRecord dropped = m->record;
  dropped.attributes |= kJamDeleted;
  dropped.text_length = 0;
  header_write(m->header_offset, dropped);
  return -1;
}

int JamArea::publish(JamMessage& m) {
  if (index_write(m.number, {jam_crc(m.header.to), m.header_offset}) != 0) return -1;
  cur_msg = m.number;
  if (m.replaced_offset) {
    JamMsgHeaderRecord old;
    // The new version is in place; an old header that cannot be marked only stays unnamed.
    if (header_read(*m.replaced_offset, old) == 0) {
      old.attributes |= kJamDeleted;
      old.text_length = 0;
      header_write(*m.replaced_offset, old);
    }
    set_msgbase_error(kErrNone);
    return 0;
  }
  ++base_.active_msgs;
  ++num_msg;
  high_msg = std::max(high_msg, m.number);
  return 0;
}

int32_t JamArea::op_msg_read(MsgHandle* message, MsgHeader* header_out, uint32_t offset,
                             uint32_t bytes, char* text_out, uint32_t control_bytes,
                             char* control_out) {
  auto* m = static_cast<JamMessage*>(message);
  if (header_out) header_copy(m->header, *header_out);
  if (m->mode == kMsgHeaderOnly) return 0;
  ctrl_copy_out(m->control, control_out, control_bytes);
  if (!text_out || offset >= m->text_length) return 0;
  uint32_t n = std::min(bytes, m->text_length - offset);
  uint64_t at = uint64_t{m->record.text_offset} + offset;
  if (n == 0) return 0;
  if (!read_exact(jdt_, at, text_out, n)) return -1;
  if (text_out[n - 1] == '\0') text_out[n - 1] = '\n';
  return static_cast<int32_t>(n);
}

// The header fields that come from a MsgHeader, for a new message and for a rewrite.
void JamArea::fill_record(const MsgHeader& h, JamMsgHeaderRecord& r) const {
  r.reply_to = h.reply_to;
  r.first_reply = h.replies[0];
  r.next_reply = h.reply_next;
  r.attributes = attr_to_jam(h.attr) | type_bit(type);
  r.date_written = h.date_written;
  r.date_received = h.date_received;
  r.date_processed = h.date_arrived;
  r.times_read = h.times_read;
  if (h.attr & kAttrReceived) {
    if (r.date_received == 0) r.date_received = time_now();
    if (r.times_read == 0) r.times_read = 1;
  }
}

// A new message (or the new version of a replaced one): text, then header and subfields at
// the end of .jhr, then the index record, so that a reader never meets an index record whose
// header is not there yet.
int JamArea::write_new_message(JamMessage& m, const MsgHeader& header, const char* text,
                               uint32_t text_bytes, uint32_t total_bytes, uint32_t control_bytes,
                               const char* control) {
  uint32_t reserved = total_bytes ? total_bytes : std::max(m.text_length, text_bytes);
  if (text_bytes > reserved) return fail(kErrBadArgument);
  int64_t header_end = file_length(jhr_);
  int64_t text_end = file_length(jdt_);
  if (header_end < static_cast<int64_t>(kJamBaseHeaderSize) || text_end < 0) return fail(kErrSeek);
  // Offsets are 32 bits wide on the disk.
  if (header_end > kMaxOffset || text_end + static_cast<int64_t>(reserved) > kMaxOffset)
    return fail(kErrWrite);
  bool is_new = m.number == 0;
  if (is_new) {
    uint64_t next = base_number() + index_records();
    if (next > 0xFFFFFFFFull) return fail(kErrWrite);  // every number is taken
    m.number = static_cast<uint32_t>(next);
  }

  JamMsgHeaderRecord r;
  fill_record(header, r);
  std::vector<uint8_t> subfields =
      build_subfields(header, ctrl_copy_in(control, control_bytes), type, r);
  r.subfield_length = static_cast<uint32_t>(subfields.size());
  r.msg_number = m.number;
  r.text_offset = static_cast<uint32_t>(text_end);
  r.text_length = reserved;

  // Text first, then the header at the end of .jhr; the index record that makes the message
  // visible waits for msg_close.
  bool text_ok = write_exact(jdt_, static_cast<uint64_t>(text_end), text, text_bytes);
  if (text_ok && reserved > text_bytes && file_truncate(jdt_, text_end + reserved) != 0)
    text_ok = fail(kErrWrite) == 0;
  if (!text_ok) {
    const uint16_t code = msgbase_error();
    file_truncate(jdt_, text_end);  // the text file grows only under the lock we hold
    set_msgbase_error(code);
    if (is_new) m.number = 0;
    return -1;
  }
  m.header_offset = static_cast<uint32_t>(header_end);
  m.record = r;
  m.text_length = reserved;
  m.bytes_written = text_bytes;
  m.header.to = header.to;
  if (header_write(m.header_offset, r, &subfields) != 0) {
    // What reached the end of .jhr is no header that anything names.
    file_truncate(jhr_, header_end);
    m.write_failure = msgbase_error();
    return -1;
  }
  m.header_written = true;
  return 0;
}

int JamArea::append_text(JamMessage& m, const char* text, uint32_t text_bytes) {
  if (!m.header_written) return fail(kErrBadArgument);
  if (static_cast<uint64_t>(m.bytes_written) + text_bytes > m.text_length)
    return fail(kErrBadArgument);
  uint64_t at = uint64_t{m.record.text_offset} + m.bytes_written;
  if (!write_exact(jdt_, at, text, text_bytes)) {
    m.write_failure = msgbase_error();
    return -1;
  }
  m.bytes_written += text_bytes;
  return 0;
}

int JamArea::op_msg_write(MsgHandle* message, int append, const MsgHeader* header, const char* text,
                          uint32_t text_bytes, uint32_t total_bytes, uint32_t control_bytes,
                          const char* control) {
  auto* m = static_cast<JamMessage*>(message);
  if (append) return append_text(*m, text, text_bytes);
  if (!header) return fail(kErrBadArgument);
  if (m->mode == kMsgReadRewrite) {
    fill_record(*header, m->record);
    return header_write(m->header_offset, m->record);
  }
  if (m->mode != kMsgCreate || m->header_written) return fail(kErrBadArgument);
  return write_new_message(*m, *header, text, text_bytes, total_bytes, control_bytes, control);
}

int JamArea::op_msg_delete(uint32_t number) {
  bool locked_here = !locked;
  if (locked_here && op_area_lock() != 0) return -1;
  IndexRecord index;
  JamMsgHeaderRecord record;
  int result = read_existing(number, index, record);
  if (result == 0) {
    record.attributes |= kJamDeleted;
    result = header_write(index.header_offset, record);
  }
  if (result == 0) result = index_write(number, {kJamNoCrc, index.header_offset});
  if (result == 0) {
    if (base_.active_msgs) --base_.active_msgs;
    if (num_msg) --num_msg;
    if (number == high_msg) {
      high_msg = op_uid_to_number(number, kUidAtMost);
      set_msgbase_error(kErrNone);
    }
  }
  if (locked_here) {
    uint16_t code = msgbase_error();
    if (op_area_unlock() != 0 && result == 0) return -1;
    if (result != 0) set_msgbase_error(code);
  }
  return result;
}

int JamArea::op_area_lock() {
  if (locked) return 0;
  if (msgbase_settings().share_ok && lock_byte(jhr_, 0) != 0) return fail(kErrCantLock);
  // The base header is read under the lock, so that the counts written at unlock start from
  // what the last writer left.
  uint32_t counter = base_.mod_counter;
  if (read_base_header() != 0) {
    if (msgbase_settings().share_ok) unlock_byte(jhr_, 0);
    return -1;
  }
  locked = 1;
  if (base_.mod_counter != counter) cache_.valid = false;
  // A writer killed before its base header, or a peer that writes back the header it read
  // before another's change, leaves the active count wrong. Counted again from the index
  // where the header changed since this program counted (once for each base it writes, and
  // after another writer), and written with the next unlock so that peers see it right too.
  uint32_t active = 0;
  if ((!counted_ || base_.mod_counter != counter) && count_messages(active)) {
    base_.active_msgs = active;
    counted_ = true;
  }
  refresh_counts();
  return 0;
}

int JamArea::op_area_unlock() {
  if (!locked) return 0;
  ++base_.mod_counter;
  int result = write_base_header();
  if (result != 0) --base_.mod_counter;
  file_commit(jdx_);
  file_commit(jdt_);
  file_commit(jhr_);
  // The byte is released even when the header could not be written: peers must not wait on a
  // lock that nobody will give back.
  if (msgbase_settings().share_ok && unlock_byte(jhr_, 0) != 0 && result == 0)
    result = fail(kErrCantUnlock);
  locked = 0;
  return result;
}

int JamArea::op_area_close() {
  if (op_area_unlock() != 0) return -1;
  close_files();
  return 0;
}

// Finds the user's record and remembers its index; 1 when there is none.
int JamArea::lastread_scan(uint32_t user_crc, uint8_t* record) {
  if (jlr_ < 0) return 1;
  for (int64_t i = 0;; ++i) {
    long got = file_read_at(jlr_, i * kJamLastreadSize, record, kJamLastreadSize);
    if (got == 0) return 1;
    if (got != static_cast<long>(kJamLastreadSize)) return fail(kErrRead);
    if (decode_jam_lastread(record).user_crc != user_crc) continue;
    lastread_record_ = i;
    return 0;
  }
}

// Finds the user's record, appending one when there is none. The append happens under the
// area lock (taken here when the caller holds none), and the file is looked through again
// under it: two programs appending at once would write at the same end of the file.
int JamArea::lastread_find(uint32_t user_crc, uint8_t* record) {
  int found = lastread_scan(user_crc, record);
  if (found != 1) return found;
  const bool own_lock = !locked;
  if (own_lock && op_area_lock() != 0) return -1;
  found = lastread_scan(user_crc, record);
  if (found == 1) {
    const int64_t end = file_length(jlr_);
    encode_jam_lastread({user_crc, user_crc, 0, 0}, record);
    if (end < 0 || end % kJamLastreadSize != 0)
      found = fail(kErrSeek);
    else if (!write_exact(jlr_, static_cast<uint64_t>(end), record, kJamLastreadSize))
      found = -1;
    else
      found = 0, lastread_record_ = end / static_cast<int64_t>(kJamLastreadSize);
  }
  if (own_lock && op_area_unlock() != 0 && found == 0) found = -1;
  return found;
}

int64_t JamArea::lastread_get(uint32_t user_crc, int which) {
  uint8_t record[kJamLastreadSize];
  // A base opened for reading only gets no record: its user has read nothing there.
  const int found = read_only ? lastread_scan(user_crc, record) : lastread_find(user_crc, record);
  if (found == 1) return 0;
  if (found != 0) {
    // Another program holds the lock, so the user's record is added another time: a user
    // without one has read nothing.
    if (msgbase_error() != kErrCantLock) return -1;
    set_msgbase_error(kErrNone);
    return 0;
  }
  return decode_jam_lastread(record).value(which);
}

int JamArea::lastread_set(uint32_t last_read, uint32_t highest_read, uint32_t user_crc) {
  uint8_t record[kJamLastreadSize];
  if (lastread_record_ < 0 && lastread_find(user_crc, record) != 0) return -1;
  encode_jam_lastread({user_crc, user_crc, last_read, highest_read}, record);
  const uint64_t at = static_cast<uint64_t>(lastread_record_) * kJamLastreadSize;
  return write_exact(jlr_, at, record, kJamLastreadSize) ? 0 : -1;
}

}  // namespace

uint32_t jam_crc(std::string_view text) {
  uint32_t crc = kJamNoCrc;
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 'A' && byte <= 'Z') byte = static_cast<unsigned char>(byte + ('a' - 'A'));
    crc = crc32_block(&byte, 1, crc);
  }
  return crc;
}

MsgArea* jam_area_open(const std::string& base_path, int mode, uint16_t type) {
  std::string path = base_path;
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  // Reading never creates a base: opening an existing area where there is no header file
  // finds no area (code 5) and leaves nothing behind.
  if (mode == kAreaOpenExisting && !file_exists(path + ".jhr")) {
    set_msgbase_error(kErrNoMessage);
    return nullptr;
  }
  auto area = std::make_unique<JamArea>(path);
  area->type = type;
  if (area->open_files() != 0) return nullptr;
  return area.release();
}

int64_t jam_lastread_get(MsgArea* area, uint32_t user_crc, int which) {
  JamArea* jam = format_area<JamArea>(area);
  return jam ? jam->lastread_get(user_crc, which) : -1;
}

int jam_lastread_set(MsgArea* area, uint32_t last_read, uint32_t highest_read, uint32_t user_crc) {
  JamArea* jam = format_area<JamArea>(area);
  return jam ? jam->lastread_set(last_read, highest_read, user_crc) : -1;
}

int jam_index_fd(MsgArea* area) {
  JamArea* jam = format_area<JamArea>(area);
  return jam ? jam->index_fd() : -1;
}

uint32_t jam_base_number(MsgArea* area) {
  JamArea* jam = format_area<JamArea>(area);
  return jam ? jam->base_number() : 0;
}

uint32_t jam_mod_counter(MsgArea* area) {
  JamArea* jam = format_area<JamArea>(area);
  return jam ? jam->mod_counter() : 0;
}

JamIndexStats jam_index_stats(MsgArea* area) {
  JamArea* jam = format_area<JamArea>(area);
  return jam ? jam->index_stats() : JamIndexStats{};
}

}  // namespace ketlo
