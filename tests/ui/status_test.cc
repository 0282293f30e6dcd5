#include "ui/status.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/clock.h"
#include "screen_test_util.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/screen_stack.h"
#include "ui/ui_settings.h"
#include "ui/window.h"
#include "ui/writers.h"

namespace ketlo::testing {
namespace {

class StatusTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    clear_screen(0x07);  // a screen with a free bottom row
  }
  static std::string clock_text() { return row_text(24).substr(72); }
};

TEST_F(StatusTest, StatusLineIsHighlightedAndClearedOnTheBottomRow) {
  colours()[colour_status] = 0x30;
  colours()[colour_status_hot] = 0x3E;
  write_text(24, 0, 0x07, std::string(80, 'z'));
  status_line(" ~F1~ Help");
  EXPECT_EQ(row_text(24), " F1 Help" + std::string(72, ' '));
  EXPECT_EQ(attribute_at(24, 0), 0x30);
  EXPECT_EQ(attribute_at(24, 1), 0x3E);
  EXPECT_EQ(attribute_at(24, 3), 0x30);
  EXPECT_EQ(attribute_at(24, 79), 0x30);
}

// At 80 columns the clock takes the last 8 cells: a longer hint is cut before it with an
// ellipsis, the hot keys' highlight closed; with the clock off the whole row is the hint's.
TEST_F(StatusTest, AHintTooLongForTheRoomLeftOfTheClockEndsInAnEllipsis) {
  colours()[colour_status] = 0x30;
  colours()[colour_status_hot] = 0x3E;
  const std::string hint = " ~Enter~ read, ~Space~ tag, ~TAB~ for a mark of the area, " +
                           std::string(19, 'x') + " ~Esc~ back";
  status_line(hint);
  show_clock(true);
  const std::string shown = row_text(24);
  EXPECT_EQ(shown.substr(69, 3), "...") << shown;
  EXPECT_EQ(shown.substr(0, 20), " Enter read, Space t");
  EXPECT_EQ(static_cast<unsigned char>(shown[72]), 0xB3) << "the clock is there, whole";
  EXPECT_EQ(attribute_at(24, 70), 0x30);

  status_line(" ~Tab~");  // a short hint is not touched
  EXPECT_EQ(row_text(24).substr(0, 5), " Tab ");
  EXPECT_EQ(attribute_at(24, 2), 0x3E);

  ui_settings().clock = false;
  status_line(hint);
  EXPECT_EQ(row_text(24).substr(52), std::string(19, 'x') + " Esc back");
}

TEST_F(StatusTest, SpinnerCyclesThroughItsFourCharacters) {
  std::string seen;
  for (int i = 0; i < 5; ++i) {
    spinner(0, 0, 0x07);
    seen += static_cast<char>(character_at(0, 0));
  }
  EXPECT_EQ(seen, "|/-\\|");
}

TEST_F(StatusTest, ForcedClockShowsTheTimeAndAnUnforcedOneWaitsTenSeconds) {
  // Read the time around the drawing, so that a minute turning over cannot fail the test.
  LocalTime before = local_now();
  show_clock(true);
  LocalTime after = local_now();
  auto format = [](const LocalTime& t) {
    char text[16];
    std::snprintf(text, sizeof text, "\xB3 %02d:%02d ", t.hour, t.minute);
    return std::string(text);
  };
  std::string shown = clock_text();
  EXPECT_TRUE(shown == format(before) || shown == format(after)) << shown;
  EXPECT_EQ(attribute_at(24, 72), colour(colour_status));

  write_text(24, 72, 0x07, "--------");
  show_clock(false);
  EXPECT_EQ(clock_text(), "--------");
}

TEST_F(StatusTest, ClockDrawsNothingWhenSwitchedOffOrWhenTheOptionIsOff) {
  clock_off();
  show_clock(true);
  EXPECT_EQ(clock_text(), std::string(8, ' '));
  clock_on();  // draws at once
  EXPECT_EQ(character_at(24, 72), 0xB3);

  write_text(24, 72, 0x07, "--------");
  ui_settings().clock = false;
  show_clock(true);
  clock_on();
  EXPECT_EQ(clock_text(), "--------");
}

// The info screen's frame reaches the bottom-right corner: the clock waits for it to close.
TEST_F(StatusTest, ClockNeverCoversAWindowAndComesBackWhenItCloses) {
  Window info{.top = 0, .left = 7, .bottom = 24, .right = 73, .save = true};
  window_open(info);
  show_clock(true);
  EXPECT_EQ(character_at(24, 73), 0xD9);
  EXPECT_EQ(row_text(24).substr(74), std::string(6, ' '));
  window_close(info);
  show_clock(false);  // due at once, without waiting ten seconds
  EXPECT_EQ(character_at(24, 72), 0xB3);

  // A frame left on the screen (the area list's, when it fills the screen) keeps the cells
  // until the bottom row is drawn afresh.
  Window list{.top = 1, .left = 0, .bottom = 24, .right = 79, .fill = kFillNone};
  window_open(list);
  window_close(list);
  show_clock(true);
  EXPECT_EQ(row_text(24).substr(72), std::string(7, '\xC4') + "\xD9");
  status_line(" ~F1~ Help");
  show_clock(false);
  EXPECT_EQ(character_at(24, 72), 0xB3);

  // A window elsewhere leaves the clock alone.
  Window box{.top = 11, .left = 20, .bottom = 15, .right = 60, .save = true};
  window_open(box);
  EXPECT_TRUE(clock_cells_free());
  window_close(box);
}

TEST_F(StatusTest, AScreenCopyPutsBackTheClockStateWithTheCells) {
  screen_push();
  Window frame{.top = 0, .left = 0, .bottom = 24, .right = 79};
  window_open(frame);
  EXPECT_FALSE(clock_cells_free());
  screen_pop();
  EXPECT_TRUE(clock_cells_free());
}

// The clock shows as soon as the program waits for a key, not after the first idle rounds.
TEST_F(StatusTest, WaitingForAKeyDrawsTheClockAtOnce) {
  console().add_key('x');
  EXPECT_EQ(get_key(false, 0), 'x');
  ASSERT_EQ(console().at_key().size(), 1u);
  EXPECT_EQ(console().at_key()[0].character(24, 72), 0xB3);
}

}  // namespace
}  // namespace ketlo::testing
