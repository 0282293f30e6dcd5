// A fresh 80x25 screen on a ScriptConsole for each screen test, with every piece of UI state
// back at its defaults.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/script_console.h"

namespace ketlo::testing {

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  ScriptConsole& console() { return *console_; }

  // The characters of a row of the cell buffer, and one cell's attribute.
  static std::string row_text(int row);
  static uint8_t attribute_at(int row, int column);
  static uint8_t character_at(int row, int column);

  // Fills the screen with a recognisable background: row r, column c holds 'a' + (r + c) % 26
  // in attribute 0x1F.
  static void paint_background();
  static bool background_intact();

 private:
  std::unique_ptr<ScriptConsole> console_;
};

}  // namespace ketlo::testing
