// The pick list on a ScriptConsole of 80x25: the page around the place where a search lands,
// paging and scrolling at both ends of the nodelist, the details window, choosing and giving up,
// and the quiet check that shows nothing.
#include "nodelist/nodelist_pick.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "config/config.h"
#include "nodelist/fdx_compile.h"
#include "platform/key_codes.h"
#include "report_capture.h"
#include "screen_test_util.h"
#include "temp_dir.h"
#include "ui/colours.h"
#include "ui/screen.h"
#include "ui/status.h"

namespace ketlo::testing {
namespace {

// 60 nodes 2:280/1-60 whose sysops Sam Node01 … Sam Node60 sort in the order of the nodes.
std::string sixty_nodes() {
  std::string text = "Zone,2,Zone_Two,Town,Zed_Zonesysop,1-1,9600,CM\r\n";
  text += "Host,280,Host_280,Town,Hal_Zhost,1-1,9600,CM\r\n";
  for (int n = 1; n <= 60; ++n) {
    char line[100];
    std::snprintf(line, sizeof line,
                  ",%d,System_%02d,Town_%02d,Sam_Node%02d,49-%02d,9600,CM,XA\r\n", n, n, n, n, n);
    text += line;
  }
  return text;
}

class PickTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    capture_reports();
  }
  void TearDown() override {
    set_report_handler(nullptr);
    ScreenTest::TearDown();
  }

  void compile(const std::string& raw_text) {
    const std::string raw = source_.write("nodelist.001", raw_text);
    ASSERT_EQ(fdx_compile(raw, index_.path(), 0).error, "");
    config().fd_nodelist_dir = index_.path();
  }

  std::optional<NodelistEntry> pick_name(const std::string& name) {
    return nodelist_pick({}, name, true, true);
  }

  // The sysop column of a window row as shown when key k was read.
  std::string sysop_at(size_t k, int row) {
    std::string text = console().at_key()[k].line(row).substr(1, 25);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  TempDir source_;
  TempDir index_;
};

TEST_F(PickTest, ThePageStartsWhereTheSearchLandsAndEnterChoosesTheHighlight) {
  compile(sixty_nodes());
  console().add_keys({kKeyDown, kKeyDown, kKeyEnter});
  const std::optional<NodelistEntry> chosen = pick_name("sam node10");
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->address, (NetAddress{2, 280, 12, 0}));
  EXPECT_EQ(chosen->sysop, "Sam Node12");

  // 25 rows: 22 entries in a window of rows 0-23, the status line below it.
  const ScreenImage& first = console().at_key()[0];
  EXPECT_EQ(first.character(0, 0), 0xDA);
  EXPECT_EQ(first.character(23, 79), 0xD9);
  EXPECT_EQ(first.line(1).substr(1, 78),
            "Sam Node10                 System 10                       2:280/10           ");
  EXPECT_EQ(sysop_at(0, 22), "Sam Node31");
  EXPECT_EQ(first.attribute(1, 5), colour(colour_list_bar));
  EXPECT_EQ(first.attribute(2, 5), colour(colour_list_text));
  EXPECT_EQ(first.attribute(0, 0), colour(colour_list_frame));
  EXPECT_EQ(first.cursor.row, 1);  // the highlighted row
  EXPECT_EQ(first.cursor.column, 2);
  EXPECT_EQ(first.line(24).substr(0, 30), " Use TAB for details, cursor k");
  EXPECT_EQ(console().at_key()[2].attribute(3, 5), colour(colour_list_bar));
  EXPECT_TRUE(clock_running());
}

TEST_F(PickTest, PagesAndScrollsByTheEntriesAroundThePage) {
  compile(sixty_nodes());
  console().add_keys({kKeyPgDn, kKeyDown, kKeyPgUp, kKeyUp, kKeyUp, kKeyEnter});
  const std::optional<NodelistEntry> chosen = pick_name("Sam Node10");
  // PgDn: the last entry of the page becomes the first; PgUp: back 21 entries; Up on the
  // first row moves the page one entry back, the highlight stays on the first row.
  EXPECT_EQ(sysop_at(1, 1), "Sam Node31");
  EXPECT_EQ(sysop_at(2, 2), "Sam Node32");
  EXPECT_EQ(console().at_key()[2].attribute(2, 5), colour(colour_list_bar));
  EXPECT_EQ(sysop_at(3, 1), "Sam Node10");
  EXPECT_EQ(sysop_at(4, 1), "Sam Node09");
  EXPECT_EQ(sysop_at(5, 1), "Sam Node08");
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->sysop, "Sam Node08");
}

TEST_F(PickTest, TheEndsOfTheNodelistKeepTheFullPage) {
  compile(sixty_nodes());
  // A name after every entry: the last full page (Node41 to Node60, then the two coordinators,
  // whose last names sort after NODE), highlight on its first row.
  for (int i = 0; i < 21; ++i) console().add_key(kKeyDown);
  console().add_keys({kKeyDown, kKeyPgDn, kKeyEnter});
  const std::optional<NodelistEntry> chosen = pick_name("Zulu Zzz");
  EXPECT_EQ(sysop_at(0, 1), "Sam Node41");
  EXPECT_EQ(sysop_at(0, 22), "Zed Zonesysop");
  EXPECT_EQ(console().at_key()[0].attribute(1, 5), colour(colour_list_bar));
  // Down on the last row of the last page keeps page and highlight; so does PgDn there,
  // which starts the page on its last entry and fills it back to the full last page.
  EXPECT_EQ(sysop_at(22, 1), "Sam Node41");
  EXPECT_EQ(console().at_key()[22].attribute(22, 5), colour(colour_list_bar));
  EXPECT_EQ(sysop_at(23, 1), "Sam Node41");
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->sysop, "Sam Node41");

  // Before every entry: the first page; Up and PgUp there stay on it.
  console().add_keys({kKeyUp, kKeyPgUp, kKeyEsc});
  EXPECT_FALSE(pick_name("Aaron Aaa"));
  const size_t base = 24;
  for (size_t k = base; k < base + 3; ++k) EXPECT_EQ(sysop_at(k, 1), "Sam Node01");
  EXPECT_EQ(sysop_at(base + 2, 2), "Sam Node02");
}

TEST_F(PickTest, AFoundEntryOnTheLastPageKeepsTheHighlight) {
  compile(sixty_nodes());
  console().add_key(kKeyEnter);
  const std::optional<NodelistEntry> chosen = pick_name("Sam Node50");
  EXPECT_EQ(sysop_at(0, 1), "Sam Node41");
  EXPECT_EQ(console().at_key()[0].attribute(10, 5), colour(colour_list_bar));
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->sysop, "Sam Node50");
}

TEST_F(PickTest, AResizedTerminalGetsAPageOfItsNewHeight) {
  compile(sixty_nodes());
  console().add_key(kKeyDown);
  console().add_resize(80, 15);
  console().add_keys({kKeyDown, kKeyEnter});
  const std::optional<NodelistEntry> chosen = pick_name("Sam Node10");
  // 15 rows: 12 entries in rows 0-13 from the same page start; the highlight is kept.
  const ScreenImage& small = console().at_key()[2];
  EXPECT_EQ(small.rows, 15);
  EXPECT_EQ(small.character(13, 0), 0xC0);
  EXPECT_EQ(sysop_at(2, 1), "Sam Node10");
  EXPECT_EQ(sysop_at(2, 12), "Sam Node21");
  EXPECT_EQ(small.attribute(3, 5), colour(colour_list_bar));
  EXPECT_EQ(small.line(14).substr(0, 20), " Use TAB for details");
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->sysop, "Sam Node12");
}

TEST_F(PickTest, TabShowsTheDetailsAndEscGivesUpLeavingTheScreenAsItWas) {
  compile(sixty_nodes());
  paint_background();
  console().add_keys({kKeyDown, kKeyTab, 'x', kKeyEsc});
  EXPECT_FALSE(pick_name("Sam Node05"));
  // The box starts one row above the highlighted row (row 2).
  const ScreenImage& details = console().at_key()[2];
  EXPECT_EQ(details.character(1, 0), 0xDA);
  EXPECT_EQ(details.line(2).substr(1, 78),
            " System 06                                                           9600 BPS ");
  EXPECT_EQ(details.line(3).substr(1, 78),
            " Town 06                                                                49-06 ");
  EXPECT_EQ(details.line(4).substr(1, 78),
            " Sam Node06                                                             CM,XA ");
  EXPECT_EQ(details.attribute(2, 3), colour(colour_box_text));
  // Back in the list after the key, the box gone.
  EXPECT_EQ(sysop_at(3, 2), "Sam Node06");
  for (int row = 0; row < 24; ++row)
    for (int c = 0; c < 80; ++c)
      ASSERT_EQ(screen_cell(row, c), 0x1F00 | ('a' + (row + c) % 26)) << row << "," << c;
}

TEST_F(PickTest, ASmallNodelistGetsAWindowOfItsSizeInTheMiddle) {
  std::string text = "Zone,2,Zone_Two,Town,Zed_Zonesysop,1-1,9600,CM\r\n";
  text += "Host,280,Host_280,Town,Hal_Zhost,1-1,9600,CM\r\n,1,S,T,Amy_Able,1,300,\r\n";
  compile(text);
  console().add_keys({kKeyDown, kKeyDown, kKeyDown, kKeyEnter});
  const std::optional<NodelistEntry> chosen = pick_name("amy");
  // Three entries: rows 12 - 1 - 1 = 10 to 14.
  const ScreenImage& s = console().at_key()[0];
  EXPECT_EQ(s.character(10, 0), 0xDA);
  EXPECT_EQ(s.character(14, 0), 0xC0);
  EXPECT_EQ(sysop_at(0, 11), "Amy Able");
  EXPECT_EQ(sysop_at(0, 13), "Zed Zonesysop");
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->sysop, "Zed Zonesysop");
}

TEST_F(PickTest, TheQuietCheckGivesTheEntryTheSearchFindsOrNone) {
  compile(sixty_nodes());
  std::optional<NodelistEntry> e = nodelist_pick({2, 280, 7, 0}, "", false, false);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->sysop, "Sam Node07");
  EXPECT_FALSE(nodelist_pick({2, 280, 7, 1}, "", false, false));
  // One word is the start of a last name.
  e = nodelist_pick({}, "Node4", true, false);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->sysop.substr(0, 9), "Sam Node4");
  EXPECT_FALSE(nodelist_pick({}, "Nobody Known", true, false));
  EXPECT_EQ(console().present_count(), 0);

  config().fd_nodelist_dir.clear();  // no source: no look-up, no window
  EXPECT_FALSE(nodelist_pick({}, "Sam Node07", true, true));
  EXPECT_EQ(console().present_count(), 0);
  EXPECT_TRUE(captured_reports().empty());
}

TEST_F(PickTest, AnAddressLookUpShowsTheNodelistAroundTheAddress) {
  compile(sixty_nodes());
  console().add_keys({kKeyUp, kKeyEnter});
  const std::optional<NodelistEntry> chosen = nodelist_pick({2, 280, 30, 5}, "", false, true);
  // 2:280/30.5 is not there: the search stopped on 2:280/31 (the first greater entry).
  ASSERT_TRUE(chosen);
  EXPECT_EQ(sysop_at(0, 1), "Sam Node31");
  EXPECT_EQ(chosen->address, (NetAddress{2, 280, 30, 0}));
}

}  // namespace
}  // namespace ketlo::testing
