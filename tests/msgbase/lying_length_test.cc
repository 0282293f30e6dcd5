// Lengths read from a base never drive an allocation or a walk beyond what the format can
// hold: lying lengths inside large sparse files (which pass every check against the file's
// size) are damage with code 2, a gigabyte index is read only as far as its numbers reach, and
// the good messages around the damage still read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "layer_util.h"
#include "msgbase/jam.h"
#include "msgbase/jam_util.h"
#include "msgbase/squish_util.h"

namespace ketlo::testing {
namespace {

constexpr uint64_t kHuge = 3900000000ull;  // bytes of a sparse file: no disk space is used

void grow_sparse(const std::string& path, uint64_t size) {
  std::filesystem::resize_file(path, size);
}

MsgHeader header(const char* subject) {
  MsgHeader h = simple_header("A", "B", subject);
  h.attr = kAttrLocal;
  return h;
}

// A base of the format with two messages, the first of which the damage then hits.
void two_messages(const std::string& name, uint16_t type) {
  MsgArea* area = area_open(name, kAreaOpenOrCreate, type);
  ASSERT_NE(area, nullptr);
  EXPECT_NE(store(area, header("one"), "first"), 0u);
  EXPECT_NE(store(area, header("two"), "second"), 0u);
  EXPECT_EQ(area_close(area), 0);
}

// A JAM text length beyond what the layer hands out leaves the header readable: the message
// opens with it, no text and text_damaged set. Every other huge length is code 2.
TEST(LyingLength, HugeStoredLengthsAreDamageNotAllocations) {
  struct Case {
    const char* name;
    uint16_t type;
    void (*damage)(const std::string& base);
    bool header_only = false;
  };
  const Case cases[] = {
      {"Squish text length", kAreaSquish | kAreaEchomail,
       [](const std::string& base) {
         const uint32_t frame = read_index_file(base)[0].frame;
         SquishFrameHeader f = read_frame_header(base, frame);
         f.frame_length = f.msg_length = 0xDC000000;
         write_frame_header(base, frame, f);
         grow_sparse(base + ".sqd", kHuge);
       }},
      {"Squish control length", kAreaSquish | kAreaEchomail,
       [](const std::string& base) {
         const uint32_t frame = read_index_file(base)[0].frame;
         SquishFrameHeader f = read_frame_header(base, frame);
         f.frame_length = f.msg_length = 0xDC000000;
         f.control_length = 0xDB000000;
         write_frame_header(base, frame, f);
         grow_sparse(base + ".sqd", kHuge);
       }},
      {"JAM text length", kAreaJam | kAreaEchomail,
       [](const std::string& base) {
         patch_u32(base + ".jhr", 1024 + 64, 0xF0000000);
         grow_sparse(base + ".jdt", 0xF1000000ull);
       },
       true},
      {"JAM subfield length", kAreaJam | kAreaEchomail,
       [](const std::string& base) {
         patch_u32(base + ".jhr", 1024 + 8, 0xF0000000);
         grow_sparse(base + ".jhr", 0xF1000000ull);
       }},
      {"*.MSG file length", kAreaMsg | kAreaLocal,
       [](const std::string& dir) { grow_sparse(dir + "/1.msg", kHuge); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    open_layer_with_locks(dir.path());
    const std::string name = dir.file("base");
    if (c.type & kAreaMsg) std::filesystem::create_directory(name);
    two_messages(name, c.type);
    c.damage(name);
    MsgArea* area = area_open(name, kAreaOpenExisting, c.type);
    ASSERT_NE(area, nullptr);
    uint32_t first = uid_to_number(area, 0, kUidAtLeast);
    if (c.header_only) {
      std::optional<StoredMessage> damaged = load(area, first);
      ASSERT_TRUE(damaged);
      EXPECT_EQ(damaged->header.subject, "one");
      EXPECT_TRUE(damaged->header.text_damaged);
      EXPECT_EQ(damaged->text, "");
    } else {
      EXPECT_EQ(msg_open(area, kMsgRead, static_cast<int32_t>(first)), nullptr);
      EXPECT_EQ(msgbase_error(), kErrBadFile);
    }
    std::optional<StoredMessage> second = load(area, area->high_msg);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->text, "second");
    EXPECT_EQ(area_close(area), 0);
  }
}

// A zero-filled (here: sparse) JAM index of gigabytes: opening and walking look no further
// than the numbers the header file has room for.
TEST(LyingLength, GigabyteJamIndexIsWalkedOnlyAsFarAsTheHeadersReach) {
  TempDir dir;
  open_layer_with_locks(dir.path());
  const std::string base = dir.file("base");
  MsgArea* area = area_open(base, kAreaOpenOrCreate, kAreaJam | kAreaEchomail);
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(store(area, header("one"), "first"), 1u);
  ASSERT_EQ(area_close(area), 0);
  grow_sparse(base + ".jdx", 0xFFFFFF00ull);
  area = area_open(base, kAreaOpenExisting, kAreaJam | kAreaEchomail);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->high_msg, 1u);
  EXPECT_EQ(uid_to_number(area, 0, kUidAtLeast), 1u);
  EXPECT_EQ(uid_to_number(area, 2, kUidAtLeast), 0u);
  EXPECT_LE(jam_index_stats(area).loads, 4u);  // a few 4 KB windows, not half a billion records
  ASSERT_TRUE(load(area, 1));
  EXPECT_EQ(area_close(area), 0);
}

// A packer that keeps the numbers leaves free records without headers: more numbers than .jhr
// holds headers. The bound on the walk must not hide the messages behind them.
TEST(LyingLength, FreeRecordsBeforeTheMessagesDoNotHideThem) {
  TempDir dir;
  open_layer_with_locks(dir.path());
  const std::string base = dir.file("base");
  MsgArea* area = area_open(base, kAreaOpenOrCreate, kAreaJam | kAreaEchomail);
  ASSERT_NE(area, nullptr);
  for (const char* text : {"one", "two", "three"}) EXPECT_NE(store(area, header(text), text), 0u);
  ASSERT_EQ(area_close(area), 0);
  constexpr uint32_t kFree = 200;
  const std::string index = read_file(base + ".jdx");
  std::ofstream(base + ".jdx", std::ios::binary) << std::string(kFree * 8, '\xFF') + index;
  for (uint32_t i = 0; i < 3; ++i)
    patch_u32(base + ".jhr", file_u32(base + ".jdx", (kFree + i) * 8 + 4) + 48, kFree + 1 + i);
  area = area_open(base, kAreaOpenExisting, kAreaJam | kAreaEchomail);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->high_msg, kFree + 3);
  EXPECT_EQ(uid_to_number(area, 0, kUidAtLeast), kFree + 1);
  std::optional<StoredMessage> last = load(area, kFree + 3);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->text, "three");
  EXPECT_EQ(area_close(area), 0);
}

// A Squish count of hundreds of millions with a sparse index to match: more messages than .sqd
// has room for frames is damage, found before the index is read into memory.
TEST(LyingLength, SquishCountBeyondTheDataFileIsRefused) {
  TempDir dir;
  open_layer_with_locks(dir.path());
  const std::string base = dir.file("base");
  two_messages(base, kAreaSquish | kAreaEchomail);
  SquishBaseHeader h = read_base_header(base);
  h.num_msg = h.high_msg = 300000000;
  write_base_header(base, h);
  grow_sparse(base + ".sqi", uint64_t{h.num_msg} * 12);
  EXPECT_EQ(area_open(base, kAreaOpenExisting, kAreaSquish | kAreaEchomail), nullptr);
  EXPECT_EQ(msgbase_error(), kErrRead);
}

// A Hudson index of gigabytes is read only as far as 16-bit record numbers reach.
TEST(LyingLength, GigabyteHudsonIndexIsReadOnlyAsFarAsRecordNumbersReach) {
  TempDir dir;
  open_layer_with_locks(dir.path(), dir.path());
  MsgArea* area = area_open("1", kAreaOpenOrCreate, kAreaHudson | kAreaLocal);
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(store(area, header("one"), "first"), 1u);
  ASSERT_EQ(area_close(area), 0);
  grow_sparse(dir.file("msgidx.bbs"), kHuge);
  area = area_open("1", kAreaOpenExisting, kAreaHudson | kAreaLocal);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->num_msg, 1u);
  std::optional<StoredMessage> one = load(area, 1);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->text, "first");
  EXPECT_EQ(area_close(area), 0);
}

}  // namespace
}  // namespace ketlo::testing
