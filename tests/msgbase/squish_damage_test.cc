// Damaged Squish bases: every length and offset read from the files is checked before use, so
// a damaged base gives an error code, never a crash, a hang or a write outside its frames. The
// inputs the fuzz target found are replayed here too.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "../fuzz/squish_fuzz_input.h"
#include "msgbase/squish_util.h"

namespace ketlo::testing {
namespace {

// Members are public: the damage of each case is a function of the fixture.
struct SquishDamage : ::testing::Test {
  void SetUp() override {
    open_layer_with_locks(dir_.path());
    base_ = copy_squish_fixture(dir_, "echo");
  }
  SquishBaseHeader header() { return read_base_header(base_); }
  uint32_t frame_of(uint32_t number) { return read_index_file(base_).at(number - 1).frame; }
  TempDir dir_;
  std::string base_;
};

TEST_F(SquishDamage, BasesThatDoNotOpen) {
  struct Case {
    const char* what;
    std::function<void(SquishDamage&)> damage;
    uint16_t code;
  };
  const Case cases[] = {
      {"header cut short",
       [](SquishDamage& t) { std::filesystem::resize_file(t.base_ + ".sqd", 200); }, kErrBadFile},
      {"absurd message count",
       [](SquishDamage& t) {
         SquishBaseHeader h = t.header();
         h.num_msg = 0xFFFFFFFF;
         write_base_header(t.base_, h);
       },
       kErrRead},
      {"index missing", [](SquishDamage& t) { std::filesystem::remove(t.base_ + ".sqi"); },
       kErrNoMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    base_ = copy_squish_fixture(dir_, "echo");
    c.damage(*this);
    EXPECT_EQ(area_open(base_, kAreaOpenExisting, kSquishEcho), nullptr);
    EXPECT_EQ(msgbase_error(), c.code);
  }
}

// A delete killed between its index write and its base header: the index holds fewer
// messages than the header counts, cut or with zeroed records behind them. The area opens with
// the messages of the index, reading changes nothing, and the next lock mends the count.
TEST_F(SquishDamage, IndexShorterThanTheCountOpensWithTheIndex) {
  using Damage = std::function<void(SquishDamage&)>;
  const Damage cut = [](SquishDamage& t) {
    std::filesystem::resize_file(t.base_ + ".sqi", 2 * kSquishIndexRecordSize);
  };
  const Damage zeroed = [](SquishDamage& t) {
    const uintmax_t size = std::filesystem::file_size(t.base_ + ".sqi");
    std::filesystem::resize_file(t.base_ + ".sqi", 2 * kSquishIndexRecordSize);
    std::filesystem::resize_file(t.base_ + ".sqi", size);
  };
  for (const Damage& damage : {cut, zeroed}) {
    base_ = copy_squish_fixture(dir_, "echo");
    const std::vector<SquishIndexRecord> index = read_index_file(base_);
    ASSERT_GT(header().num_msg, 2u);
    damage(*this);
    const std::string sqd = read_file(base_ + ".sqd");
    MsgArea* area = area_open(base_, kAreaOpenExisting, kSquishEcho);
    ASSERT_NE(area, nullptr) << msgbase_error_text(msgbase_error());
    EXPECT_EQ(area->num_msg, 2u);
    EXPECT_TRUE(load(area, 2));
    EXPECT_FALSE(load(area, 3));
    EXPECT_EQ(area_close(area), 0);
    EXPECT_EQ(read_file(base_ + ".sqd"), sqd) << "a reader wrote";

    area = area_open(base_, kAreaOpenExisting, kSquishEcho);
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(area_lock(area), 0);
    ASSERT_EQ(area_unlock(area), 0);
    EXPECT_EQ(area_close(area), 0);
    EXPECT_EQ(header().num_msg, 2u);
    EXPECT_EQ(header().high_msg, 2u);
    EXPECT_EQ(read_index_file(base_),
              std::vector<SquishIndexRecord>(index.begin(), index.begin() + 2));
    EXPECT_EQ(check_base(base_).find("count"), std::string::npos) << check_base(base_);
  }
}

TEST_F(SquishDamage, MessagesThatDoNotOpen) {
  struct Case {
    const char* what;
    std::function<void(SquishDamage&)> damage;
  };
  const Case cases[] = {
      {"frame without signature",
       [](SquishDamage& t) {
         SquishFrameHeader f = read_frame_header(t.base_, t.frame_of(2));
         f.signature = 0x12345678;
         write_frame_header(t.base_, t.frame_of(2), f);
       }},
      {"message reaching past the end of the file",
       [](SquishDamage& t) {
         SquishFrameHeader f = read_frame_header(t.base_, t.frame_of(2));
         f.msg_length = f.frame_length = 0x7FFFFFF0;
         write_frame_header(t.base_, t.frame_of(2), f);
       }},
      {"control information longer than the message",
       [](SquishDamage& t) {
         SquishFrameHeader f = read_frame_header(t.base_, t.frame_of(2));
         f.control_length = f.msg_length - 237;
         write_frame_header(t.base_, t.frame_of(2), f);
       }},
      {"message longer than its frame",
       [](SquishDamage& t) {
         SquishFrameHeader f = read_frame_header(t.base_, t.frame_of(2));
         f.frame_length = f.msg_length - 1;
         write_frame_header(t.base_, t.frame_of(2), f);
       }},
      {"index pointing into the base header",
       [](SquishDamage& t) { patch_index_frame(t.base_, 2, 100); }},
      {"index pointing at a free frame",
       [](SquishDamage& t) { patch_index_frame(t.base_, 2, 1819); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    base_ = copy_squish_fixture(dir_, "echo");
    c.damage(*this);
    MsgArea* area = area_open(base_, kAreaOpenExisting, kSquishEcho);
    ASSERT_TRUE(area);
    EXPECT_EQ(msg_open(area, kMsgRead, 2), nullptr);
    EXPECT_EQ(msgbase_error(), kErrBadFile);
    EXPECT_EQ(msg_open(area, kMsgHeaderOnly, 2), nullptr);
    // The others still read.
    EXPECT_TRUE(load(area, 1));
    EXPECT_TRUE(load(area, 3));
    EXPECT_EQ(area_close(area), 0);
  }
}

TEST_F(SquishDamage, LoopingFreeChainDoesNotHangWrites) {
  SquishFrameHeader f = read_frame_header(base_, 1819);
  f.next_frame = 1819;
  f.frame_length = 100;  // too small for what is written
  write_frame_header(base_, 1819, f);
  MsgArea* area = area_open(base_, kAreaOpenExisting, kSquishEcho);
  ASSERT_TRUE(area);
  ASSERT_EQ(store(area, squish_header("A", "B", "after the loop"), std::string(200, 't')), 7u);
  ASSERT_EQ(area_lock(area), 0);
  EXPECT_EQ(squish_undelete(area), 0);  // the looping frame cannot hold its old message
  ASSERT_EQ(area_unlock(area), 0);
  std::optional<StoredMessage> m = load(area, 7);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->header.subject, "after the loop");
  EXPECT_EQ(area_close(area), 0);
}

// A base header or free chain that points into live messages: a new message never lands on
// them. A damaged end of frames is overruled by the file's length; a free frame that does not
// lie inside the file or overlaps a message is refused with code 2 and nothing is written.
TEST_F(SquishDamage, DamagedPointersNeverOverwriteMessages) {
  struct Case {
    const char* name;
    std::function<void(SquishDamage&)> damage;
    bool stored;  // true: the new message goes behind everything, false: code 2, no write
  };
  const Case cases[] = {
      {"end of frames behind the data",
       [](SquishDamage& t) {
         SquishBaseHeader h = t.header();
         h.end_frame = t.frame_of(1);
         h.free_frame = h.last_free_frame = 0;
         write_base_header(t.base_, h);
       },
       true},
      {"free frame reaching past the end of the file",
       [](SquishDamage& t) {
         SquishFrameHeader f = read_frame_header(t.base_, 1819);
         f.frame_length = 20000;  // would cover the messages behind it and the end of the file
         write_frame_header(t.base_, 1819, f);
       },
       false},
      {"free frame aimed into a message's text",
       [](SquishDamage& t) {
         SquishBaseHeader h = t.header();
         const uint32_t inside = t.frame_of(2) + 300;
         SquishFrameHeader f;
         f.frame_type = kSquishFrameFree;
         f.frame_length = 4000;
         write_frame_header(t.base_, inside, f);  // a forged free frame inside message 2
         h.free_frame = h.last_free_frame = inside;
         write_base_header(t.base_, h);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    SquishDamage& t = *this;
    t.base_ = copy_squish_fixture(dir, "echo");
    c.damage(t);
    const std::string sqd = read_file(t.base_ + ".sqd");
    MsgArea* area = area_open(t.base_, kAreaOpenExisting, kSquishEcho);
    ASSERT_TRUE(area);
    std::vector<std::string> before;
    for (uint32_t n = 1; n <= 6; ++n) before.push_back(load(area, n).value().text);
    const uint32_t stored = store(area, squish_header("A", "B", "s"), std::string(3000, 'n'));
    if (c.stored) {
      EXPECT_EQ(stored, 7u);
      EXPECT_GE(read_index_file(t.base_).back().frame, sqd.size());
      EXPECT_EQ(load(area, 7).value().text, std::string(3000, 'n'));
    } else {
      EXPECT_EQ(stored, 0u);
      EXPECT_EQ(msgbase_error(), kErrBadFile);
    }
    for (uint32_t n = 1; n <= 6; ++n) EXPECT_EQ(load(area, n).value().text, before[n - 1]);
    EXPECT_EQ(area_close(area), 0);
    if (!c.stored) {
      EXPECT_EQ(read_file(t.base_ + ".sqd").substr(256), sqd.substr(256));
    }
  }
}

TEST_F(SquishDamage, NoEndOfFramesMeansNoWrite) {
  SquishBaseHeader h = header();
  h.end_frame = 0;
  h.free_frame = h.last_free_frame = 0;
  write_base_header(base_, h);
  const std::string sqd = read_file(base_ + ".sqd");
  MsgArea* area = area_open(base_, kAreaOpenExisting, kSquishEcho);
  ASSERT_TRUE(area);
  EXPECT_EQ(store(area, squish_header("A", "B", "s"), "text"), 0u);
  EXPECT_EQ(msgbase_error(), kErrBadFile);
  EXPECT_EQ(area_close(area), 0);
  EXPECT_EQ(read_file(base_ + ".sqd"), sqd);
}

// A header whose highest number lies far above its count: walks (searches) run to high_msg
// and would report a million numbers as unreadable. Reading leaves the header as it is; the
// first write under the lock mends it.
TEST_F(SquishDamage, HighestNumberAboveTheCountIsTheCount) {
  SquishBaseHeader h = header();
  const uint32_t count = h.num_msg;
  h.high_msg = 1000000;
  write_base_header(base_, h);
  const std::string sqd = read_file(base_ + ".sqd");
  MsgArea* area = area_open(base_, kAreaOpenExisting, kSquishEcho);
  ASSERT_TRUE(area);
  EXPECT_EQ(area->high_msg, count);
  area->cur_msg = count;
  EXPECT_EQ(msg_open(area, kMsgRead, kMsgNext), nullptr);
  EXPECT_EQ(area_close(area), 0);
  EXPECT_EQ(read_file(base_ + ".sqd"), sqd);

  area = area_open(base_, kAreaOpenExisting, kSquishEcho);
  ASSERT_TRUE(area);
  ASSERT_EQ(area_lock(area), 0);
  EXPECT_EQ(area->high_msg, count);
  EXPECT_EQ(area_unlock(area), 0);
  EXPECT_EQ(area_close(area), 0);
  EXPECT_EQ(header().high_msg, count);
  EXPECT_EQ(check_base(base_), "");
}
TEST(SquishFuzzFindings, ReplayWithoutHarm) {
  TempDir dir;
  open_layer_with_locks(dir.path());
  namespace fs = std::filesystem;
  size_t replayed = 0;
  for (const fs::path& folder : {fs::path(KETLO_TEST_DATA) / "squish" / "fuzz",
                                 fs::path(KETLO_SOURCE_DIR) / "fuzz" / "corpus" / "squish"}) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      SCOPED_TRACE(entry.path().string());
      const std::string input = read_file(entry.path().string());
      const std::string base = dir.file("replay");
      for (bool write : {false, true}) {  // as the reading and the writing target
        fuzzing::write_fuzz_base(reinterpret_cast<const uint8_t*>(input.data()), input.size(),
                                 base);
        fuzzing::exercise_squish_base(base, write);
      }
      ++replayed;
    }
  }
  EXPECT_GE(replayed, 2u);
}

TEST(SquishFuzzFindings, SeedsOpenAndGrow) {
  TempDir dir;
  open_layer_with_locks(dir.path());
  const std::string input = read_file(
      (std::filesystem::path(KETLO_SOURCE_DIR) / "fuzz" / "corpus" / "squish" / "echo").string());
  const std::string base = dir.file("seed");
  fuzzing::write_fuzz_base(reinterpret_cast<const uint8_t*>(input.data()), input.size(), base);
  // Six messages, one stored, one deleted, one undeleted (the deleted one), one replaced,
  // then three deleted together.
  EXPECT_EQ(fuzzing::exercise_squish_base(base), 4);
  EXPECT_EQ(check_base(base), "");
}

}  // namespace
}  // namespace ketlo::testing
