/*
 * Checks the functions that put text and filled areas directly on the screen, by reading back
 * characters and attributes. The tests cover where a text ends (at a NUL, at a given count or at
 * the edge of its row), what the rest of the row becomes, and how a marker character switches
 * between two colours without taking up a column. Several tests paint a background first, so that
 * a cell that was not written can be told from one that was blanked.
 */
#include "ui/writers.h"

#include <gtest/gtest.h>

#include <string>

#include "screen_test_util.h"
#include "ui/screen.h"

namespace ketlo::testing {
namespace {

class WritersTest : public ScreenTest {};

TEST_F(WritersTest, HotKeyTextShowsLetterInHighlightAndHasDisplayLengthWithoutTildes) {
  // Twelve characters less the two tildes make ten columns.
  EXPECT_EQ(display_length(" ~A~ll areas"), 10);
  write_highlighted(3, 5, 0x07, 0x0E, " ~A~ll areas");
  EXPECT_EQ(row_text(3).substr(5, 11), " All areas ");
  EXPECT_EQ(attribute_at(3, 5), 0x07);
  EXPECT_EQ(attribute_at(3, 6), 0x0E);
  for (int c = 7; c < 15; ++c) EXPECT_EQ(attribute_at(3, c), 0x07) << c;
}

TEST_F(WritersTest, OddNumberOfTogglesLeavesTheRestHighlighted) {
  // The single tilde switches to 0x0E before the 'c', and nothing switches back.
  write_highlighted_clear(0, 0, 0x07, 0x0E, "ab~cd");
  EXPECT_EQ(row_text(0).substr(0, 4), "abcd");
  EXPECT_EQ(attribute_at(0, 1), 0x07);
  EXPECT_EQ(attribute_at(0, 2), 0x0E);
  // The blanks to the end of the row take the attribute current at the end of the text.
  EXPECT_EQ(attribute_at(0, 79), 0x0E);
  EXPECT_EQ(character_at(0, 79), ' ');
}

TEST_F(WritersTest, TextIsCutAtTheEndOfItsRowAndNeverWrapsOrLeavesTheScreen) {
  paint_background();
  // Columns 75 to 79 leave room for five of the ten characters.
  write_text(4, 75, 0x70, "0123456789");
  EXPECT_EQ(row_text(4).substr(75), "01234");
  EXPECT_EQ(character_at(5, 0), 'a' + 5);  // the next row is untouched
  write_text(25, 0, 0x70, "x");            // below the screen
  write_text(-1, 0, 0x70, "x");
  put_char(0, -1, 0x70, 'x');
  write_clear(24, 78, 0x70, "xyz");
  EXPECT_EQ(row_text(24).substr(78), "xy");
}

TEST_F(WritersTest, CountedWritesNulBytesAndFullLinePadsToTheScreenWidth) {
  paint_background();
  // The string is built with its length, because a plain literal would end at the NUL and lose
  // "cd".
  write_counted(2, 0, 0x07, std::string("ab\0cd", 5), 5);
  EXPECT_EQ(row_text(2).substr(0, 5), std::string("ab\0cd", 5));
  write_counted(3, 0, 0x07, "ab", 4);  // a short text is padded with NUL bytes
  // Column 4 still has the background letter, 3 + 4 = 7 places after 'a': the count of 4 limits
  // the padding too.
  EXPECT_EQ(row_text(3).substr(0, 5), std::string("ab\0\0", 4) + static_cast<char>('a' + 7));
  // The count of 5 takes "hello" alone, and the remaining 80 - 10 - 5 = 65 columns become blanks.
  write_full_line(6, 10, 0x4E, "hello world", 5);
  EXPECT_EQ(row_text(6).substr(10), "hello" + std::string(65, ' '));
  EXPECT_EQ(attribute_at(6, 79), 0x4E);
  EXPECT_EQ(character_at(6, 9), 'a' + 15);
}

TEST_F(WritersTest, WriteTextStopsAtNulAndWriteClearBlanksTheRestOfTheRow) {
  paint_background();
  write_text(1, 0, 0x07, std::string("ab\0cd", 5));
  // Column 2 keeps its background letter, so the NUL ends the text and is not written itself.
  EXPECT_EQ(row_text(1).substr(0, 3), std::string("ab") + static_cast<char>('a' + 3));
  write_clear(7, 3, 0x30, "xy");
  EXPECT_EQ(row_text(7).substr(3), "xy" + std::string(75, ' '));
  EXPECT_EQ(attribute_at(7, 50), 0x30);
  EXPECT_EQ(character_at(7, 2), 'a' + 9);
}

TEST_F(WritersTest, FormattedWritersCutAt199Characters) {
  write_formatted(0, 0, 0x07, "%d-%s", 42, "x");
  EXPECT_EQ(row_text(0).substr(0, 4), "42-x");
  // At 80 columns the row would cut the text long before 199 characters, so this test needs a
  // wider screen.
  ScriptConsole wide(300, 3);
  set_active_console(&wide);
  // The screen is set up again after the console is switched, so that it takes the new width.
  reset_screen();
  screen_init();
  write_formatted(0, 0, 0x07, "%s", std::string(250, 'q').c_str());
  // Columns 0 to 198 hold the 199 characters that are kept.
  EXPECT_EQ(row_text(0).find_first_not_of('q'), 199u);
  write_formatted_highlighted(1, 0, 0x07, 0x0E, '~', "~%s~ %d", "F1", 7);
  EXPECT_EQ(row_text(1).substr(0, 4), "F1 7");
  EXPECT_EQ(attribute_at(1, 0), 0x0E);
  EXPECT_EQ(attribute_at(1, 3), 0x07);
  // The wide console is local to this test, so the fixture's console must be active again before
  // it is destroyed.
  set_active_console(&console());
}

TEST_F(WritersTest, FillRectCoversItsBoundsAndClearScreenUsesTheAttribute) {
  clear_screen(0x17);
  EXPECT_EQ(screen_cell(0, 0), 0x1720);
  EXPECT_EQ(screen_cell(24, 79), 0x1720);
  // Both corners belong to the rectangle: rows 2 to 4 and columns 3 to 6. The blanks at row 5 and
  // at column 7 show that it ends there.
  fill_rect(2, 3, 4, 6, 0x70, 0xB1);
  EXPECT_EQ(screen_cell(2, 3), 0x70B1);
  EXPECT_EQ(screen_cell(4, 6), 0x70B1);
  EXPECT_EQ(screen_cell(5, 6), 0x1720);
  EXPECT_EQ(screen_cell(4, 7), 0x1720);
  clear_screen();
  EXPECT_EQ(screen_cell(3, 4), 0x0720);
}

}  // namespace
}  // namespace ketlo::testing
