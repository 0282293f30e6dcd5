#include "ui/window.h"

#include <string>

#include "ui/screen.h"
#include "ui/writers.h"

namespace ketlo {
namespace {

// Frame characters: top-left, top-right, bottom-left, bottom-right, horizontal, vertical,
// then the title brackets (before, after).
struct Frame {
  uint8_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
  uint8_t title_open, title_close;
};
constexpr Frame kSingle = {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3, 0xB4, 0xC3};
constexpr Frame kDouble = {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA, 0xB9, 0xCC};

const Frame& frame_of(const Window& w) {
  return w.frame_type == kFrameDouble ? kDouble : kSingle;
}

void border_row(int row, int left, int right, uint8_t attribute, uint8_t first, uint8_t line,
                uint8_t last) {
  put_char(row, left, attribute, first);
  for (int c = left + 1; c < right; ++c) put_char(row, c, attribute, line);
  put_char(row, right, attribute, last);
}

}  // namespace

void window_open(Window& w) {
  if (w.save) {
    w.saved.clear();
    for (int r = w.top; r <= w.bottom; ++r) {
      for (int c = w.left; c <= w.right; ++c) w.saved.push_back(screen_cell(r, c));
    }
  }
  const Frame& f = frame_of(w);
  uint8_t attribute = static_cast<uint8_t>(w.frame_colour);
  border_row(w.top, w.left, w.right, attribute, f.top_left, f.horizontal, f.top_right);
  for (int r = w.top + 1; r < w.bottom; ++r) {
    put_char(r, w.left, attribute, f.vertical);
    put_char(r, w.right, attribute, f.vertical);
  }
  border_row(w.bottom, w.left, w.right, attribute, f.bottom_left, f.horizontal, f.bottom_right);
  if (w.fill != kFillNone) {
    fill_rect(w.top + 1, w.left + 1, w.bottom - 1, w.right - 1, static_cast<uint8_t>(w.text_colour),
              w.fill);
  }
}

void window_close(Window& w) {
  if (w.save && !w.saved.empty()) {
    size_t i = 0;
    for (int r = w.top; r <= w.bottom; ++r) {
      for (int c = w.left; c <= w.right; ++c, ++i) {
        uint16_t cell = w.saved[i];
        put_char(r, c, static_cast<uint8_t>(cell >> 8), static_cast<uint8_t>(cell & 0xFF));
      }
    }
  }
  w.saved.clear();
}

void window_title(const Window& w, TitlePlace place, std::string_view text, int highlight) {
  int length = display_length(text);
  int column = place == kTitleLeft    ? w.left + 1
               : place == kTitleRight ? w.right - length - 2
                                      : w.left + (w.right - w.left - length) / 2;
  const Frame& f = frame_of(w);
  std::string title;
  title += static_cast<char>(f.title_open);
  title.append(text);
  title += static_cast<char>(f.title_close);
  uint8_t frame = static_cast<uint8_t>(w.frame_colour);
  write_highlighted(w.top, column, frame, highlight ? static_cast<uint8_t>(highlight) : frame,
                    title);
}

void window_text(const Window& w, int row, int column, std::string_view text) {
  write_text(w.top + row + 1, w.left + column + 1, static_cast<uint8_t>(w.text_colour), text);
}

}  // namespace ketlo
