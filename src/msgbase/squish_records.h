// Squish's on-disk records: the base header, the frame header, the message header and the
// index record, each a small type decoded from and encoded to exactly its bytes. One statement
// of their layout, so that the area unit, the base-closed scans and the index cut all read the
// same fields at the same offsets.
//
// A base is two files with one base name:
//   "<path>.sqd"  a 256-byte base header at offset 0, then frames. Every frame is a 28-byte frame
//                 header, then (for a message) the 238-byte message header, control_length bytes
//                 of control information (^A-separated kludges, usually NUL-terminated), the text
//                 and its trailing SEEN-BY/PATH/Via lines, usually ended by a NUL. Message frames
//                 form one doubly linked chain in message order, free frames a second one.
//   "<path>.sqi"  one 12-byte index record per message, record i for message i + 1.
// All numbers are little-endian; offsets are file offsets into the .sqd file. The record types
// below decode and encode exactly the bytes at the offsets in their comments.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/address.h"
#include "core/bytes.h"
#include "msgbase/dates.h"

namespace ketlo {

inline constexpr size_t kSquishBaseHeaderSize = 256;
inline constexpr size_t kSquishFrameHeaderSize = 28;
inline constexpr size_t kSquishMessageHeaderSize = 238;
inline constexpr size_t kSquishIndexRecordSize = 12;
inline constexpr uint32_t kSquishFrameSignature = 0xAFAE4453;
// Index hashes of received messages carry this bit.
inline constexpr uint32_t kSquishHashReceived = 0x80000000;
// The attribute bits the message header holds: 0x00001-0x10000 and the identifier-valid bit.
inline constexpr uint32_t kSquishStoredAttrMask = 0x0003FFFF;

enum : uint16_t { kSquishFrameMessage = 0, kSquishFrameFree = 1 };

// Base header, 256 bytes at offset 0 of the .sqd file:
//    0 u16 len (256)          2 u16 reserved          4 u32 num_msg         8 u32 high_msg
//   12 u32 skip_msg          16 u32 high_water       20 u32 uid (next identifier)
//   24 char[80] base        104 u32 begin_frame     108 u32 last_frame    112 u32 free_frame
//  116 u32 last_free_frame  120 u32 end_frame       124 u32 max_msg       128 u16 keep_days
//  130 u16 frame_header_size (28)                   132 124 bytes reserved
struct SquishBaseHeader {
  uint16_t len = kSquishBaseHeaderSize;
  uint32_t num_msg = 0;
  uint32_t high_msg = 0;
  uint32_t skip_msg = 0;
  uint32_t high_water = 0;  // an identifier
  uint32_t uid = 1;
  std::string base;  // at most 79 bytes
  uint32_t begin_frame = 0;
  uint32_t last_frame = 0;
  uint32_t free_frame = 0;
  uint32_t last_free_frame = 0;
  uint32_t end_frame = kSquishBaseHeaderSize;
  uint32_t max_msg = 0;
  uint16_t keep_days = 0;
  uint16_t frame_header_size = kSquishFrameHeaderSize;

  static SquishBaseHeader decode(const uint8_t* bytes);
  // Writes all 256 bytes (reserved ones 0).
  void encode(uint8_t* bytes) const;
  bool operator==(const SquishBaseHeader&) const = default;
};

// Frame header, 28 bytes at the start of every frame:
//    0 u32 signature (0xAFAE4453)   4 u32 next_frame   8 u32 prev_frame
//   12 u32 frame_length (bytes behind this header)     16 u32 msg_length (bytes used)
//   20 u32 control_length          24 u16 frame_type (0 message, 1 free)   26 u16 reserved
struct SquishFrameHeader {
  uint32_t signature = kSquishFrameSignature;
  uint32_t next_frame = 0;
  uint32_t prev_frame = 0;
  uint32_t frame_length = 0;
  uint32_t msg_length = 0;
  uint32_t control_length = 0;
  uint16_t frame_type = kSquishFrameMessage;

  static SquishFrameHeader decode(const uint8_t* bytes);
  void encode(uint8_t* bytes) const;
  bool operator==(const SquishFrameHeader&) const = default;
};

// Message header, 238 bytes behind the frame header:
//    0 u32 attributes    4 char[36] from    40 char[36] to    76 char[72] subject
//  148 4 x u16 origin (zone, net, node, point)   156 4 x u16 destination
//  164 u16 date + u16 time written (packed DOS)  168 u16 date + u16 time arrived
//  172 i16 UTC offset  174 u32 reply_to  178 9 x u32 replies  214 u32 identifier
//  218 char[20] date text
// Texts are read up to their first NUL or the end of the field (peers fill a field completely).
struct SquishMessageHeader {
  uint32_t attr = 0;
  std::string from;
  std::string to;
  std::string subject;
  NetAddress orig;
  NetAddress dest;
  DosDate written;
  DosDate arrived;
  int16_t utc_offset = 0;
  uint32_t reply_to = 0;
  std::array<uint32_t, 9> replies{};
  uint32_t uid = 0;
  std::string date_text;

  static SquishMessageHeader decode(const uint8_t* bytes);
  // Texts longer than their field less one byte are cut, so that every field stays terminated.
  void encode(uint8_t* bytes) const;
};

// The most messages a .sqd file of this length can hold: each has a frame header and a
// message header behind the base header. A base whose header counts more is damaged, also when
// a (sparse) index of gigabytes has room for the count; the open and the new-mail scan both
// refuse it before reading the index.
constexpr int64_t squish_message_capacity(int64_t sqd_length) {
  const int64_t data = sqd_length - static_cast<int64_t>(kSquishBaseHeaderSize);
  return data > 0 ? data / static_cast<int64_t>(kSquishFrameHeaderSize + kSquishMessageHeaderSize)
                  : 0;
}

// Index record, 12 bytes: 0 u32 frame offset, 4 u32 identifier, 8 u32 hash of the addressee
// (squish_hash, plus kSquishHashReceived for a received message). The area scanner reads the
// .sqi file with this decoder, without opening the area.
struct SquishIndexRecord {
  uint32_t frame = 0;
  uint32_t uid = 0;
  uint32_t hash = 0;

  // Inline: the new-mail scan decodes every record of every index.
  static SquishIndexRecord decode(const uint8_t* bytes) {
    return SquishIndexRecord{get_u32(bytes), get_u32(bytes + 4), get_u32(bytes + 8)};
  }
  void encode(uint8_t* bytes) const;
  bool operator==(const SquishIndexRecord&) const = default;
};

}  // namespace ketlo
