/*
 * Gives a screen test a cell buffer on a scripted console and reads or fills it cell by cell. A
 * cell is 16 bits, attribute in the high byte and character in the low one. Tests paint a pattern,
 * run the code, then ask whether every cell still holds it.
 */
#include "screen_test_util.h"

#include "app/program_state.h"
#include "ui/screen.h"
#include "ui/writers.h"

namespace ketlo::testing {

void ScreenTest::SetUp() {
  reset_program_state();
  console_ = std::make_unique<ScriptConsole>(80, 25);
  set_active_console(console_.get());
  screen_init();
}

void ScreenTest::TearDown() {
  set_active_console(nullptr);
  reset_program_state();
}

std::string ScreenTest::row_text(int row) {
  std::string text;
  for (int c = 0; c < screen_cols(); ++c) text += static_cast<char>(character_at(row, c));
  return text;
}

uint8_t ScreenTest::attribute_at(int row, int column) {
  return static_cast<uint8_t>(screen_cell(row, column) >> 8);
}

uint8_t ScreenTest::character_at(int row, int column) {
  return static_cast<uint8_t>(screen_cell(row, column) & 0xFF);
}

void ScreenTest::paint_background() {
  for (int r = 0; r < screen_rows(); ++r) {
    for (int c = 0; c < screen_cols(); ++c)
      put_char(r, c, 0x1F, static_cast<uint8_t>('a' + (r + c) % 26));
  }
}

bool ScreenTest::background_intact() {
  for (int r = 0; r < screen_rows(); ++r) {
    for (int c = 0; c < screen_cols(); ++c) {
      // Row 1, column 27 gives 28 % 26 = 2, so 'c' in 0x1F.
      if (screen_cell(r, c) != (0x1F00 | ('a' + (r + c) % 26))) return false;
    }
  }
  return true;
}

}  // namespace ketlo::testing
