// What the configuration readers draw on the start-up screen while they read: a check mark
// when a file is done, the name of the file, and a spinner while a long file is read.
//
// The start-up screen implements this over the real screen; the readers take a null pointer
// when nothing is to be drawn (tests, tools).
#pragma once
#include <cstdint>
#include <string>

namespace ketlo {

class StartupChecklist {
 public:
  virtual ~StartupChecklist() = default;
  // Writes text at a screen position (row and column from 0) in a text-mode attribute.
  virtual void write(int row, int column, uint8_t attribute, const std::string& text) = 0;
  // Draws the next character of the spinner at a position.
  virtual void spin(int row, int column, uint8_t attribute) = 0;
};

// The check mark and its attribute.
inline constexpr char kCheckMark = '\xFB';
inline constexpr uint8_t kCheckMarkAttribute = 0x09;

// Rows of the check list.
inline constexpr int kChecklistConfigRow = 10;
inline constexpr int kChecklistKeyFileRow = 12;
inline constexpr int kChecklistTosserRow = 14;
inline constexpr int kChecklistAreasBbsRow = 16;
inline constexpr int kChecklistIncludeRow = 18;
inline constexpr int kChecklistMarkColumn = 7;

}  // namespace ketlo
