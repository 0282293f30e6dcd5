/*
 * Opens, writes to and closes windows on the test screen and checks frame characters, colours and
 * what is left behind. A window's four bounds name its frame cells, so its inside begins one row
 * and one column further in. With save set, opening keeps the cells below and closing puts them
 * back; without it the drawing stays. Overlapping saved windows must therefore be closed newest
 * first, and the stack of whole-screen copies works in the same newest-first order.
 * paint_background and background_intact form a pair: the first fills the screen with a pattern
 * and the second tells whether it is unchanged.
 */
#include "ui/window.h"

#include <gtest/gtest.h>

#include "screen_test_util.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/screen_stack.h"
#include "ui/writers.h"

namespace ketlo::testing {
namespace {

class WindowTest : public ScreenTest {};

TEST_F(WindowTest, SingleFrameIsDrawnWithTheBoxCharactersAndTheInsideFilled) {
  Window w{
      .top = 2, .left = 10, .bottom = 6, .right = 20, .frame_colour = 0x0B, .text_colour = 0x1E};
  window_open(w);
  EXPECT_EQ(character_at(2, 10), 0xDA);
  EXPECT_EQ(character_at(2, 20), 0xBF);
  EXPECT_EQ(character_at(6, 10), 0xC0);
  EXPECT_EQ(character_at(6, 20), 0xD9);
  EXPECT_EQ(character_at(2, 15), 0xC4);
  EXPECT_EQ(character_at(4, 10), 0xB3);
  EXPECT_EQ(character_at(4, 20), 0xB3);
  EXPECT_EQ(attribute_at(4, 20), 0x0B);
  // A cell holds the attribute in its high byte and the character in its low byte: 0x1E20 is a
  // blank in the text colour 0x1E. Cells (3, 11) and (5, 19) are opposite corners of the inside.
  EXPECT_EQ(screen_cell(3, 11), 0x1E20);
  EXPECT_EQ(screen_cell(5, 19), 0x1E20);
  // Positions in window_text count from the inside, so 0, 0 is screen row 3, column 11.
  window_text(w, 0, 0, "hi");
  EXPECT_EQ(screen_cell(3, 11), 0x1E00 | 'h');
}

TEST_F(WindowTest, DoubleFrameAndFillNoneLeavesTheInside) {
  paint_background();
  Window w{.top = 0,
           .left = 0,
           .bottom = 3,
           .right = 5,
           .frame_colour = 0x70,
           .text_colour = 0x07,
           .frame_type = kFrameDouble,
           .fill = kFillNone};
  window_open(w);
  EXPECT_EQ(character_at(0, 0), 0xC9);
  EXPECT_EQ(character_at(0, 5), 0xBB);
  EXPECT_EQ(character_at(3, 0), 0xC8);
  EXPECT_EQ(character_at(3, 5), 0xBC);
  EXPECT_EQ(character_at(0, 2), 0xCD);
  EXPECT_EQ(character_at(1, 0), 0xBA);
  // The painted letter here is 'a' plus row plus column, 1 + 1 = 2, with attribute 0x1F: the
  // window left this cell alone.
  EXPECT_EQ(screen_cell(1, 1), 0x1F00 | ('a' + 2));
}

TEST_F(WindowTest, SavedBackgroundComesBackOnCloseAndUnsavedDrawingStays) {
  paint_background();
  Window saved{.top = 5,
               .left = 5,
               .bottom = 10,
               .right = 30,
               .frame_colour = 0x70,
               .text_colour = 0x70,
               .save = true};
  window_open(saved);
  EXPECT_FALSE(background_intact());
  window_close(saved);
  EXPECT_TRUE(background_intact());

  Window kept{
      .top = 5, .left = 5, .bottom = 10, .right = 30, .frame_colour = 0x70, .text_colour = 0x70};
  window_open(kept);
  window_close(kept);
  EXPECT_EQ(character_at(5, 5), 0xDA);
}

// Also over a resize: without a screen in front that draws itself the buffer keeps what fits,
// and the windows put their old backgrounds back before they are drawn again, so that closing
// them afterwards leaves no trace.
TEST_F(WindowTest, NestedSavedWindowsClosedInReverseOrderRestoreEverything) {
  for (const bool resized : {false, true}) {
    SCOPED_TRACE(resized ? "resized while open" : "same size");
    paint_background();
    Window outer{.top = 3,
                 .left = 3,
                 .bottom = 15,
                 .right = 40,
                 .frame_colour = 0x70,
                 .text_colour = 0x70,
                 .save = true};
    // The windows share rows 8 to 15 and columns 20 to 40, so the background saved for this one
    // contains part of the outer window. Closing the outer one first would let this one put that
    // part back on the screen afterwards.
    Window inner{.top = 8,
                 .left = 20,
                 .bottom = 20,
                 .right = 60,
                 .frame_colour = 0x4F,
                 .text_colour = 0x4F,
                 .frame_type = kFrameDouble,
                 .fill = '.',
                 .save = true};
    window_open(outer);
    window_open(inner);
    window_text(inner, 0, 0, "kept");
    if (resized) {
      // The resize takes effect while get_key waits; the 'x' behind it gives that call a key to
      // return with. At 70 columns both windows still fit, as the inner one ends at column 60.
      console().add_resize(70, 25);
      console().add_key('x');
      get_key(false, 0);
      // Stops here if the width did not change, since the checks below would then only repeat the
      // first round.
      ASSERT_EQ(screen_cols(), 70);
    }
    EXPECT_EQ(character_at(8, 20), 0xC9);  // drawn again after a resize, with its text
    EXPECT_EQ(character_at(9, 21), 'k');
    window_close(inner);
    window_close(outer);
    EXPECT_TRUE(background_intact());
  }
}

TEST_F(WindowTest, TitlesSitInBracketsAtTheLeftRightOrCentre) {
  Window w{
      .top = 0, .left = 10, .bottom = 4, .right = 50, .frame_colour = 0x70, .text_colour = 0x07};
  window_open(w);
  // " Tags " takes six columns, 12 to 17, which puts the closing bracket at 18. The highlight
  // covers just the 'T' at column 13; the rest has the frame colour.
  window_title(w, kTitleLeft, " ~T~ags ", 0x7E);
  // Position 0: bracket at left + 1, then the text without the tildes.
  EXPECT_EQ(character_at(0, 11), 0xB4);
  EXPECT_EQ(row_text(0).substr(12, 6), " Tags ");
  EXPECT_EQ(character_at(0, 18), 0xC3);
  EXPECT_EQ(attribute_at(0, 13), 0x7E);
  EXPECT_EQ(attribute_at(0, 14), 0x70);

  Window d{.top = 10,
           .left = 10,
           .bottom = 14,
           .right = 50,
           .frame_colour = 0x70,
           .text_colour = 0x07,
           .frame_type = kFrameDouble};
  window_open(d);
  // 50 - 4 - 2 = 44 for the opening bracket, the text at 45 to 48 and the closing bracket at 49,
  // next to the corner. A double frame has its own bracket characters.
  window_title(d, kTitleRight, "abcd", 0);  // right-aligned: column right - length - 2
  EXPECT_EQ(character_at(10, 44), 0xB9);
  EXPECT_EQ(row_text(10).substr(45, 4), "abcd");
  EXPECT_EQ(character_at(10, 49), 0xCC);
  EXPECT_EQ(attribute_at(10, 45), 0x70);  // highlight 0 means the frame colour

  Window c{
      .top = 16, .left = 10, .bottom = 20, .right = 50, .frame_colour = 0x70, .text_colour = 0x07};
  window_open(c);
  // 10 + (50 - 10 - 4) / 2 = 28 is the column of the bracket; the text starts at 29.
  window_title(c, kTitleCentre, "abcd", 0);  // centred: left + (right - left - length) / 2
  EXPECT_EQ(character_at(16, 28), 0xB4);
  EXPECT_EQ(row_text(16).substr(29, 4), "abcd");
}

TEST_F(WindowTest, ScreenStackRestoresTheNewestCopyAndIgnoresAnEmptyPop) {
  paint_background();
  screen_pop();  // empty: nothing happens
  EXPECT_TRUE(background_intact());
  screen_push();
  clear_screen(0x07);
  screen_push();
  write_text(0, 0, 0x07, "second");
  EXPECT_EQ(screen_stack_depth(), 2);
  // Brings back the copy taken after clearing, so the 's' of "second" gives way to a blank; the
  // painted background needs the second pop.
  screen_pop();
  EXPECT_EQ(screen_cell(0, 0), 0x0720);
  screen_pop();
  EXPECT_TRUE(background_intact());
  EXPECT_EQ(screen_stack_depth(), 0);
}

}  // namespace
}  // namespace ketlo::testing
