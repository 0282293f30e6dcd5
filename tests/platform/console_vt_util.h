// A small terminal emulator for the console tests: it understands exactly the sequences the
// screen renderer may send (cursor moves, SGR colours, the scroll region, LF, RI, cursor
// visibility and shape) and keeps the cells as code-page bytes and PC attributes, so that a
// test can check that what the renderer sent produces the frame it was given.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/codepage.h"

namespace ketlo::testing {

class MiniTerminal {
 public:
  MiniTerminal(int columns, int rows, CodePageId page = CodePageId::cp437);

  // Interprets the bytes; an unknown sequence makes ok() false.
  void feed(const std::string& bytes);

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  uint16_t cell(int row, int column) const { return cells_[row * columns_ + column]; }
  const std::vector<uint16_t>& cells() const { return cells_; }
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  bool cursor_visible() const { return cursor_visible_; }

 private:
  void csi(const std::string& params, char final);
  void sgr(const std::string& params);
  void line_feed();
  void reverse_index();
  void scroll(int top, int bottom, int lines);
  void put(char32_t character);
  void fail(const std::string& what);

  int columns_;
  int rows_;
  CodePageId page_;
  std::vector<uint16_t> cells_;
  int row_ = 0;
  int column_ = 0;
  int top_ = 0;
  int bottom_;
  uint8_t attribute_ = 0x07;
  int fg_ = 7;  // 0-15
  int bg_ = 0;  // 0-15 (8-15 the bright backgrounds)
  bool bold_ = false;
  bool blink_ = false;
  bool cursor_visible_ = true;
  bool ok_ = true;
  std::string error_;
};

}  // namespace ketlo::testing
