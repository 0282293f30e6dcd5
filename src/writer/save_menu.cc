// The save menu.
#include "writer/save_menu.h"

#include <array>

#include "platform/key_codes.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/window.h"
#include "ui/writers.h"

namespace ketlo {
namespace {

constexpr int kEntries = 5;
constexpr uint8_t kTick = 251;
// The state flag each entry toggles (0: save and the last entry).
constexpr std::array<uint8_t, kEntries> kEntryFlag = {0, kStateSign, kStateEncrypt,
                                                      kStateSpellcheck, 0};

void draw_entries(const MessageRecord& record, int current, int from_editor) {
  const char* entries[kEntries] = {" Save message    ", " Sign message    ", " Encrypt message ",
                                   " Run spellcheck  ",
                                   from_editor ? " Quit this menu  " : " Abort message   "};
  int top = screen_rows() / 2 - 3;
  int left = screen_cols() / 2 - 9;
  for (int i = 0; i < kEntries; ++i) {
    write_text(top + i, left, colour(i == current ? colour_list_bar : colour_list_text),
               entries[i]);
    if (kEntryFlag[i] != 0)
      put_char(top + i, left - 1, colour(colour_list_text),
               (record.state & kEntryFlag[i]) ? kTick : ' ');
  }
}

}  // namespace

int save_menu(MessageRecord& record, int from_editor) {
  int rows = screen_rows() / 2;
  int cols = screen_cols() / 2;
  Window w{.top = rows - 4,
           .left = cols - 11,
           .bottom = rows + 2,
           .right = cols + 8,
           .frame_colour = colour(colour_list_frame),
           .text_colour = colour(colour_list_text),
           .save = true};
  window_open(w);
  int current = 0;
  int result = 1;
  while (result == 1) {
    draw_entries(record, current, from_editor);
    int key = get_key(true, kContextNone);
    if (key == kKeyEnter || key == kKeySpace) {
      if (current == 0) {
        result = 0;
      } else if (current == kEntries - 1) {
        result = -1;
      } else {
        record.state ^= kEntryFlag[current];
      }
    } else if (key == kKeyEsc) {
      if (from_editor) result = -1;
    } else if (key == kKeyHome) {
      current = 0;
    } else if (key == kKeyEnd) {
      current = kEntries - 1;
    } else if (key == kKeyUp) {
      if (current > 0) --current;
    } else if (key == kKeyDown) {
      if (current < kEntries - 1) ++current;
    }
  }
  window_close(w);
  return result;
}

}  // namespace ketlo
