// The save menu.
#include "writer/save_menu.h"

#include <array>
#include <string>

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

const char* entry_text(int i, int from_editor) {
  static const char* const kTexts[kEntries] = {" Save message    ", " Sign message    ",
                                               " Encrypt message ", " Run spellcheck  ", nullptr};
  if (i == kEntries - 1) return from_editor ? " Quit this menu  " : " Abort message   ";
  return kTexts[i];
}

// The menu in the middle of the screen, for the size of now (also after a resize).
void place_menu(Window& w) {
  int rows = screen_rows() / 2;
  int cols = screen_cols() / 2;
  w.top = rows - 4;
  w.left = cols - 11;
  w.bottom = rows + 2;
  w.right = cols + 8;
}

// The entries and ticks as window texts (a resize draws them again), the bar over the current
// entry.
void draw_entries(const Window& w, const MessageRecord& record, int current, int from_editor) {
  for (int i = 0; i < kEntries; ++i) {
    bool ticked = kEntryFlag[i] != 0 && (record.state & kEntryFlag[i]);
    window_text(w, i, 0, ticked ? std::string(1, static_cast<char>(kTick)) : std::string(" "));
    window_text(w, i, 1, entry_text(i, from_editor));
  }
  write_text(screen_rows() / 2 - 3 + current, screen_cols() / 2 - 9, colour(colour_list_bar),
             entry_text(current, from_editor));
}

}  // namespace

int save_menu(MessageRecord& record, int from_editor) {
  Window w{.frame_colour = colour(colour_list_frame),
           .text_colour = colour(colour_list_text),
           .save = true,
           .place = place_menu};
  window_open(w);
  int current = 0;
  int result = 1;
  while (result == 1) {
    draw_entries(w, record, current, from_editor);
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
