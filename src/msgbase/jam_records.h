// The JAM records that both the JAM unit and the base-closed scan read: the base header at the
// start of .jhr, the .jdx index record size and the .jlr last-read record. One statement of
// their layout, so that the scan cannot read a field at an offset the unit does not write.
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
