// The files box.
#include "reader/files_box.h"

#include <algorithm>
#include <string>

#include "platform/file.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/window.h"
#include "ui/writers.h"

namespace ketlo {

namespace {

constexpr int kLeft = 8;
constexpr int kRight = 70;
constexpr int kBreak = 46;  // the column between the two lists

// Only ever lengthens: a text already longer than width comes back uncut.
std::string padded(std::string text, size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

// Adds the divider and the heading rows to a window that is already open, so it must run after
// window_open. The headings take the two rows below the top edge and a rule the third, which
// leaves top + 4 to bottom - 1 for the entries.
void draw_frame_additions(int top, int bottom) {
  const uint8_t frame = colour(colour_form_frame);
  const uint8_t text = colour(colour_form_text);
  put_char(top, kBreak, frame, 0xD1);
  // The toggles do not take room, so each part is padded by its shown width.
  const std::string titles = "\xB3" + padded(" ~Attached files:~", kBreak - kLeft - 1 + 2) +
                             "\xB3" + padded(" ~Requested files:~", kRight - kBreak - 1 + 2) +
                             "\xB3";
  write_highlighted(top + 1, kLeft, text, colour(colour_form_hot), titles);
  const std::string columns = "\xB3" + std::string(kBreak - kLeft - 1, ' ') + "\xB3" +
                              padded(" ~Filename     Password~ ", kRight - kBreak - 1 + 2) + "\xB3";
  write_highlighted(top + 2, kLeft, text, colour(colour_form_hot), columns);
  put_char(top + 3, kLeft, frame, 0xC3);
  fill_rect(top + 3, kLeft + 1, top + 3, kRight - 1, frame, 0xC4);
  put_char(top + 3, kBreak, frame, 0xC5);
  put_char(top + 3, kRight, frame, 0xB4);
  for (int row = top + 4; row < bottom; ++row) put_char(row, kBreak, frame, 0xB3);
  put_char(bottom, kBreak, frame, 0xCF);
}

}  // namespace

void files_box(const MessageRecord& message) {
  const StringList& attached = message.header.attach_list;
  const StringList& requested = message.header.request_list;
  if (attached.empty() && requested.empty()) return;
  // The longer list sets the height, limited so that frame and headings still fit; entries beyond
  // n are not shown.
  const int n =
      std::min(static_cast<int>(std::max(attached.size(), requested.size())), screen_rows() - 6);
  // With 25 rows and three entries, a is 12 - 1 = 11: the window spans rows 9 to 16 and the
  // entries stand on rows 13 to 15.
  const int a = screen_rows() / 2 - n / 2;
  Window window{.top = a - 2,
                .left = kLeft,
                .bottom = a + n + 2,
                .right = kRight,
                .frame_colour = colour(colour_form_frame),
                .text_colour = colour(colour_form_text),
                .save = true};
  window_open(window);
  draw_frame_additions(a - 2, a + n + 2);
  const uint8_t text = colour(colour_form_text);
  for (int i = 0; i < n; ++i) {
    if (static_cast<size_t>(i) < attached.size()) {
      const int64_t size = file_size(attached[i].text);
      // Sizes are rounded down, so 1536 bytes show as 1 kB; a size of zero or below shows as 0.
      // The text is 35 columns wide and ends at column 44, short of the divider.
      write_formatted(a + 2 + i, 10, text, "%-27.27s %4lu kB", attached[i].text.c_str(),
                      static_cast<unsigned long>(size > 0 ? size / 1024 : 0));
    }
    if (static_cast<size_t>(i) < requested.size()) {
      const std::string password = requested[i].extra.value_or("");
      // Column 48 and the 12-character name put the password at column 61, under its heading.
      write_formatted(a + 2 + i, 48, text, "%-12.12s %-8.8s", requested[i].text.c_str(),
                      password.c_str());
    }
  }
  get_key(false, kContextNone);
  window_close(window);
}

}  // namespace ketlo
