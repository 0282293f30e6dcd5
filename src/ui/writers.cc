/*
 * Turns text into character-and-attribute cells in the screen buffer. The writers here all end in
 * put_char, which checks the bounds, so the loops above it can run past an edge without harm.
 * Plain and highlighted texts stop at the first NUL, while counted ones write NULs as cells. The
 * formatted writers build their text in a local buffer first and then pass it to the counted or
 * the highlighted writer.
 */
#include "ui/writers.h"

#include <cstdarg>
#include <cstdio>

#include "ui/screen.h"
#include "ui/status.h"

namespace ketlo {
namespace {

// Includes the closing NUL, so at most 199 characters are written.
constexpr size_t kFormatBuffer = 200;

bool on_screen(int row, int column) {
  return row >= 0 && row < screen_rows() && column >= 0 && column < screen_cols();
}

// Writes the characters from `column` on, dropping what falls outside the row; returns the
// column after the last character.
int put_run(int row, int column, uint8_t attribute, std::string_view text) {
  // The column counts on past the edge: 90 characters from column 0 on an 80-column screen return
  // 90, and blanks_to_end then has nothing to do.
  for (char c : text) {
    put_char(row, column++, attribute, static_cast<uint8_t>(c));
  }
  return column;
}

void blanks_to_end(int row, int column, uint8_t attribute) {
  for (int c = column < 0 ? 0 : column; c < screen_cols(); ++c) put_char(row, c, attribute, ' ');
}

std::string_view up_to_nul(std::string_view text) {
  size_t nul = text.find('\0');
  return nul == std::string_view::npos ? text : text.substr(0, nul);
}

// Returns the attribute current at the end.
uint8_t put_highlighted(int row, int column, uint8_t attribute, uint8_t highlight,
                        std::string_view text, char toggle, int* end_column) {
  // "~A~ll" at column 5 puts a highlighted A at 5 and a normal "ll" at 6 and 7; the end column is
  // 8, as toggles take no cell.
  bool high = false;
  for (char c : up_to_nul(text)) {
    if (c == toggle) {
      high = !high;
      continue;
    }
    put_char(row, column++, high ? highlight : attribute, static_cast<uint8_t>(c));
  }
  if (end_column) *end_column = column;
  return high ? highlight : attribute;
}

// Formats into the buffer, cutting what does not fit; returns the length written.
int format_into(char (&buffer)[kFormatBuffer], const char* format, va_list args) {
  // vsnprintf returns the length the whole result would have had, so 250 is brought down to the
  // 199 characters really in the buffer. An error gives an empty text.
  int n = std::vsnprintf(buffer, kFormatBuffer, format, args);
  if (n < 0) return 0;
  return n < static_cast<int>(kFormatBuffer) ? n : static_cast<int>(kFormatBuffer) - 1;
}

}  // namespace

void put_char(int row, int column, uint8_t attribute, uint8_t character) {
  // The rows lie one after another in the buffer, so without the column check a text too long for
  // its row would run on into the next.
  if (!on_screen(row, column)) return;
  screen_buffer()[static_cast<size_t>(row) * screen_cols() + column] =
      static_cast<uint16_t>(attribute << 8 | character);
}

void write_text(int row, int column, uint8_t attribute, std::string_view text) {
  put_run(row, column, attribute, up_to_nul(text));
}

void write_counted(int row, int column, uint8_t attribute, std::string_view text, int length) {
  for (int i = 0; i < length; ++i) {
    // The index is tested before the read, since a string_view need not have anything after its
    // end.
    char c = static_cast<size_t>(i) < text.size() ? text[i] : '\0';
    put_char(row, column + i, attribute, static_cast<uint8_t>(c));
  }
}

void write_clear(int row, int column, uint8_t attribute, std::string_view text) {
  blanks_to_end(row, put_run(row, column, attribute, up_to_nul(text)), attribute);
}

void write_full_line(int row, int column, uint8_t attribute, std::string_view text, int length) {
  write_counted(row, column, attribute, text, length);
  // `i` counts from the start column, not from column 0; what then passes the right edge is
  // dropped by put_char.
  for (int i = length; i < screen_cols(); ++i) put_char(row, column + i, attribute, ' ');
}

void write_highlighted(int row, int column, uint8_t attribute, uint8_t highlight,
                       std::string_view text, char toggle) {
  put_highlighted(row, column, attribute, highlight, text, toggle, nullptr);
}

void write_highlighted_clear(int row, int column, uint8_t attribute, uint8_t highlight,
                             std::string_view text, char toggle) {
  int end = column;
  uint8_t last = put_highlighted(row, column, attribute, highlight, text, toggle, &end);
  blanks_to_end(row, end, last);
}

void write_formatted(int row, int column, uint8_t attribute, const char* format, ...) {
  char buffer[kFormatBuffer];
  va_list args;
  va_start(args, format);
  int length = format_into(buffer, format, args);
  va_end(args);
  // Passing the length keeps a NUL made by "%c" as a cell; the highlighted version below stops at
  // it.
  write_counted(row, column, attribute, std::string_view(buffer, length), length);
}

void write_formatted_highlighted(int row, int column, uint8_t attribute, uint8_t highlight,
                                 char toggle, const char* format, ...) {
  char buffer[kFormatBuffer];
  va_list args;
  va_start(args, format);
  int length = format_into(buffer, format, args);
  va_end(args);
  write_highlighted(row, column, attribute, highlight, std::string_view(buffer, length), toggle);
}

void fill_rect(int top, int left, int bottom, int right, uint8_t attribute, uint8_t character) {
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) put_char(r, c, attribute, character);
  }
}

void clear_screen(uint8_t attribute) {
  fill_rect(0, 0, screen_rows() - 1, screen_cols() - 1, attribute, ' ');
  clock_row_drawn();
}

// "~A~ll areas" gives 9. Only the default toggle is left out, so a text with another toggle
// character is counted with its toggles.
int display_length(std::string_view text) {
  int n = 0;
  for (char c : up_to_nul(text)) n += c == kHighlightToggle ? 0 : 1;
  return n;
}

}  // namespace ketlo
