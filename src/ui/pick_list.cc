/*
 * Shows a framed menu and returns the chosen index. pick_list counts and trims the entries, sizes
 * the window around them, then loops: clamp the ListView, draw it, read a key, move. The key cases
 * may push the position out of range, since ListView::clamp repairs it before the next drawing.
 * Both ways out close the window first.
 */
#include "ui/pick_list.h"

#include <algorithm>
#include <cctype>

#include "platform/key_codes.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/window.h"
#include "ui/writers.h"

namespace ketlo {
namespace {

constexpr uint8_t kFrameColour = 0x0B;
constexpr uint8_t kTextColour = 0x07;
constexpr uint8_t kBarColour = 0x71;
constexpr uint8_t kBarHot = 0x7E;
constexpr uint8_t kEntryHot = 0x0E;

struct ListView {
  int count;
  int visible;  // rows shown
  int current = 0;
  int first = 0;  // first visible index

  // Needs 1 <= visible <= count, which pick_list ensures, or the ranges given to std::clamp would
  // be reversed. The position is limited first, then the view follows it: with 10 entries, 4
  // visible and first = 0, moving to entry 9 gives first = 6.
  void clamp() {
    current = std::clamp(current, 0, count - 1);
    first = std::clamp(first, 0, count - visible);
    if (current >= first + visible) first = current - visible + 1;
    if (current < first) first = current;
  }
};

// The first entry with the key's character, in either case, between two tildes; -1 if none.
int hot_key_entry(const std::vector<std::string>& entries, int count, int key) {
  // Command codes and extended keys are no characters, and std::tolower is defined just for
  // unsigned char values and EOF.
  if (key <= 0 || key >= kKeyScanBase) return -1;
  auto lower = static_cast<char>(std::tolower(key)), upper = static_cast<char>(std::toupper(key));
  for (int i = 0; i < count; ++i) {
    const std::string& e = entries[i];
    // Written as k + 2 < size because size - 2 would wrap for entries shorter than two characters.
    // When entries share a hot key, the first one wins.
    for (size_t k = 0; k + 2 < e.size(); ++k) {
      if (e[k] == '~' && e[k + 2] == '~' && (e[k + 1] == lower || e[k + 1] == upper)) return i;
    }
  }
  return -1;
}

void draw(const std::vector<std::string>& entries, const std::vector<std::string>* help,
          const Window& w, int width, const ListView& view) {
  for (int i = 0; i < view.visible; ++i) {
    int index = view.first + i;
    bool current = index == view.current;
    uint8_t normal = current ? kBarColour : kTextColour;
    std::string text = entries[index];
    // Pad to the list width so that a shorter entry scrolled into a row hides the longer one.
    int pad = width - display_length(text);
    if (pad > 0) text.append(pad, ' ');
    write_highlighted(w.top + 1 + i, w.left + 1, normal, current ? kBarHot : kEntryHot, text);
  }
  // set_cursor takes column before row and counts from 1, while the writers count from 0; this is
  // the first text column of the bar's row.
  set_cursor(w.left + 2, w.top + 2 + (view.current - view.first));
  // The help list may be shorter than the entry list.
  if (help && static_cast<size_t>(view.current) < help->size()) {
    write_highlighted_clear(screen_rows() - 1, 0, kTextColour, kEntryHot, (*help)[view.current]);
  }
}

}  // namespace

int pick_list(std::vector<std::string>& entries, const std::vector<std::string>* help, int top,
              int left, int bottom_limit, int right_limit) {
  int count = 0;
  while (static_cast<size_t>(count) < entries.size() && !entries[count].empty()) ++count;
  if (count == 0) return -1;

  // Columns from left to right_limit, not counting the left frame column; the right frame takes
  // one more, so text gets at most room - 1.
  int room = right_limit - left;
  int width = 0;
  for (int i = 0; i < count; ++i) {
    if (display_length(entries[i]) >= room && room > 0) {
      entries[i].resize(std::min(entries[i].size(), static_cast<size_t>(room - 1)));
      width = std::max(width, room - 1);
    }
    width = std::max(width, display_length(entries[i]));
  }
  // The limit rows include both frame lines: top 5 and bottom_limit 12 leave 6 rows, so 10 entries
  // scroll and the frame ends at row 12. At least one row is shown even when the limits leave
  // none.
  ListView view{count, std::max(1, std::min(count, bottom_limit - top - 1))};
  // Fits the frame to the widest entry: left 10, right_limit 40 and width 12 give right 23, with
  // columns 11 to 22 inside.
  int right = width < room - 1 ? left + width + 1 : right_limit;
  Window w{.top = top,
           .left = left,
           .bottom = top + view.visible + 1,
           .right = right,
           .frame_colour = kFrameColour,
           .text_colour = kTextColour,
           .save = true};
  window_open(w);
  for (;;) {
    view.clamp();
    draw(entries, help, w, right - left - 1, view);
    int key = get_key(false, 0);
    switch (key) {
      case kKeyEnter:
        window_close(w);
        return view.current;
      case kKeyEsc:
        window_close(w);
        return -1;
      case kKeyHome:
        view.current = 0;
        view.first = 0;
        break;
      case kKeyUp:
        --view.current;
        break;
      case kKeyPgUp:
        // Moves just the bar; clamp scrolls if it left the view. With 4 rows, first = 4 and
        // current = 5 become 1 and 1.
        view.current -= view.visible;
        break;
      case kKeyEnd:
        view.current = count - 1;
        view.first = count - view.visible;
        break;
      case kKeyDown:
        ++view.current;
        break;
      case kKeyPgDn:
        view.current += view.visible;
        // Scrolls along with the bar so that it keeps its row where possible: with 10 entries and
        // 4 rows, first 0 and current 1 become 4 and 5.
        view.first += view.visible;
        break;
      default:
        if (int hit = hot_key_entry(entries, count, key); hit >= 0) view.current = hit;
        break;
    }
  }
}

}  // namespace ketlo
