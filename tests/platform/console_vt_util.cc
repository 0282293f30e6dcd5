/*
 * Turns the bytes a renderer sends back into a grid of cells, so that tests can compare the result
 * with the frame they drew. feed() splits its input into control sequences, line feeds and UTF-8
 * characters. csi() moves the cursor, sets the scroll region or passes colours to sgr(), whose
 * attribute put() and scroll() then store in the cells. Cursor, colours and region last from one
 * feed() to the next, but a sequence has to be whole within one call. Rows and columns count from
 * 0 here and from 1 in the sequences.
 */
#include "console_vt_util.h"

#include <algorithm>
#include <sstream>

namespace ketlo::testing {
namespace {

// ANSI colour order (red = 1, blue = 4) to PC order (blue = 1, red = 4).
constexpr int kPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The result has at least one element, so callers may read the first unasked: an empty string
// gives 0, and ";5" gives 0 and 5. Parsing starts at a field's first digit, which makes "?25"
// yield 25.
std::vector<int> numbers(const std::string& params) {
  std::vector<int> values;
  std::stringstream in(params);
  for (std::string part; std::getline(in, part, ';');) {
    size_t digits = part.find_first_of("0123456789");
    values.push_back(digits == std::string::npos ? 0 : std::stoi(part.substr(digits)));
  }
  if (values.empty()) values.push_back(0);
  return values;
}

}  // namespace

MiniTerminal::MiniTerminal(int columns, int rows, CodePageId page)
    : columns_(columns),
      rows_(rows),
      page_(page),
      cells_(columns * rows, 0x0720),
      bottom_(rows - 1) {}

// Keeps the first message only, since later errors may merely follow from it.
void MiniTerminal::fail(const std::string& what) {
  if (ok_) error_ = what;
  ok_ = false;
}

void MiniTerminal::feed(const std::string& bytes) {
  for (size_t i = 0; i < bytes.size();) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x1b) {
      if (i + 1 < bytes.size() && bytes[i + 1] == 'M') {
        reverse_index();
        i += 2;
        continue;
      }
      if (i + 1 >= bytes.size() || bytes[i + 1] != '[') return fail("bare ESC");
      size_t j = i + 2;
      // A space counts as part of the parameters, so a cursor shape such as "2 q" ends at its 'q'.
      while (j < bytes.size() && ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';' ||
                                  bytes[j] == '?' || bytes[j] == ' '))
        ++j;
      if (j >= bytes.size()) return fail("cut sequence");
      csi(bytes.substr(i + 2, j - i - 2), bytes[j]);
      i = j + 1;
      continue;
    }
    if (c == '\n') {
      line_feed();
      ++i;
      continue;
    }
    if (c < 0x20) return fail("control byte " + std::to_string(c));
    int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // The shifted mask strips the length bits of the lead byte. For C3 A9 the length is 2 and the
    // mask 0x1F, leaving 3; then 3 << 6 | 0x29 gives 0xE9.
    char32_t value = length == 1 ? c : c & (0x7F >> length);
    for (int k = 1; k < length; ++k)
      value = (value << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
    put(value);
    i += length;
  }
}

void MiniTerminal::csi(const std::string& params, char final) {
  std::vector<int> n = numbers(params);
  switch (final) {
    case 'H':
      row_ = (n[0] ? n[0] : 1) - 1;
      column_ = (n.size() > 1 && n[1] ? n[1] : 1) - 1;
      break;
    case 'G':
      column_ = (n[0] ? n[0] : 1) - 1;
      break;
    case 'm':
      sgr(params);
      break;
    case 'r':
      top_ = params.empty() ? 0 : n[0] - 1;
      bottom_ = params.empty() ? rows_ - 1 : n[1] - 1;
      row_ = column_ = 0;
      break;
    case 'h':
    case 'l':
      if (params == "?25")
        cursor_visible_ = final == 'h';
      else
        fail("mode " + params);
      break;
    case 'q':
      break;  // cursor shape
    default:
      fail(std::string("CSI ") + params + final);
  }
}

void MiniTerminal::sgr(const std::string& params) {
  for (int v : numbers(params)) {
    if (v == 0)
      fg_ = 7, bg_ = 0, bold_ = blink_ = false;
    else if (v == 1)
      bold_ = true;
    else if (v == 5)
      blink_ = true;
    else if (v >= 30 && v <= 37)
      fg_ = kPc[v - 30];
    else if (v >= 90 && v <= 97)
      fg_ = 8 | kPc[v - 90];
    else if (v >= 40 && v <= 47)
      bg_ = kPc[v - 40];
    else if (v >= 100 && v <= 107)
      bg_ = 8 | kPc[v - 100];
    else
      fail("SGR " + std::to_string(v));
  }
  // Built after the last parameter, because the parts combine: "1;31;44" gives red 4 with the bold
  // bit, 12, on blue 1, thus 0x1C. Bright backgrounds and blinking share the top bit.
  attribute_ = static_cast<uint8_t>(fg_ | (bold_ ? 8 : 0) | (bg_ & 7) << 4 |
                                    ((bg_ & 8) || blink_ ? 0x80 : 0));
}

void MiniTerminal::scroll(int top, int bottom, int lines) {
  // lines > 0: the region moves up; the uncovered rows get blanks of the current background.
  uint16_t blank = static_cast<uint16_t>((attribute_ & 0xF0) << 8 | 0x0720);
  for (int k = 0; k < (lines > 0 ? lines : -lines); ++k) {
    if (lines > 0) {
      // Copies from the top down, so each row is read before it is overwritten; the other
      // direction has to start at the bottom.
      for (int r = top; r < bottom; ++r)
        std::copy_n(&cells_[(r + 1) * columns_], columns_, &cells_[r * columns_]);
      std::fill_n(&cells_[bottom * columns_], columns_, blank);
    } else {
      for (int r = bottom; r > top; --r)
        std::copy_n(&cells_[(r - 1) * columns_], columns_, &cells_[r * columns_]);
      std::fill_n(&cells_[top * columns_], columns_, blank);
    }
  }
}

// Only the region's last row scrolls. Below the region the cursor stops at the last screen row
// without scrolling.
void MiniTerminal::line_feed() {
  if (row_ == bottom_)
    scroll(top_, bottom_, 1);
  else if (row_ < rows_ - 1)
    ++row_;
}

void MiniTerminal::reverse_index() {
  if (row_ == top_)
    scroll(top_, bottom_, -1);
  else if (row_ > 0)
    --row_;
}

void MiniTerminal::put(char32_t character) {
  int byte = -1;
  for (int b = 1; b < 256; ++b) {  // from 1: a blank is 0x20, never the NUL shown as one
    if (code_page_to_unicode(page_, static_cast<uint8_t>(b)) == character) {
      byte = b;
      break;
    }
  }
  if (byte < 0) return fail("character outside the code page");
  // Cursor moves are not range-checked in csi(); a bad position shows up here, at the first
  // character written to it.
  if (row_ >= rows_ || column_ >= columns_) return fail("write outside the screen");
  cells_[row_ * columns_ + column_] = static_cast<uint16_t>(attribute_ << 8 | byte);
  // No autowrap: the cursor stays in the last column.
  if (column_ < columns_ - 1) ++column_;
}

}  // namespace ketlo::testing
