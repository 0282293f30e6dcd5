// The Squish base header, frame header, message header and index record, field by field.
#include "msgbase/squish_records.h"

#include <cstring>

namespace ketlo {

// Takes the values as found and checks none of them, so range checks belong to the caller. The
// reserved bytes at 2 and from 132 on are not kept: decoding and encoding again turns them to 0.
SquishBaseHeader SquishBaseHeader::decode(const uint8_t* p) {
  SquishBaseHeader h;
  h.len = get_u16(p + 0);
  h.num_msg = get_u32(p + 4);
  h.high_msg = get_u32(p + 8);
  h.skip_msg = get_u32(p + 12);
  h.high_water = get_u32(p + 16);
  h.uid = get_u32(p + 20);
  h.base = get_text(p + 24, 80);
  h.begin_frame = get_u32(p + 104);
  h.last_frame = get_u32(p + 108);
  h.free_frame = get_u32(p + 112);
  h.last_free_frame = get_u32(p + 116);
  h.end_frame = get_u32(p + 120);
  h.max_msg = get_u32(p + 124);
  h.keep_days = get_u16(p + 128);
  h.frame_header_size = get_u16(p + 130);
  return h;
}

void SquishBaseHeader::encode(uint8_t* p) const {
  // Must come first: no call below touches bytes 2-3 or 132-255, which would otherwise carry
  // whatever the buffer held to disk.
  std::memset(p, 0, kSquishBaseHeaderSize);
  put_u16(p + 0, len);
  put_u32(p + 4, num_msg);
  put_u32(p + 8, high_msg);
  put_u32(p + 12, skip_msg);
  put_u32(p + 16, high_water);
  put_u32(p + 20, uid);
  put_text(p + 24, 80, base);
  put_u32(p + 104, begin_frame);
  put_u32(p + 108, last_frame);
  put_u32(p + 112, free_frame);
  put_u32(p + 116, last_free_frame);
  put_u32(p + 120, end_frame);
  put_u32(p + 124, max_msg);
  put_u16(p + 128, keep_days);
  put_u16(p + 130, frame_header_size);
}

// Signature, lengths and type come back unchecked; SquishScan::message_fits, for one, tests them
// before it relies on the frame.
SquishFrameHeader SquishFrameHeader::decode(const uint8_t* p) {
  SquishFrameHeader f;
  f.signature = get_u32(p + 0);
  f.next_frame = get_u32(p + 4);
  f.prev_frame = get_u32(p + 8);
  f.frame_length = get_u32(p + 12);
  f.msg_length = get_u32(p + 16);
  f.control_length = get_u32(p + 20);
  f.frame_type = get_u16(p + 24);
  return f;
}

void SquishFrameHeader::encode(uint8_t* p) const {
  put_u32(p + 0, signature);
  put_u32(p + 4, next_frame);
  put_u32(p + 8, prev_frame);
  put_u32(p + 12, frame_length);
  put_u32(p + 16, msg_length);
  put_u32(p + 20, control_length);
  put_u16(p + 24, frame_type);
  // There is no memset here, so the reserved word is written by hand; with it the calls cover all
  // 28 bytes.
  put_u16(p + 26, 0);
}

namespace {

NetAddress get_address(const uint8_t* p) {
  return NetAddress{get_u16(p), get_u16(p + 2), get_u16(p + 4), get_u16(p + 6)};
}

void put_address(uint8_t* p, const NetAddress& a) {
  put_u16(p, a.zone);
  put_u16(p + 2, a.net);
  put_u16(p + 4, a.node);
  put_u16(p + 6, a.point);
}

// The date word comes before the time word, for both the written and the arrived stamp;
// put_dosdate keeps the same order.
DosDate get_dosdate(const uint8_t* p) {
  return DosDate{get_u16(p), get_u16(p + 2)};
}

void put_dosdate(uint8_t* p, const DosDate& d) {
  put_u16(p, d.date);
  put_u16(p + 2, d.time);
}

}  // namespace

SquishMessageHeader SquishMessageHeader::decode(const uint8_t* p) {
  SquishMessageHeader x;
  x.attr = get_u32(p + 0);
  x.from = get_text(p + 4, 36);
  x.to = get_text(p + 40, 36);
  x.subject = get_text(p + 76, 72);
  x.orig = get_address(p + 148);
  x.dest = get_address(p + 156);
  x.written = get_dosdate(p + 164);
  x.arrived = get_dosdate(p + 168);
  x.utc_offset = get_i16(p + 172);
  x.reply_to = get_u32(p + 174);
  // Nine links of 4 bytes run from 178 to 213, the last at 210, right up to the identifier at 214.
  // A longer array would read into that field, and in encode overlap it.
  for (size_t i = 0; i < x.replies.size(); ++i) x.replies[i] = get_u32(p + 178 + 4 * i);
  x.uid = get_u32(p + 214);
  x.date_text = get_text(p + 218, 20);
  return x;
}

void SquishMessageHeader::encode(uint8_t* p) const {
  std::memset(p, 0, kSquishMessageHeaderSize);
  put_u32(p + 0, attr);
  put_text(p + 4, 36, from);
  put_text(p + 40, 36, to);
  put_text(p + 76, 72, subject);
  put_address(p + 148, orig);
  put_address(p + 156, dest);
  put_dosdate(p + 164, written);
  put_dosdate(p + 168, arrived);
  // The cast keeps the bit pattern, so an offset of -60 is stored as 0xFFC4 and get_i16 in decode
  // can restore the sign.
  put_u16(p + 172, static_cast<uint16_t>(utc_offset));
  put_u32(p + 174, reply_to);
  for (size_t i = 0; i < replies.size(); ++i) put_u32(p + 178 + 4 * i, replies[i]);
  put_u32(p + 214, uid);
  put_text(p + 218, 20, date_text);
}

// The hash goes out as it stands, so kSquishHashReceived must already be set in it for a received
// message.
void SquishIndexRecord::encode(uint8_t* p) const {
  put_u32(p, frame);
  put_u32(p + 4, uid);
  put_u32(p + 8, hash);
}

}  // namespace ketlo
