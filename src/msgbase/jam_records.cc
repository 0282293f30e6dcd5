// The JAM base header, message header and last-read record, field by field.
#include "msgbase/jam_records.h"

#include <algorithm>
#include <cstring>

#include "core/bytes.h"

namespace ketlo {
// Translates JAM records between their stored bytes and plain structs. Each decoder is paired with
// an encoder that uses the same offsets, so a change on one side needs the same change on the
// other. The functions take a pointer without a length, so the caller must provide the whole field
// area. A wrong signature does not stop decoding: it clears signature_ok and the numbers are
// filled in all the same.
JamBaseHeader decode_jam_base_header(const uint8_t* p) {
  JamBaseHeader h;
  h.signature_ok = std::memcmp(p, kJamSignature, 4) == 0;
  h.date_created = get_u32(p + 4);
  h.mod_counter = get_u32(p + 8);
  h.active_msgs = get_u32(p + 12);
  h.password_crc = get_u32(p + 16);
  h.base_msg_num = get_u32(p + 20);
  return h;
}

void encode_jam_base_header(const JamBaseHeader& h, uint8_t* p) {
  std::memset(p, 0, kJamBaseHeaderSize);
  std::memcpy(p, kJamSignature, 4);
  put_u32(p + 4, h.date_created);
  put_u32(p + 8, h.mod_counter);
  put_u32(p + 12, h.active_msgs);
  put_u32(p + 16, h.password_crc);
  put_u32(p + 20, h.base_msg_num);
}

JamMsgHeaderRecord decode_jam_msg_header(const uint8_t* p) {
  JamMsgHeaderRecord h;
  h.signature_ok = std::memcmp(p, kJamSignature, 4) == 0;
  h.revision = get_u16(p + 4);
  h.reserved = get_u16(p + 6);
  h.subfield_length = get_u32(p + 8);
  h.times_read = get_u32(p + 12);
  h.msgid_crc = get_u32(p + 16);
  h.reply_crc = get_u32(p + 20);
  h.reply_to = get_u32(p + 24);
  h.first_reply = get_u32(p + 28);
  h.next_reply = get_u32(p + 32);
  h.date_written = get_u32(p + 36);
  h.date_received = get_u32(p + 40);
  h.date_processed = get_u32(p + 44);
  h.msg_number = get_u32(p + 48);
  h.attributes = get_u32(p + 52);
  h.attributes2 = get_u32(p + 56);
  h.text_offset = get_u32(p + 60);
  h.text_length = get_u32(p + 64);
  h.password_crc = get_u32(p + 68);
  h.cost = get_u32(p + 72);
  return h;
}

void encode_jam_msg_header(const JamMsgHeaderRecord& h, uint8_t* p) {
  // Needs no clearing first, since the signature and fields cover all 76 bytes, cost being the
  // last at 72 to 75. The signature is written whatever h.signature_ok says.
  std::memcpy(p, kJamSignature, 4);
  put_u16(p + 4, h.revision);
  put_u16(p + 6, h.reserved);
  put_u32(p + 8, h.subfield_length);
  put_u32(p + 12, h.times_read);
  put_u32(p + 16, h.msgid_crc);
  put_u32(p + 20, h.reply_crc);
  put_u32(p + 24, h.reply_to);
  put_u32(p + 28, h.first_reply);
  put_u32(p + 32, h.next_reply);
  put_u32(p + 36, h.date_written);
  put_u32(p + 40, h.date_received);
  put_u32(p + 44, h.date_processed);
  put_u32(p + 48, h.msg_number);
  put_u32(p + 52, h.attributes);
  put_u32(p + 56, h.attributes2);
  put_u32(p + 60, h.text_offset);
  put_u32(p + 64, h.text_length);
  put_u32(p + 68, h.password_crc);
  put_u32(p + 72, h.cost);
}

uint32_t JamLastread::value(int which) const {
  // With last_read 120 and highest_read 150, which 0 gives 150 and any other value gives 120.
  return which ? last_read : std::max(last_read, highest_read);
}

JamLastread decode_jam_lastread(const uint8_t* p) {
  // Filled by position, so the member order of JamLastread must stay the stored order.
  return {get_u32(p), get_u32(p + 4), get_u32(p + 8), get_u32(p + 12)};
}

void encode_jam_lastread(const JamLastread& r, uint8_t* p) {
  put_u32(p, r.user_crc);
  put_u32(p + 4, r.user_id);
  put_u32(p + 8, r.last_read);
  put_u32(p + 12, r.highest_read);
}

}  // namespace ketlo
