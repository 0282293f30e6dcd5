// Encode and decode of the Hudson records, at the offsets of hudson_records.h.
#include "msgbase/hudson_records.h"

#include <algorithm>
#include <cstring>

#include "core/bytes.h"
#include "msgbase/msgbase.h"

namespace ketlo {
namespace {

// The two directions of the attribute mapping share one table.
struct AttrPair {
  // The two halves of a row hold the same flag: a bit of the MsgHeader attr, and a bit of the word
  // whose low byte is msg_attr and high byte net_attr. So kHudsonSent, 0x0200, is bit 0x02 of the
  // byte at offset 25.
  uint32_t header;
  uint16_t hudson;
};
// The two unmoved flags and kHudsonNetmail have no row, so a word taken through both mapping
// functions comes back without them; code that needs them has to carry them separately.
constexpr AttrPair kAttrMap[] = {
    {kAttrPrivate, kHudsonPrivate},
    {kAttrReceived, kHudsonReceived},
    {kAttrLocal, kHudsonLocal},
    {kAttrKillSent, kHudsonKillSent},
    {kAttrSent, kHudsonSent},
    {kAttrFileAttached, kHudsonFileAttached},
    {kAttrCrash, kHudsonCrash},
    {kAttrReturnReceiptRequest, kHudsonReceiptRequest},
    {kAttrIsReturnReceipt, kHudsonIsReceipt},
    {kAttrDeleted, kHudsonDeleted},
    {kAttrAuditRequest, kHudsonAuditRequest},
};

// Offsets of msghdr.bbs.
enum : size_t {
  kHdrNumber = 0,
  kHdrReplyTo = 2,
  kHdrSeeAlso = 4,
  kHdrTimesRead = 6,
  kHdrStart = 8,
  kHdrCount = kHudsonHeaderRecordCountOffset,
  kHdrDestNet = 12,
  kHdrDestNode = 14,
  kHdrOrigNet = 16,
  kHdrOrigNode = 18,
  kHdrDestZone = 20,
  kHdrOrigZone = 21,
  kHdrCost = 22,
  kHdrMsgAttr = kHudsonHeaderMsgAttrOffset,
  kHdrNetAttr = 25,
  kHdrBoard = 26,
  // Each string offset is that of the length byte, so a field takes its width plus one: 27 + 6 =
  // 33, 33 + 9 = 42, 42 + 36 = 78, 78 + 36 = 114.
  kHdrTime = 27,
  kHdrDate = 33,
  kHdrTo = 42,
  kHdrFrom = 78,
  kHdrSubject = 114,
};
// 114 + 1 + 72 = 187. This ties only the last field to the record size; a wrong offset further up
// would still compile.
static_assert(kHdrSubject + 1 + kHudsonSubjectWidth == kHudsonHeaderSize);

// Reads 2 x count bytes with no bounds check, so the caller's buffer must hold them all.
void get_words(const uint8_t* p, uint16_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) out[i] = get_u16(p + 2 * i);
}
void put_words(uint8_t* p, const uint16_t* in, size_t count) {
  for (size_t i = 0; i < count; ++i) put_u16(p + 2 * i, in[i]);
}

}  // namespace

std::string pstring_get(const uint8_t* p, size_t width) {
  // The cap keeps the read inside the field: a length byte of 200 in a 35-character field gives 35
  // characters.
  size_t length = std::min<size_t>(p[0], width);
  return std::string(reinterpret_cast<const char*>(p + 1), length);
}

// Longer text is cut without notice. The width must not exceed 255, or the length would not fit
// its byte.
void pstring_put(uint8_t* p, size_t width, std::string_view text) {
  size_t length = std::min(text.size(), width);
  // Clearing the whole field first keeps the tail of a longer earlier string out of the record.
  std::memset(p, 0, width + 1);
  p[0] = static_cast<uint8_t>(length);
  std::memcpy(p + 1, text.data(), length);
}

HudsonInfo hudson_info_decode(const uint8_t* p) {
  HudsonInfo info;
  info.low = get_u16(p);
  info.high = get_u16(p + 2);
  info.total = get_u16(p + 4);
  // Three words come before the board counts: 6 + 2 x 200 = 406 bytes. The total is taken as
  // stored, not compared with their sum.
  get_words(p + 6, info.boards.data(), kHudsonBoards);
  return info;
}

void hudson_info_encode(const HudsonInfo& info, uint8_t* p) {
  put_u16(p, info.low);
  put_u16(p + 2, info.high);
  put_u16(p + 4, info.total);
  put_words(p + 6, info.boards.data(), kHudsonBoards);
}

// The board byte is not checked, so 0 or a value above 200 can come out; test it before using
// board - 1 as an array index.
HudsonIndex hudson_index_decode(const uint8_t* p) {
  return {get_u16(p), p[2]};
}

void hudson_index_encode(const HudsonIndex& index, uint8_t* p) {
  put_u16(p, index.number);
  p[2] = index.board;
}

std::string hudson_to_index_decode(const uint8_t* p) {
  return pstring_get(p, kHudsonNameWidth);
}

void hudson_to_index_encode(std::string_view name, uint8_t* p) {
  pstring_put(p, kHudsonNameWidth, name);
}

HudsonHeader hudson_header_decode(const uint8_t* p) {
  HudsonHeader h;
  h.number = get_u16(p + kHdrNumber);
  h.reply_to = get_u16(p + kHdrReplyTo);
  h.see_also = get_u16(p + kHdrSeeAlso);
  h.times_read = get_u16(p + kHdrTimesRead);
  h.start_record = get_u16(p + kHdrStart);
  h.record_count = get_u16(p + kHdrCount);
  h.dest_net = get_u16(p + kHdrDestNet);
  h.dest_node = get_u16(p + kHdrDestNode);
  h.orig_net = get_u16(p + kHdrOrigNet);
  h.orig_node = get_u16(p + kHdrOrigNode);
  h.dest_zone = p[kHdrDestZone];
  h.orig_zone = p[kHdrOrigZone];
  h.cost = get_u16(p + kHdrCost);
  h.msg_attr = p[kHdrMsgAttr];
  h.net_attr = p[kHdrNetAttr];
  h.board = p[kHdrBoard];
  // The widths 5 and 8 are repeated in hudson_header_encode and must stay equal there.
  h.post_time = pstring_get(p + kHdrTime, 5);
  h.post_date = pstring_get(p + kHdrDate, 8);
  h.to = pstring_get(p + kHdrTo, kHudsonNameWidth);
  h.from = pstring_get(p + kHdrFrom, kHudsonNameWidth);
  h.subject = pstring_get(p + kHdrSubject, kHudsonSubjectWidth);
  return h;
}

// Decoding and encoding a record keeps its numbers and raw attribute bytes, but bytes behind a
// string's end become zero and an oversized length byte becomes the width.
void hudson_header_encode(const HudsonHeader& h, uint8_t* p) {
  std::memset(p, 0, kHudsonHeaderSize);
  put_u16(p + kHdrNumber, h.number);
  put_u16(p + kHdrReplyTo, h.reply_to);
  put_u16(p + kHdrSeeAlso, h.see_also);
  put_u16(p + kHdrTimesRead, h.times_read);
  put_u16(p + kHdrStart, h.start_record);
  put_u16(p + kHdrCount, h.record_count);
  put_u16(p + kHdrDestNet, h.dest_net);
  put_u16(p + kHdrDestNode, h.dest_node);
  put_u16(p + kHdrOrigNet, h.orig_net);
  put_u16(p + kHdrOrigNode, h.orig_node);
  p[kHdrDestZone] = h.dest_zone;
  p[kHdrOrigZone] = h.orig_zone;
  put_u16(p + kHdrCost, h.cost);
  p[kHdrMsgAttr] = h.msg_attr;
  p[kHdrNetAttr] = h.net_attr;
  p[kHdrBoard] = h.board;
  pstring_put(p + kHdrTime, 5, h.post_time);
  pstring_put(p + kHdrDate, 8, h.post_date);
  pstring_put(p + kHdrTo, kHudsonNameWidth, h.to);
  pstring_put(p + kHdrFrom, kHudsonNameWidth, h.from);
  pstring_put(p + kHdrSubject, kHudsonSubjectWidth, h.subject);
}

// For example 0x004C gives kAttrPrivate and kAttrLocal; its 0x0004 bit has no row and vanishes.
uint32_t hudson_attr_to_header(uint16_t hudson) {
  uint32_t attr = 0;
  for (const AttrPair& pair : kAttrMap)
    if (hudson & pair.hudson) attr |= pair.header;
  return attr;
}

// kAttrPrivate with kAttrSent gives 0x0208, that is 0x08 for msg_attr and 0x02 for net_attr.
uint16_t hudson_attr_from_header(uint32_t attr) {
  uint16_t hudson = 0;
  for (const AttrPair& pair : kAttrMap)
    if (attr & pair.header) hudson |= pair.hudson;
  return hudson;
}

HudsonLastread hudson_lastread_decode(const uint8_t* p) {
  HudsonLastread record{};
  get_words(p, record.data(), kHudsonBoards);
  return record;
}

// Writes all 200 entries, so changing one board means starting from the user's decoded record;
// board 3 is entry 2, at byte 4.
void hudson_lastread_encode(const HudsonLastread& record, uint8_t* p) {
  put_words(p, record.data(), kHudsonBoards);
}

}  // namespace ketlo
