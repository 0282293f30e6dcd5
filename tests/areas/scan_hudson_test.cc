// The Hudson analysis: every board counted from msgidx.bbs in one pass against the user's
// lastread.bbs record, boards sharing one base, and the personal hits of msgtoidx.bbs.
#include "areas/scan_hudson.h"

#include <gtest/gtest.h>

#include "app/program_state.h"
#include "areas/open_and_count.h"
#include "config/config.h"
#include "core/bytes.h"
#include "scan_util.h"

namespace ketlo::testing {
namespace {

std::string index_bytes(const std::vector<std::pair<int16_t, uint8_t>>& records) {
  std::string bytes;
  for (auto [number, board] : records) {
    uint8_t record[3];
    put_u16(record, static_cast<uint16_t>(number));
    record[2] = board;
    bytes.append(reinterpret_cast<const char*>(record), 3);
  }
  return bytes;
}

class HudsonScan : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_program_state();
    reset_scan_state(dir_.path());
  }
  void TearDown() override { reset_program_state(); }
  TempDir dir_;
};

// GoldED+'s base: board 1 holds messages 1, 2, 5, 7 (4 deleted) and was read to 7; board 2
// holds 3 and 6 and was left on 3. GoldED+ shows board 1 with nothing left and board 2 with
// one message left; the layer, opening each board, counts the same.
TEST_F(HudsonScan, BoardsSharingOneBaseCountAsTheLayerAndTheOtherReaderDo) {
  copy_fixture("lastread/hudson", dir_.path());
  AreaRecord& board1 = add_area("B1", "1", kAreaHudson);
  AreaRecord& board2 = add_area("B2", "2", kAreaHudson);
  AreaRecord& board3 = add_area("B3", "3", kAreaHudson);
  AreaRecord& not_a_board = add_area("B0", "0", kAreaHudson);
  analyse_hudson(area_list().head);
  struct Expected {
    const AreaRecord* area;
    int32_t count;
    int32_t lastread;
  };
  for (const Expected& e : {Expected{&board1, 4, 4}, {&board2, 2, 1}, {&board3, 0, 0}}) {
    SCOPED_TRACE(e.area->tag);
    EXPECT_EQ(e.area->scanned, 1);
    EXPECT_EQ(e.area->msg_count, e.count);
    EXPECT_EQ(e.area->high_msg, e.count);
    EXPECT_EQ(e.area->low_msg, e.count ? 1 : 0);
    EXPECT_EQ(e.area->lastread, e.lastread);
    AreaRecord by_layer = same_base(*e.area);
    open_and_count(by_layer);
    EXPECT_EQ(by_layer.msg_count, e.count);
    EXPECT_EQ(by_layer.high_msg, e.count);
    EXPECT_EQ(by_layer.lastread, e.lastread);
  }
  EXPECT_EQ(not_a_board.scanned, 0);
  EXPECT_TRUE(scan_reports().empty());
}

TEST_F(HudsonScan, IllegalBoardIsReportedAndSkipped) {
  dir_.write("msgidx.bbs", index_bytes({{1, 1}, {2, 201}, {3, 1}, {-1, 0}, {4, 1}}));
  AreaRecord& board1 = add_area("B1", "1", kAreaHudson);
  analyse_hudson(area_list().head);
  EXPECT_EQ(scan_reports(),
            std::vector<std::string>{"Illegal Hudson board number 201 (msgnum: 2, recno: 2)!"});
  EXPECT_EQ(board1.msg_count, 3);
  EXPECT_EQ(board1.lastread, 0);
}

TEST_F(HudsonScan, MissingIndexIsReported) {
  AreaRecord& board1 = add_area("B1", "1", kAreaHudson);
  analyse_hudson(area_list().head);
  EXPECT_EQ(scan_reports(), std::vector<std::string>{"HMB index not found!"});
  EXPECT_EQ(board1.scanned, 0);
}

// Where the last-read number R falls among the board's message numbers.
TEST_F(HudsonScan, LastReadPositionOfEachBoard) {
  const std::vector<HudsonIndex> index = {{10, 1}, {20, 1}, {30, 1},  // board 1
                                          {10, 2}, {20, 2},           // board 2
                                          {40, 3}, {50, 3},           // board 3
                                          {10, 4}, {20, 4}};          // board 4
  HudsonLastread lastread{};
  lastread[0] = 20;  // the message itself: position 2
  lastread[1] = 15;  // deleted: the message below it counts as read
  lastread[2] = 35;  // below the first message: nothing read
  lastread[3] = 0;   // never read
  const HudsonBoardTable table = hudson_board_table(index, lastread);
  EXPECT_EQ(table[0].count, 3);
  EXPECT_EQ(table[0].position, 2);
  EXPECT_EQ(table[1].position, 1);
  EXPECT_EQ(table[2].position, 0);
  EXPECT_EQ(table[2].below, 0);
  EXPECT_EQ(table[3].count, 2);
  EXPECT_EQ(table[3].position + table[3].below, 0);
}

// The addressee index keeps "* Received *" for the messages GoldED+'s user read; Boris Petrov's
// message 6 on board 2 is found by the start of his name.
TEST_F(HudsonScan, PersonalHitsByTheStartOfTheName) {
  copy_fixture("lastread/hudson", dir_.path());
  EXPECT_TRUE(collect_hudson_hits().empty());
  reset_scan_state(dir_.path(), {"", "Boris"});
  EXPECT_TRUE(collect_hudson_hits().empty());  // an empty name ends the user's names
  reset_scan_state(dir_.path(), {kScanUser, "boris"});
  const std::vector<HudsonHit> hits = collect_hudson_hits();
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].number, 6);
  EXPECT_EQ(hits[0].board, 2);
}

}  // namespace
}  // namespace ketlo::testing
