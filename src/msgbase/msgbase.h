// The message-base layer: one interface over *.MSG, Squish, JAM and Hudson.
//
// Files of this folder:
//   msgbase.h/.cc   this interface, the layer settings, the lock test, the error codes and
//                   texts, the dispatch that checks handles and clears msgbase_error around
//                   every operation, header copy/free
//   format_ops.h/.cc  one table per format and the registry: what the rest of the program
//                   asks of a format (its facts and the slots beside the sixteen operations)
//                   instead of testing which format an area is
//   control.h/.cc   control information (kludges), FLAGS, SEEN-BY/PATH/Via tails, file lists
//   dates.h/.cc     seconds, packed DOS dates, date texts
//   msg.cc          *.MSG directories        squish.cc  Squish bases
//   jam.cc          JAM bases                hudson.cc  the Hudson message base
//   formats.h       the four formats' open entry points (the table's open slot)
//   addressee_keys.h  the keys the indexes keep for an addressee name (Squish hash, JAM CRC)
//   lastread_records.h/.cc  each format's last-read record of one user (the lastread slots)
//   exact_io.h/.cc  whole reads and writes of records and texts for the format units
//   uid_list.h/.cc  the identifiers of every message of an open area, in message order
//   jam_records.h/.cc  the JAM base header, index record size and last-read record layout
//   squish_records.h/.cc  the Squish base header, frame header, message header and index
//                   record layout
//   jam_scan.h/.cc  a JAM base's counts and last-read record read without opening it (the
//                   count_from_index slot)
//   squish_index.h/.cc  the Squish index cut to the messages there are, base closed
//   squish_scan.h/.cc  a closed Squish base counted from its index, after the open's check
//                   of the header count against the .sqd size (the count_from_index slot)
//   jam_addressee_scan.h/.cc  the user's unread mail found in an open JAM index
//   message_scan.h/.cc  an open area's messages read in order from large windows of its files
//                   (squish_message_scan.cc, jam_message_scan.cc), for searches
//   read_window.h/.cc  a bounded window over a file read in large pieces
//   new_file.h/.cc  files that appear under their names only when complete (new messages,
//                   new bases)
//
// Nothing in this folder talks to the user: failures are results plus msgbase_error, and the
// callers show "Extended info: %s" with msgbase_error_text.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/address.h"
#include "core/area_type.h"
#include "core/strlist.h"

namespace ketlo {

// The area type word given to area_open (format and kind bits) and area_format: core/area_type.h.

// ---- Attribute bits of MsgHeader::attr.
enum : uint32_t {
  kAttrPrivate = 0x00000001,
  kAttrCrash = 0x00000002,
  kAttrReceived = 0x00000004,
  kAttrSent = 0x00000008,
  kAttrFileAttached = 0x00000010,
  kAttrInTransit = 0x00000020,
  kAttrOrphan = 0x00000040,
  kAttrKillSent = 0x00000080,
  kAttrLocal = 0x00000100,
  kAttrHold = 0x00000200,
  kAttrFileRequest = 0x00000800,
  kAttrReturnReceiptRequest = 0x00001000,
  kAttrIsReturnReceipt = 0x00002000,
  kAttrAuditRequest = 0x00004000,
  kAttrFileUpdateRequest = 0x00008000,
  kAttrScanned = 0x00010000,
  kAttrUidValid = 0x00020000,
  kAttrDirect = 0x00040000,
  kAttrArchiveSent = 0x00080000,
  kAttrImmediate = 0x00100000,
  kAttrKillFileSent = 0x00200000,
  kAttrTruncFileSent = 0x00400000,
  kAttrConfirmReceipt = 0x00800000,
  kAttrLocked = 0x01000000,
  kAttrZoneGate = 0x02000000,
  kAttrEncrypted = 0x04000000,
  kAttrCompressed = 0x08000000,
  kAttrEscaped = 0x10000000,
  kAttrForcePickup = 0x20000000,
  kAttrNoDisplay = 0x40000000,
  kAttrDeleted = 0x80000000,
};

// ---- Attribute bits of MsgHeader::attr2 (they exist only as FLAGS kludge words).
enum : uint32_t {
  kAttr2HubRoute = 0x0020,
  kAttr2Xmodem = 0x0040,
  kAttr2HiResFax = 0x0080,
  kAttr2CoverLetter = 0x0100,
  kAttr2Signature = 0x0200,
  kAttr2Letterhead = 0x0400,
  kAttr2Fax = 0x0800,
};

// ---- Open modes.
enum : int {
  kMsgCreate = 0,       // create a new message (number 0) or replace the numbered one
  kMsgRead = 1,         // read
  kMsgWrite = 2,        // write
  kMsgReadRewrite = 3,  // read and rewrite the header in place
  kMsgHeaderOnly = 4,   // read the header only
};
enum : int32_t {
  kMsgCurrent = -1,   // cur_msg
  kMsgPrevious = -2,  // the previous existing message below cur_msg
  kMsgNext = -3,      // the next existing message above cur_msg
};
enum : int {
  kAreaOpenExisting = 0,
  kAreaOpenCreate = 1,  // an existing base is emptied
  kAreaOpenOrCreate = 2,
};
// Directions of uid_to_number.
enum : int { kUidExact = 0, kUidAtLeast = 1, kUidAtMost = 2 };

inline constexpr size_t kHeaderTextMax = 100;  // bytes of from, to, subject, domains, …

// The largest text and control information of one message that the layer hands out. Callers
// size their buffers by msg_text_length, and a damaged length inside a large (or sparse) file
// passes every check against the file's size; a stored length beyond these is damage (code 2)
// rather than an allocation of gigabytes. Chosen far above any message a network carries.
inline constexpr uint32_t kMaxMessageText = 64u << 20;
inline constexpr uint32_t kMaxMessageControl = 1u << 20;

// The format-independent message header. Texts hold at most kHeaderTextMax bytes (ftsc_date
// at most 19); every format cuts what it reads to these limits.
struct MsgHeader {
  uint32_t attr = 0;
  uint32_t attr2 = 0;
  std::string from;
  std::string to;
  std::string subject;
  NetAddress orig;
  NetAddress dest;
  std::string orig_domain;        // JAM only
  std::string dest_domain;        // JAM only
  std::string orig_address_text;  // JAM: origin that is not a network address
  std::string dest_address_text;  // JAM: destination likewise
  uint32_t date_written = 0;      // seconds
  uint32_t date_arrived = 0;      // 0 when not stored
  uint32_t date_received = 0;     // JAM only
  std::string ftsc_date;          // the date text of *.MSG and Squish headers
  uint32_t times_read = 0;
  int16_t utc_offset = 0;
  uint32_t reply_to = 0;
  std::array<uint32_t, 9> replies{};
  uint32_t reply_next = 0;  // JAM
  uint32_t area_type = 0;
  uint32_t msg_number = 0;  // the identifier in its area
  StringList attach_list;
  StringList request_list;            // (name, password)
  StringList seenby_list;             // text after "SEEN-BY: "
  StringList path_list;               // text after "PATH: "
  StringList via_list;                // text after "Via "
  std::vector<uint8_t> extra_fields;  // JAM subfields kept raw; extra_length is its size
  // The stored text length is damage (JAM: beyond what the layer hands out): the message opens
  // with its header and control information and no text, so that the rest of the area reads.
  bool text_damaged = false;
};

// Frees the lists and clears the whole record.
void header_free(MsgHeader& header);
// Copies source into destination; the copy owns its own lists and extra fields.
void header_copy(const MsgHeader& source, MsgHeader& destination);
// Copies text into a header text field, cut to max bytes.
void header_set_text(std::string& field, const char* text, size_t length,
                     size_t max = kHeaderTextMax);

// ---- Layer settings.
struct MsgBaseInit {
  uint16_t version = 0;
  uint16_t default_zone = 0;
  uint16_t share_ok = 0;
  uint16_t flags_kludge = 0;
  uint16_t freq_joined = 0;
  std::string hudson_path;  // up to 120 bytes; empty: no Hudson base
};
// The settings the layer keeps from msgbase_open until the end.
MsgBaseInit& msgbase_settings();

// Keeps the settings, runs the lock test in lock_directory (share_ok). Returns 0.
int msgbase_open(const MsgBaseInit& init, const std::string& lock_directory, int flags_kludge,
                 const std::string& hudson_path);
int msgbase_close();

// ---- Error codes.
enum MsgError : uint16_t {
  kErrNone = 0,
  kErrBadHandle = 1,
  kErrBadFile = 2,
  kErrNoMemory = 3,
  kErrDiskFull = 4,
  kErrNoMessage = 5,
  kErrBadArgument = 6,
  kErrStillOpen = 7,
  kErrSeek = 8,
  kErrRead = 9,
  kErrWrite = 10,
  kErrBadSignature = 11,
  kErrBoardMismatch = 12,
  kErrNumberMismatch = 13,
  kErrMsginfoInvalid = 14,
  kErrDeleted = 15,
  kErrCantLock = 16,
  kErrCantUnlock = 17,
  kErrCantOpen = 18,
  kErrRevision = 19,
  kErrNoHudson = 20,
};
uint16_t msgbase_error();
void set_msgbase_error(uint16_t code);
const char* msgbase_error_text(uint16_t code);

inline constexpr uint32_t kAreaSignature = 0x0201414D;
inline constexpr uint32_t kMsgSignature = 0x0302484D;

class MsgArea;

// One open message. Formats derive their own handle and add what they keep.
struct MsgHandle {
  MsgArea* area = nullptr;
  uint32_t signature = kMsgSignature;
  uint32_t bytes_written = 0;
  uint32_t cur_pos = 0;
  // Mode 0: the code of the first write that failed on the disk and left the message
  // incomplete (0: none; a write refused before anything was written does not count). Such a
  // message is not stored: msg_close drops what was written and fails with this code.
  uint16_t write_failure = 0;
  virtual ~MsgHandle() = default;
};

// One open area. Each format derives a class and fills the sixteen operations (the AreaOps
// slots, in their order). The program calls them only through the free functions below, which
// check the handles' signatures (code 1), clear msgbase_error on entry and free handles on
// successful close.
class MsgArea {
 public:
  uint32_t signature = kAreaSignature;
  uint16_t length = sizeof(MsgArea);
  uint16_t type = 0;
  uint32_t num_msg = 0;
  uint32_t cur_msg = 0;  // 0 = before the first
  uint32_t high_msg = 0;
  uint32_t high_water = 0;
  uint16_t stored_header_size = 238;
  uint8_t locked = 0;
  uint8_t is_echo = 0;
  // The base could be opened for reading only (a read-only mount, a CD-ROM copy, files of
  // another owner): it is read as usual, and every change is refused (code 10, the lock code
  // 16) before anything is written.
  uint8_t read_only = 0;
  int open_messages = 0;  // handles of this area not yet closed

  virtual ~MsgArea() = default;

  // 0: unlock when locked, write back what is kept in memory, close the files. -1 leaves the
  // area open (code 7 while messages are open in *.MSG and Squish).
  virtual int op_area_close() = 0;
  // 1: a new handle, or null with the error code set.
  virtual MsgHandle* op_msg_open(int mode, int32_t number) = 0;
  // 2: stores what belongs after a text written in mode 0 and makes the message visible, or,
  // after a failed write (write_failure), drops it; the handle is freed by the caller.
  virtual int op_msg_close(MsgHandle* message) = 0;
  // 3: text bytes delivered, or -1.
  virtual int32_t op_msg_read(MsgHandle* message, MsgHeader* header_out, uint32_t offset,
                              uint32_t bytes, char* text_out, uint32_t control_bytes,
                              char* control_out) = 0;
  // 4: 0, or -1.
  virtual int op_msg_write(MsgHandle* message, int append, const MsgHeader* header,
                           const char* text, uint32_t text_bytes, uint32_t total_bytes,
                           uint32_t control_bytes, const char* control) = 0;
  // 5
  virtual int op_msg_delete(uint32_t number) = 0;
  // Beside the sixteen: deletes the messages numbered in `descending` (distinct, highest
  // first). 0 when all are gone; -1 with the code set otherwise. `deleted` is how many are
  // gone, always the highest of them. This default deletes them one by one; a format whose
  // delete costs work across the whole area does them together.
  virtual int op_msg_delete_many(const std::vector<uint32_t>& descending, uint32_t& deleted);
  // 6, 7
  virtual int op_area_lock() = 0;
  virtual int op_area_unlock() = 0;
  // 8, 9
  virtual int op_msg_set_pos(MsgHandle* message, uint32_t position) {
    message->cur_pos = position;
    return 0;
  }
  virtual int32_t op_msg_get_pos(MsgHandle* message) {
    return static_cast<int32_t>(message->cur_pos);
  }
  // 10, 11
  virtual uint32_t op_number_to_uid(uint32_t number) = 0;
  virtual uint32_t op_uid_to_number(uint32_t uid, int direction) = 0;
  // 12, 13
  virtual uint32_t op_high_water_get() = 0;
  virtual int op_high_water_set(uint32_t number) = 0;
  // 14, 15
  virtual uint32_t op_msg_text_length(MsgHandle* message) = 0;
  virtual uint32_t op_msg_control_length(MsgHandle* message) = 0;
};

// Opens an area: the directory of a *.MSG area, the base path without extension of a Squish
// or JAM base, or the Hudson board number as text. The format is chosen from type (Squish,
// else JAM, else Hudson, else *.MSG). An existing base that may be read but not written is
// opened with read_only set. Null with msgbase_error set on failure.
MsgArea* area_open(const std::string& name, int mode, uint16_t type);

// The operations; see the slots of MsgArea for their results. A message created in mode 0
// becomes visible, with its number in cur_msg, only when msg_close has completed it: until
// then readers of the base see neither it nor, for a replacement, any change of the old one.
int area_close(MsgArea* area);
MsgHandle* msg_open(MsgArea* area, int mode, int32_t number);
int msg_close(MsgHandle* message);
int32_t msg_read(MsgHandle* message, MsgHeader* header_out, uint32_t offset, uint32_t bytes,
                 char* text_out, uint32_t control_bytes, char* control_out);
int msg_write(MsgHandle* message, int append, const MsgHeader* header, const char* text,
              uint32_t text_bytes, uint32_t total_bytes, uint32_t control_bytes,
              const char* control);
int msg_delete(MsgArea* area, uint32_t number);
// Deletes the messages with the given numbers (any order; repeats count once) at the cost of
// one pass over the area. 0 when all are gone; -1 with msgbase_error set when any is left, and
// then `deleted` tells how many are gone: always the highest numbers of them.
int msg_delete_many(MsgArea* area, std::vector<uint32_t> numbers, uint32_t& deleted);
int area_lock(MsgArea* area);
int area_unlock(MsgArea* area);
int msg_set_pos(MsgHandle* message, uint32_t position);
int32_t msg_get_pos(MsgHandle* message);
uint32_t number_to_uid(MsgArea* area, uint32_t number);
uint32_t uid_to_number(MsgArea* area, uint32_t uid, int direction);
uint32_t high_water_get(MsgArea* area);
int high_water_set(MsgArea* area, uint32_t number);
uint32_t msg_text_length(MsgHandle* message);
uint32_t msg_control_length(MsgHandle* message);

}  // namespace ketlo
