/*
 * Runs pick_list on queued keys and checks the index it returns, counted from 0, or -1 when
 * nothing is chosen. The arguments after the help list are the window's top row and left column,
 * then the bottom and right limits it may grow to. The window shrinks to its entries, so the tests
 * work out the expected frame corners from the number and width of the entries. Cells drawn while
 * the list is open are read from console().at_key(), whose pictures precede the action of their
 * key and keep counting over several calls in a test.
 */
#include "ui/pick_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "screen_test_util.h"

namespace ketlo::testing {
namespace {

class PickListTest : public ScreenTest {
 protected:
  static std::vector<std::string> numbered(int count) {
    std::vector<std::string> entries;
    // Numbers from 100 keep the labels at nine characters, and entry i reads i + 100, so "entry
    // 110" is index 10.
    for (int i = 0; i < count; ++i) entries.push_back("entry " + std::to_string(i + 100));
    return entries;
  }
};

TEST_F(PickListTest, PageDownFromTheTopShowsTheNextPageWithItsFirstEntryCurrent) {
  std::vector<std::string> entries = numbered(30);
  console().add_keys({kKeyPgDn, kKeyEnter});
  // Room for 10 rows: bottom limit - top - 1 = 10.
  EXPECT_EQ(pick_list(entries, nullptr, 2, 5, 13, 70), 10);
  // Picture 1 is taken when Enter is read, so it shows the list as PgDn left it. The ten rows 3 to
  // 12 then hold indexes 10 to 19, and the current entry has attribute 0x71.
  const ScreenImage& after = console().at_key()[1];
  EXPECT_EQ(after.line(3).substr(6, 9), "entry 110");
  EXPECT_EQ(after.line(12).substr(6, 9), "entry 119");
  EXPECT_EQ(after.attribute(3, 6), 0x71);
  EXPECT_EQ(after.attribute(4, 6), 0x07);
  EXPECT_EQ(after.character(13, 5), 0xC0);  // bottom frame row = top + V + 1
  EXPECT_EQ(after.cursor.row, 3);
}

TEST_F(PickListTest, MovesStopAtTheEndsWithoutWrapping) {
  struct Case {
    std::vector<int> keys;
    int chosen;
  };
  // With 30 entries the last index is 29, and the window shows 11 - 0 - 1 = 10 of them. Two Downs
  // reach index 2, and PgUp, with fewer than ten entries above, stops at 0. Esc gives -1 even
  // after a move.
  const Case cases[] = {
      {{kKeyUp, kKeyEnter}, 0},
      {{kKeyEnd, kKeyDown, kKeyEnter}, 29},
      {{kKeyEnd, kKeyPgDn, kKeyEnter}, 29},
      {{kKeyDown, kKeyDown, kKeyPgUp, kKeyEnter}, 0},
      {{kKeyEnd, kKeyHome, kKeyDown, kKeyEnter}, 1},
      {{kKeyDown, kKeyEsc}, -1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> entries = numbered(30);
    for (int key : c.keys) console().add_key(key);
    EXPECT_EQ(pick_list(entries, nullptr, 0, 0, 11, 79), c.chosen) << c.keys.size();
  }
}

TEST_F(PickListTest, HotKeyInEitherCaseMakesItsEntryCurrentWithoutClosing) {
  std::vector<std::string> entries = {" ~1~ Tag set one ", " ~2~ Tag set two ",
                                      " ~3~ Tag set three ", " ~N~ew set       "};
  // If '3' closed the list, Enter would stay queued and be taken by the next call.
  console().add_keys({'3', kKeyEnter});
  EXPECT_EQ(pick_list(entries, nullptr, 5, 20, 20, 79), 2);
  // 'n' finds the entry marked with 'N'; 'x' matches no entry and leaves the current one as it is.
  console().add_keys({'n', 'x', kKeyEnter});
  EXPECT_EQ(pick_list(entries, nullptr, 5, 20, 20, 79), 3);
  // The first call took pictures 0 and 1, so 3 belongs to 'x', after 'n' has moved to the last
  // entry. That entry is on row 5 + 1 + 3 = 9, with its letter behind the frame and one blank, at
  // column 22.
  const ScreenImage& shown = console().at_key()[3];
  EXPECT_EQ(shown.attribute(9, 22), 0x7E);  // the hot letter of the current entry
  EXPECT_EQ(shown.attribute(6, 22), 0x0E);  // and of another
}

TEST_F(PickListTest, WindowFitsTheWidestEntryAndCutsOneThatReachesTheRightLimit) {
  std::vector<std::string> entries = {"short", "a much longer entry than fits"};
  console().add_key(kKeyEsc);
  EXPECT_EQ(pick_list(entries, nullptr, 0, 10, 20, 30), -1);
  // right limit - left = 20: the long entry is cut at index 19 and the window ends at 30.
  EXPECT_EQ(entries[1], "a much longer entry");
  EXPECT_EQ(console().at_key()[0].character(0, 30), 0xBF);

  std::vector<std::string> small = {"ab", "abcd", ""};
  console().add_key(kKeyEsc);
  pick_list(small, nullptr, 0, 10, 20, 30);
  EXPECT_EQ(console().at_key()[1].character(0, 15), 0xBF);  // left + width + 1
  // The bottom frame row is 0 + 2 + 1 = 3; a third entry would have pushed it to 4.
  EXPECT_EQ(console().at_key()[1].character(3, 10),
            0xC0);  // two entries: the empty one ends the list
}

TEST_F(PickListTest, HelpLineOfTheCurrentEntryIsOnTheBottomRow) {
  std::vector<std::string> entries = {"one", "two"};
  // Help texts belong to entries by index, and tildes mark highlighted parts as they do in
  // entries.
  std::vector<std::string> help = {"first ~help~", "second help"};
  console().add_keys({kKeyDown, kKeyEnter});
  EXPECT_EQ(pick_list(entries, &help, 3, 3, 20, 70), 1);
  EXPECT_EQ(console().at_key()[0].line(24).substr(0, 11), "first help ");
  EXPECT_EQ(console().at_key()[0].attribute(24, 6), 0x0E);
  EXPECT_EQ(console().at_key()[1].line(24).substr(0, 11), "second help");
}

TEST_F(PickListTest, EmptyListReturnsAtOnceAndClosingRestoresTheBackground) {
  std::vector<std::string> none;
  // No key is queued: an empty list gives -1 without waiting for one.
  EXPECT_EQ(pick_list(none, nullptr, 0, 0, 10, 70), -1);
  paint_background();
  std::vector<std::string> entries = numbered(3);
  console().add_key(kKeyEnter);
  EXPECT_EQ(pick_list(entries, nullptr, 4, 4, 20, 70), 0);
  EXPECT_TRUE(background_intact());
}

}  // namespace
}  // namespace ketlo::testing
