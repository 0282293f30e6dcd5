// The JAM records that the JAM unit, the base-closed scan and the sequential message scan read:
// the base header at the start of .jhr, the message header, the .jdx index record size and the
// .jlr last-read record. One statement of their layout, so that no scan reads a field at an
// offset the unit does not write.
//
//   .jhr  base header, 1024 bytes:
//           0 char[4] "JAM\0"   4 date created   8 modification counter   12 active messages
//          16 password CRC     20 base message number   24..1023 reserved (0)
//   .jdx  8 bytes per message number from the base number on
//   .jlr  16 bytes per user: user CRC, user id, last-read message, highest read message
// All numbers are u32, little-endian.
#pragma once
#include <cstddef>
#include <cstdint>

namespace ketlo {

// "JAM\0": the first bytes of the base header and of every message header.
inline constexpr uint8_t kJamSignature[4] = {'J', 'A', 'M', 0};
inline constexpr size_t kJamBaseHeaderSize = 1024;
// The bytes of the base header that hold fields; decode_jam_base_header reads no others.
inline constexpr size_t kJamBaseHeaderFields = 24;
inline constexpr size_t kJamIndexRecordSize = 8;
inline constexpr size_t kJamLastreadSize = 16;
inline constexpr uint32_t kJamNoCrc = 0xFFFFFFFF;

struct JamBaseHeader {
  bool signature_ok = true;
  uint32_t date_created = 0;
  uint32_t mod_counter = 0;
  uint32_t active_msgs = 0;
  uint32_t password_crc = kJamNoCrc;
  uint32_t base_msg_num = 1;
};

// From the first kJamBaseHeaderFields bytes at p.
JamBaseHeader decode_jam_base_header(const uint8_t* p);
// Writes all kJamBaseHeaderSize bytes at p (the reserved ones as 0).
void encode_jam_base_header(const JamBaseHeader& h, uint8_t* p);

// Message header: 76 bytes in .jhr, followed by `subfield_length` bytes of subfields.
//   0 char[4] "JAM\0"   4 u16 revision (1)   6 u16 reserved   8 subfield length
//  12 times read   16 MSGID CRC   20 REPLY CRC   24 reply to   28 first reply   32 next reply
//  36 date written   40 date received   44 date processed   48 message number
//  52 attributes   56 attributes 2   60 text offset   64 text length   68 password CRC
//  72 cost
inline constexpr size_t kJamMsgHeaderSize = 76;
inline constexpr uint16_t kJamRevision = 1;

struct JamMsgHeaderRecord {
  bool signature_ok = true;
  uint16_t revision = kJamRevision;
  uint16_t reserved = 0;
  uint32_t subfield_length = 0;
  uint32_t times_read = 0;
  uint32_t msgid_crc = kJamNoCrc;
  uint32_t reply_crc = kJamNoCrc;
  uint32_t reply_to = 0;
  uint32_t first_reply = 0;
  uint32_t next_reply = 0;
  uint32_t date_written = 0;
  uint32_t date_received = 0;
  uint32_t date_processed = 0;
  uint32_t msg_number = 0;
  uint32_t attributes = 0;
  uint32_t attributes2 = 0;
  uint32_t text_offset = 0;
  uint32_t text_length = 0;
  uint32_t password_crc = kJamNoCrc;
  uint32_t cost = 0;
};

// The attribute bit of a deleted message (its header stays, with this bit).
inline constexpr uint32_t kJamDeleted = 0x80000000;

JamMsgHeaderRecord decode_jam_msg_header(const uint8_t* p);
void encode_jam_msg_header(const JamMsgHeaderRecord& h, uint8_t* p);

struct JamLastread {
  uint32_t user_crc = 0;
  uint32_t user_id = 0;
  uint32_t last_read = 0;
  uint32_t highest_read = 0;

  // The message the reader takes as last read: the last-read field when which is not 0, else
  // the larger of the two (another program may keep only one of them up to date).
  uint32_t value(int which) const;
};

JamLastread decode_jam_lastread(const uint8_t* p);
void encode_jam_lastread(const JamLastread& r, uint8_t* p);

}  // namespace ketlo
