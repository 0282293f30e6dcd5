// The on-disk records of the Hudson message base and their encode/decode, field by field.
//
// All numbers are little-endian. A length-prefixed string ("Pascal string") is one length byte
// followed by the characters; the field reserves the full width whatever the length, and a
// length byte larger than the width is read as the width (other programs may leave garbage).
//
//   msginfo.bbs   406 bytes: u16 lowest message number, u16 highest message number, u16 active
//                 messages in all boards, 200 x u16 active messages per board (board 1 first)
//   msgidx.bbs    3 bytes per header record: i16 message number (-1 = deleted), u8 board
//   msgtoidx.bbs  36 bytes per header record: String[35], the addressee, "* Received *" or
//                 "* Deleted *"
//   msghdr.bbs    187 bytes per header record, layout at HudsonHeader
//   msgtxt.bbs    256-byte text records: u8 length, 255 data bytes
//   lastread.bbs  400 bytes per user: 200 x u16 message numbers, entry n-1 for board n
//   echomail.bbs, netmail.bbs   u16 header record numbers of messages to export
//
// Other programs of the base lock byte 407 of msginfo.bbs, past its end, while they write.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ketlo {

inline constexpr int kHudsonBoards = 200;
inline constexpr size_t kHudsonInfoSize = 406;
inline constexpr size_t kHudsonIndexSize = 3;
inline constexpr size_t kHudsonToIndexSize = 36;
inline constexpr size_t kHudsonHeaderSize = 187;
inline constexpr size_t kHudsonTextRecordSize = 256;
inline constexpr size_t kHudsonTextRecordData = 255;
inline constexpr size_t kHudsonLastreadSize = 400;
inline constexpr int64_t kHudsonLockOffset = 407;
// The message number of a deleted msgidx.bbs entry (-1 as the signed field).
inline constexpr uint16_t kHudsonDeletedNumber = 0xFFFF;
// Message numbers are signed 16-bit fields for other programs: the highest usable one.
inline constexpr uint16_t kHudsonMaxNumber = 0x7FFF;

inline constexpr const char* kHudsonInfoName = "msginfo.bbs";
inline constexpr const char* kHudsonIndexName = "msgidx.bbs";
inline constexpr const char* kHudsonToIndexName = "msgtoidx.bbs";
inline constexpr const char* kHudsonHeaderName = "msghdr.bbs";
inline constexpr const char* kHudsonTextName = "msgtxt.bbs";
inline constexpr const char* kHudsonLastreadName = "lastread.bbs";
inline constexpr const char* kHudsonEchomailName = "echomail.bbs";
inline constexpr const char* kHudsonNetmailName = "netmail.bbs";
inline constexpr const char* kHudsonUnlockSignalName = "mbunlock.now";

inline constexpr const char* kHudsonReceivedName = "* Received *";
inline constexpr const char* kHudsonDeletedName = "* Deleted *";

// ---- Pascal strings.

// The characters of a length-prefixed string of `width` characters at p.
std::string pstring_get(const uint8_t* p, size_t width);
// Stores at most `width` characters of text at p with their length byte; the rest of the
// field is zero.
void pstring_put(uint8_t* p, size_t width, std::string_view text);

// ---- msginfo.bbs.
struct HudsonInfo {
  uint16_t low = 0;
  uint16_t high = 0;
  uint16_t total = 0;
  std::array<uint16_t, kHudsonBoards> boards{};  // boards[n - 1] = active messages of board n

  bool operator==(const HudsonInfo&) const = default;
};
HudsonInfo hudson_info_decode(const uint8_t* p);  // kHudsonInfoSize bytes
void hudson_info_encode(const HudsonInfo& info, uint8_t* p);

// ---- msgidx.bbs.
struct HudsonIndex {
  uint16_t number = 0;  // kHudsonDeletedNumber when deleted
  uint8_t board = 0;

  bool deleted() const { return number == kHudsonDeletedNumber; }
};
HudsonIndex hudson_index_decode(const uint8_t* p);  // kHudsonIndexSize bytes
void hudson_index_encode(const HudsonIndex& index, uint8_t* p);

// ---- msgtoidx.bbs: the String[35] of kHudsonToIndexSize bytes.
std::string hudson_to_index_decode(const uint8_t* p);
void hudson_to_index_encode(std::string_view name, uint8_t* p);

// ---- msghdr.bbs.
//
//   0 i16 message number      2 u16 reply to          4 u16 see also (first reply)
//   6 u16 times read          8 u16 start record     10 u16 record count
//  12 i16 dest net           14 i16 dest node        16 i16 orig net     18 i16 orig node
//  20 u8 dest zone           21 u8 orig zone         22 u16 cost
//  24 u8 message attributes  25 u8 network attributes 26 u8 board
//  27 String[5] post time "hh:mm"    33 String[8] post date "mm-dd-yy"
//  42 String[35] to          78 String[35] from     114 String[72] subject
struct HudsonHeader {
  uint16_t number = 0;
  uint16_t reply_to = 0;
  uint16_t see_also = 0;
  uint16_t times_read = 0;
  uint16_t start_record = 0;
  uint16_t record_count = 0;
  uint16_t dest_net = 0;
  uint16_t dest_node = 0;
  uint16_t orig_net = 0;
  uint16_t orig_node = 0;
  uint8_t dest_zone = 0;
  uint8_t orig_zone = 0;
  uint16_t cost = 0;
  uint8_t msg_attr = 0;
  uint8_t net_attr = 0;
  uint8_t board = 0;
  std::string post_time;  // at most 5 characters
  std::string post_date;  // at most 8
  std::string to;         // at most 35
  std::string from;       // at most 35
  std::string subject;    // at most 72
};
inline constexpr size_t kHudsonNameWidth = 35;
inline constexpr size_t kHudsonSubjectWidth = 72;
inline constexpr size_t kHudsonHeaderRecordCountOffset = 10;
inline constexpr size_t kHudsonHeaderMsgAttrOffset = 24;

HudsonHeader hudson_header_decode(const uint8_t* p);  // kHudsonHeaderSize bytes
void hudson_header_encode(const HudsonHeader& header, uint8_t* p);

// ---- Attributes: the two attribute bytes as one word, message attributes low.
enum : uint16_t {
  kHudsonDeleted = 0x0001,
  kHudsonNetUnmoved = 0x0002,  // unmoved outgoing netmail
  kHudsonNetmail = 0x0004,
  kHudsonPrivate = 0x0008,
  kHudsonReceived = 0x0010,
  kHudsonEchoUnmoved = 0x0020,  // unmoved outgoing echomail
  kHudsonLocal = 0x0040,
  kHudsonKillSent = 0x0100,
  kHudsonSent = 0x0200,
  kHudsonFileAttached = 0x0400,
  kHudsonCrash = 0x0800,
  kHudsonReceiptRequest = 0x1000,
  kHudsonAuditRequest = 0x2000,
  kHudsonIsReceipt = 0x4000,
};
// MsgHeader attr bits from the Hudson word and back; bits without a counterpart are dropped.
uint32_t hudson_attr_to_header(uint16_t hudson);
uint16_t hudson_attr_from_header(uint32_t attr);

// ---- lastread.bbs: one user's record.
using HudsonLastread = std::array<uint16_t, kHudsonBoards>;  // [n - 1] = board n
HudsonLastread hudson_lastread_decode(const uint8_t* p);     // kHudsonLastreadSize bytes
void hudson_lastread_encode(const HudsonLastread& record, uint8_t* p);

}  // namespace ketlo
