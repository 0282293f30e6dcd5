// The JAM base header and last-read record, field by field.
#include "msgbase/jam_records.h"

#include <algorithm>
#include <cstring>

#include "core/bytes.h"

namespace ketlo {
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

uint32_t JamLastread::value(int which) const {
  return which ? last_read : std::max(last_read, highest_read);
}

JamLastread decode_jam_lastread(const uint8_t* p) {
  return {get_u32(p), get_u32(p + 4), get_u32(p + 8), get_u32(p + 12)};
}

void encode_jam_lastread(const JamLastread& r, uint8_t* p) {
  put_u32(p, r.user_crc);
  put_u32(p + 4, r.user_id);
  put_u32(p + 8, r.last_read);
  put_u32(p + 12, r.highest_read);
}

}  // namespace ketlo
