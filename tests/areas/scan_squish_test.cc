// The Squish index scan: counts and last-read position from the .sqi and .sql files alone,
// against the layer's own count of the same base, and the personal hits it picks out.
#include "areas/scan_index.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/program_state.h"
#include "areas/open_and_count.h"
#include "config/config.h"
#include "msgbase/squish.h"
#include "msgbase/squish_scan.h"
#include "scan_util.h"

namespace ketlo::testing {
namespace {

struct IndexEntry {
  uint32_t uid;
  std::string to = "All";
  bool received = false;
};

// A .sqi of these entries (frame offsets are not read by the scan).
std::string index_bytes(const std::vector<IndexEntry>& entries) {
  std::vector<uint32_t> words;
  for (const IndexEntry& e : entries)
    words.insert(words.end(),
                 {256, e.uid, squish_hash(e.to) | (e.received ? kSquishHashReceived : 0)});
  return u32s(words);
}

std::vector<IndexEntry> numbered(uint32_t first, uint32_t last) {
  std::vector<IndexEntry> entries;
  for (uint32_t uid = first; uid <= last; ++uid) entries.push_back({uid});
  return entries;
}

class SquishScan : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_program_state();
    reset_scan_state(dir_.path());
  }
  void TearDown() override { reset_program_state(); }

  AreaRecord scan(const std::vector<IndexEntry>& entries, uint32_t lastread) {
    dir_.write("area.sqi", index_bytes(entries));
    write_squish_data(dir_, "area", static_cast<uint32_t>(entries.size()), entries.size());
    dir_.write("area.sql", u32s({lastread}));
    AreaRecord area;
    area.path = dir_.file("area");
    area.base_type = kAreaSquish | kAreaEchomail;
    EXPECT_EQ(scan_from_index(area, 0), IndexScan::counted);
    EXPECT_EQ(area.scanned, 1);
    return area;
  }

  TempDir dir_;
};

// The base GoldED+ left: identifiers 1, 2, 3, 5, 6, 7 (4 deleted), last read 5 = message 4, so
// two messages are new, as GoldED+ says ("Msg 4 of 6 (2 left)"); the layer agrees.
TEST_F(SquishScan, FixtureCountsAsTheLayerAndTheOtherReaderDo) {
  copy_fixture("lastread/squish", dir_.path());
  AreaRecord by_index;
  by_index.path = dir_.file("echo");
  by_index.base_type = kAreaSquish | kAreaEchomail;
  EXPECT_EQ(scan_from_index(by_index, 0), IndexScan::counted);
  AreaRecord by_layer = same_base(by_index);
  open_and_count(by_layer);
  for (const AreaRecord* area : {&by_index, &by_layer}) {
    EXPECT_EQ(area->scanned, 1);
    EXPECT_EQ(area->msg_count, 6);
    EXPECT_EQ(area->high_msg, 6);
    EXPECT_EQ(area->low_msg, 1);
    EXPECT_EQ(area->lastread, 4);
  }
}

TEST_F(SquishScan, IdentifiersThatDoNotRiseEndTheirPiece) {
  struct Case {
    const char* what;
    std::vector<IndexEntry> entries;
    uint32_t lastread;
    int32_t count;
    int32_t read;
  };
  std::vector<IndexEntry> damaged_first_piece = numbered(1, 50);
  damaged_first_piece.push_back({0xFFFFFFFF});
  for (IndexEntry e : numbered(60, 108)) damaged_first_piece.push_back(e);   // rest of piece 1
  for (IndexEntry e : numbered(200, 209)) damaged_first_piece.push_back(e);  // piece 2
  const Case cases[] = {
      {"a lower identifier loses the rest of its piece", {{1}, {2}, {3}, {7}, {5}, {8}}, 0, 4, 0},
      {"last read 0: every message is new", numbered(1, 5), 0, 5, 0},
      {"last read deleted: the messages below it are read", {{1}, {2}, {4}, {6}}, 3, 4, 2},
      {"last read beyond the end", numbered(1, 5), 99, 5, 5},
      {"the next piece is still read", damaged_first_piece, 205, 60, 56},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AreaRecord area = scan(c.entries, c.lastread);
    EXPECT_EQ(area.msg_count, c.count);
    EXPECT_EQ(area.high_msg, c.count);
    EXPECT_EQ(area.lastread, c.read);
  }
}

TEST_F(SquishScan, MissingIndexCountsAsEmpty) {
  AreaRecord area;
  area.path = dir_.file("none");
  area.base_type = kAreaSquish;
  area.high_msg = area.lastread = 17;
  EXPECT_EQ(scan_from_index(area, 0), IndexScan::counted);
  EXPECT_EQ(area.scanned, 1);
  EXPECT_EQ(area.high_msg, 0);
  EXPECT_EQ(area.msg_count, 0);
  EXPECT_EQ(area.lastread, 0);
}

// Only messages after the last-read one, to any of the user's names (received or not).
TEST_F(SquishScan, PersonalHitsAreUnreadMessagesToTheUser) {
  dir_.write("area.sqi", index_bytes({{1, kScanUser},
                                      {2, "All"},
                                      {3, kScanUser},
                                      {4, "sysop test", true},
                                      {5, "Someone Else"},
                                      {6, "Second Name"}}));
  write_squish_data(dir_, "area", 6, 6);
  const std::vector<uint32_t> users{squish_hash(kScanUser), squish_hash("Second Name")};
  SquishIndexScan scan;
  ASSERT_EQ(squish_index_walk(dir_.file("area"), 2, users, scan), kErrNone);
  EXPECT_EQ(scan.count, 6);
  EXPECT_EQ(scan.lastread, 2);
  EXPECT_EQ(scan.hits, (std::vector<uint32_t>{3, 4, 6}));
  ASSERT_EQ(squish_index_walk(dir_.file("area"), 2, {}, scan), kErrNone);
  EXPECT_TRUE(scan.hits.empty());
}

// A header that counts more messages than its .sqd can hold is refused as the open refuses
// it, before a (sparse, gigabytes long) index is read; and no more records are read than the
// .sqd can hold messages.
TEST_F(SquishScan, CountsTheDataFileCannotHoldAreRefusedBeforeTheIndexIsRead) {
  write_squish_data(dir_, "area", 1'000'000'000, 3);
  const std::string index = dir_.write("area.sqi", index_bytes(numbered(1, 5)));
  std::filesystem::resize_file(index, uint64_t{12} << 30);
  AreaRecord area;
  area.path = dir_.file("area");
  area.base_type = kAreaSquish | kAreaEchomail;
  EXPECT_EQ(scan_from_index(area, 0), IndexScan::counted);
  EXPECT_EQ(area.unreadable, kErrRead);
  EXPECT_EQ(area.msg_count, 0);
  EXPECT_EQ(area_open(area.path, kAreaOpenExisting, area.base_type), nullptr);
  EXPECT_EQ(msgbase_error(), kErrRead);

  write_squish_data(dir_, "area", 3, 3);
  EXPECT_EQ(scan_from_index(area, 0), IndexScan::counted);
  EXPECT_EQ(area.unreadable, kErrNone);
  EXPECT_EQ(area.msg_count, 3);  // records 4 and 5 lie beyond what the .sqd can hold
}

}  // namespace
}  // namespace ketlo::testing
