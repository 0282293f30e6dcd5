// The range dialog.
#include "reader/mark_range.h"

#include <cstdlib>
#include <string>

#include "reader/marks.h"
#include "ui/colours.h"
#include "ui/line_edit.h"
#include "ui/window.h"

namespace ketlo {

namespace {

// These are screen positions, while window_text counts from inside the frame: inner row 3 of a
// window whose top is 8 is screen row 8 + 1 + 3 = 12. Moving the window means moving the fields
// too.
constexpr int kFieldColumn = 40;
constexpr int kStartRow = 12;
constexpr int kEndRow = 13;
constexpr int kFieldWidth = 6;
constexpr const char* kDigits = "0123456789";

struct Range {
  uint32_t start = 0;
  uint32_t end = 0;
};

int edit_field(int row, std::string& text) {
  const uint8_t input = colour(colour_input);
  return line_edit(row, kFieldColumn, text, kFieldWidth, kFieldWidth, kDigits, input, input);
}

// An empty field gives 0, and kFieldWidth holds a number to six digits, so the cast to 32 bits
// loses nothing.
uint32_t number_in(const std::string& text) {
  return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
}

// The two fields: Enter in the first moves on and ESC ends; in the second Enter or ESC ends
// and Shift-Tab or Up goes back. The end is what the second field held when Enter left it.
Range ask_range(bool mark) {
  Window window{.top = 8,
                .left = 21,
                .bottom = 15,
                .right = 47,
                .frame_colour = colour(colour_box_frame),
                .text_colour = colour(colour_box_text),
                .frame_type = kFrameDouble,
                .save = true};
  window_open(window);
  window_text(window, 1, 2, mark ? "Tag:" : "Untag:");
  window_text(window, 3, 2, "Starting msg #");
  window_text(window, 4, 2, "Ending   msg #");
  std::string start;
  std::string end;
  bool on_end = false;
  for (;;) {
    if (!on_end) {
      const int result = edit_field(kStartRow, start);
      if (result == line_edit_escape) break;
      on_end = result == line_edit_enter;
      continue;
    }
    const int result = edit_field(kEndRow, end);
    if (result == line_edit_enter || result == line_edit_escape) break;
    // Both texts live outside the loop, so going back to the first field keeps what was typed.
    on_end = result != line_edit_shift_tab && result != line_edit_up;
  }
  window_close(window);
  return Range{number_in(start), number_in(end)};
}

// Unmarking leaves an area without a list as it is; only marking creates one.
void change(AreaRecord& area, uint32_t uid, bool mark) {
  if (mark)
    add_mark(area, uid);
  else if (area.marks)
    area.marks->remove(uid);
}

}  // namespace

void mark_range(AreaRecord& area, const UidList& list, const std::vector<uint32_t>& numbers,
                bool mark) {
  const Range range = ask_range(mark);
  if (range.end == 0) return;
  // The bounds need not be numbers in the list: with 10, 20 and 30 listed, 15 to 30 takes 20 and
  // 30. An empty start counts as 0; a start above the end takes nothing.
  for (size_t i = 0; i < list.size() && i < numbers.size(); ++i)
    if (numbers[i] >= range.start && numbers[i] <= range.end) change(area, list[i], mark);
}

}  // namespace ketlo
