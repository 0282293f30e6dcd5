// The Squish records: every field at its offset, the reserved bytes 0, texts cut to stay
// terminated, full-width texts of other writers read whole.
#include "msgbase/squish_records.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/bytes.h"

namespace ketlo::testing {
namespace {

// The base name is set to 100 characters and the other set fields to recognisable values, so a
// field written at the wrong offset, too wide or unterminated shows up in one of the byte checks.
TEST(SquishRecords, BaseHeaderFieldsSitAtTheirOffsets) {
  SquishBaseHeader h;
  h.num_msg = 0x01020304;
  h.high_msg = 0x01020304;
  h.skip_msg = 7;
  h.high_water = 0x11;
  h.uid = 0x12345678;
  h.base = std::string(100, 'b');  // longer than the field
  h.begin_frame = 0x100;
  h.last_frame = 0x200;
  h.free_frame = 0x300;
  h.last_free_frame = 0x400;
  h.end_frame = 0x500;
  h.max_msg = 99;
  h.keep_days = 14;
  uint8_t b[kSquishBaseHeaderSize];
  // Fills the buffer with 0xEE first, so the zero check from byte 132 on proves that encode clears
  // the reserved area itself.
  std::memset(b, 0xEE, sizeof b);
  h.encode(b);
  // The test never sets this word; 256 is the size of the base header, just as the 28 at offset
  // 130 is the size of a frame header.
  EXPECT_EQ(get_u16(b + 0), 256);
  EXPECT_EQ(get_u32(b + 4), 0x01020304u);
  EXPECT_EQ(get_u32(b + 20), 0x12345678u);
  EXPECT_EQ(b[24 + 78], 'b');
  EXPECT_EQ(b[24 + 79], 0);  // the base name stays terminated
  EXPECT_EQ(get_u32(b + 104), 0x100u);
  EXPECT_EQ(get_u32(b + 120), 0x500u);
  EXPECT_EQ(get_u32(b + 124), 99u);
  EXPECT_EQ(get_u16(b + 128), 14);
  EXPECT_EQ(get_u16(b + 130), 28);
  for (size_t i = 132; i < sizeof b; ++i) ASSERT_EQ(b[i], 0) << i;
  SquishBaseHeader back = SquishBaseHeader::decode(b);
  // The 80-byte name field holds 79 characters and a NUL, so the 100-character name must be cut
  // the same way before the records can compare equal.
  h.base.resize(79);
  EXPECT_EQ(back, h);
}

TEST(SquishRecords, FrameAndIndexRecordsRoundTrip) {
  SquishFrameHeader f{kSquishFrameSignature, 1, 2, 3, 4, 5, kSquishFrameFree};
  uint8_t b[kSquishFrameHeaderSize];
  f.encode(b);
  EXPECT_EQ(get_u32(b), 0xAFAE4453u);
  // The values 1 to 5 differ, so two swapped fields would be noticed: after the signature at 0
  // they sit at 4, 8, 12, 16 and 20, which puts the 4 here.
  EXPECT_EQ(get_u32(b + 16), 4u);
  EXPECT_EQ(get_u16(b + 24), 1);
  EXPECT_EQ(SquishFrameHeader::decode(b), f);
  SquishIndexRecord r{0x1000, 42, 0x80000001};
  uint8_t i[kSquishIndexRecordSize];
  r.encode(i);
  EXPECT_EQ(get_u32(i + 8), 0x80000001u);
  EXPECT_EQ(SquishIndexRecord::decode(i), r);
}

TEST(SquishRecords, MessageHeaderKeepsFullFieldsOfOtherWriters) {
  uint8_t b[kSquishMessageHeaderSize];
  SquishMessageHeader x;
  x.attr = 0x00020021;
  x.from = "Point Six";
  x.orig = {1, 234, 5, 6};
  x.dest = {2, 345, 6, 7};
  x.written = {0x5d86, 0x38e3};
  x.utc_offset = -120;
  x.replies[8] = 9;
  x.uid = 77;
  x.date_text = "06 Dec 26  07:07:07";
  x.encode(b);
  EXPECT_EQ(get_u16(b + 148), 1);
  EXPECT_EQ(get_u16(b + 162), 7);
  EXPECT_EQ(get_u16(b + 164), 0x5d86);
  EXPECT_EQ(get_i16(b + 172), -120);
  // Nine reply numbers of four bytes start at 178, so number 8 lies at 178 + 32 = 210 and the
  // identifier follows at 214.
  EXPECT_EQ(get_u32(b + 178 + 32), 9u);
  EXPECT_EQ(get_u32(b + 214), 77u);
  EXPECT_EQ(get_text(b + 218, 20), "06 Dec 26  07:07:07");
  // A subject filling all 72 bytes, as one reader stores it.
  std::memset(b + 76, 'S', 72);
  // The subject ends at 76 + 72 = 148, where the origin zone begins with a nonzero byte. Decoding
  // has to stop at the field width, as searching for a NUL would run on into the address.
  SquishMessageHeader back = SquishMessageHeader::decode(b);
  EXPECT_EQ(back.subject, std::string(72, 'S'));
  EXPECT_EQ(back.orig, x.orig);
  EXPECT_EQ(back.uid, 77u);
}

}  // namespace
}  // namespace ketlo::testing
