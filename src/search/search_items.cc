// The item editor and the item options box of the search screen.
#include "search/search_items.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/key_codes.h"
#include "ui/boxes.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/line_edit.h"
#include "ui/pick_list.h"
#include "ui/screen.h"
#include "ui/status.h"
#include "ui/window.h"
#include "ui/writers.h"

namespace ketlo {
namespace {

// One row of the options box: the bit it toggles in places (is_place) or options; the rule
// between the two groups has no bit.
struct OptionRow {
  const char* text;
  const char* help;
  // Needed beside the bit because the two groups share values: kPlaceFrom and kItemWholeWord are
  // both 0x1.
  bool is_place;
  uint16_t bit;
};
constexpr OptionRow kOptionRows[] = {
    {"   Search body           ", " Look in the body of the message", true, kPlaceBody},
    {"   Search from: field    ", " Look in the from: field of the message header", true,
     kPlaceFrom},
    {"   Search to: field      ", " Look in the to: field of the message header.", true, kPlaceTo},
    {"   Search subject        ", " Look in the subject of the message header.", true,
     kPlaceSubject},
    {"   Search kludges        ", " Look in the control kludges of the message.", true,
     kPlaceKludges},
    {nullptr, nullptr, false, 0},
    {"   Whole words only      ",
     " Matched string must be a word (separated by a space or punctuation character).", false,
     kItemWholeWord},
    {"   Case sensitive search ",
     " The case (upper or lower case) of the search string is "
     "significant.",
     false, kItemCaseSensitive},
    {"   Should NOT be present ", " The search string must NOT be present in the message.", false,
     kItemNot},
};
// Counts the rule as a row: five places, the rule and three options. Both constants must follow
// kOptionRows, since drawing and keys index it directly.
constexpr int kOptionCount = 9;
constexpr int kRuleRow = 5;

// Tests the bits from 0x1 up to kPlaceKludges, so a place added above that one would not be
// counted; body and subject, 0xC, give 2.
int place_count(uint16_t places) {
  int count = 0;
  for (uint16_t bit = 1; bit <= kPlaceKludges; bit = static_cast<uint16_t>(bit << 1))
    if (places & bit) ++count;
  return count;
}

bool row_set(const SearchItem& item, const OptionRow& row) {
  return ((row.is_place ? item.places : item.options) & row.bit) != 0;
}

// NOT names one place only: turning NOT on over several places, or a second place on under
// NOT, is refused.
void toggle(SearchItem& item, const OptionRow& row) {
  const bool turning_on = !row_set(item, row);
  // The count is taken before the toggle: with From set under NOT, switching To on is refused at a
  // count of 1; with From and To set, switching NOT on is refused at 2. Switching off always
  // passes, so a place under NOT is changed by clearing the old one first.
  const bool breaks_not =
      turning_on && (row.is_place ? (item.options & kItemNot) && place_count(item.places) >= 1
                                  : row.bit == kItemNot && place_count(item.places) > 1);
  if (breaks_not) {
    message_box("Can't combine NOT with more than one place to search (From, To etc.)");
    return;
  }
  uint16_t& bits = row.is_place ? item.places : item.options;
  bits ^= row.bit;
}

void draw_options(const Window& box, const SearchItem& item, int chosen) {
  for (int i = 0; i < kOptionCount; ++i) {
    const int row = box.top + 1 + i;
    if (i == kRuleRow) {
      fill_rect(row, box.left + 1, row, box.right - 1, colour(colour_form_frame_alt), 0xC4);
      continue;
    }
    write_text(row, box.left + 1, colour(i == chosen ? colour_form_bar : colour_form_text),
               kOptionRows[i].text);
    // The mark lands on the second of the three leading blanks of the row text; rewriting the text
    // first is what clears the mark of a bit switched off.
    if (row_set(item, kOptionRows[i]))
      put_char(row, box.left + 2, colour(i == chosen ? colour_form_bar : colour_form_text), 251);
  }
  status_line(kOptionRows[chosen].help);
}

int step(int chosen, int by) {
  // Steps over the rule: Down from 4 goes to 6, Up from 6 to 4. A step past either end, such as 8
  // to 9, leaves the choice where it is.
  int next = chosen + by;
  if (next == kRuleRow) next += by;
  return next < 0 || next >= kOptionCount ? chosen : next;
}

// Where the items of the editor start, and the most that fit.
constexpr int kItemsRow = 2;

Window editor_window() {
  const int middle = screen_rows() / 2;
  return Window{.top = middle - 8,
                .left = 21,
                .bottom = middle + 6,
                .right = 57,
                .frame_colour = colour(colour_form_frame_alt),
                .text_colour = colour(colour_form_text),
                .save = true};
}

void draw_editor(const Window& box, const SearchLine& line, size_t chosen) {
  fill_rect(box.top + 1, box.left + 1, box.bottom - 1, box.right - 1, colour(colour_form_text),
            ' ');
  window_text(box, 0, 0, " String:                Options:");
  fill_rect(box.top + 2, box.left + 1, box.top + 2, box.right - 1, colour(colour_form_frame_alt),
            0xC4);
  for (size_t i = 0; i < line.size(); ++i) {
    char text[64];
    // Pads or cuts the text to 20 columns so the letters line up; the leading blank puts it at
    // left + 2, where edit_item opens its input field.
    std::snprintf(text, sizeof text, " %-20.20s   %s ", line[i].text.c_str(),
                  item_letters(line[i]).c_str());
    write_text(box.top + 1 + kItemsRow + static_cast<int>(i), box.left + 1,
               colour(i == chosen ? colour_form_bar : colour_form_text), text);
  }
  status_line(" ~ENTER~: edit item            ~INS~: add item            ~DEL~: delete item");
}

// Edits the chosen item's text and then its options; an item left empty is deleted.
void edit_item(const Window& box, SearchItem& item, size_t chosen) {
  status_line("Enter string to search for.");
  const int row = box.top + 1 + kItemsRow + static_cast<int>(chosen);
  int result;
  do {
    result = line_edit(row, box.left + 2, item.text, static_cast<int>(kItemTextMax),
                       static_cast<int>(kItemTextMax), "", colour(colour_form_value),
                       colour(colour_form_bar));
  } while (result != line_edit_enter && result != line_edit_escape);
  // Reached after Esc as well as Enter. The item is not erased here: the queued Del reaches the
  // loop of edit_search_line, which holds the line and still has this item chosen.
  if (item.text.empty()) {
    push_key(kKeyDel);
    return;
  }
  if (result == line_edit_enter) item_options_box(item);
}

}  // namespace

std::string item_letters(const SearchItem& item) {
  std::string letters = "----- ---";
  // The index in this table is also the column of the letter; column 5 stays blank and the options
  // take 6 to 8. Body with NOT gives "B---- --!".
  const std::pair<uint16_t, char> places[] = {{kPlaceBody, 'B'},
                                              {kPlaceFrom, 'F'},
                                              {kPlaceTo, 'T'},
                                              {kPlaceSubject, 'S'},
                                              {kPlaceKludges, 'K'}};
  for (size_t i = 0; i < 5; ++i)
    if (item.places & places[i].first) letters[i] = places[i].second;
  if (item.options & kItemWholeWord) letters[6] = 'W';
  if (item.options & kItemCaseSensitive) letters[7] = 'C';
  if (item.options & kItemNot) letters[8] = '!';
  return letters;
}

SearchItem new_search_item() {
  SearchItem item;
  // A place must be set from the start, as Esc in the text field can keep the item without the
  // options box checking for one.
  item.places = kPlaceBody;
  return item;
}

void item_options_box(SearchItem& item) {
  const int top = screen_rows() / 2 - 5;
  Window box{.top = top,
             .left = 27,
             .bottom = top + kOptionCount + 1,
             .right = 27 + 26,
             .frame_colour = colour(colour_form_frame),
             .text_colour = colour(colour_form_text),
             .save = true};
  window_open(box);
  int chosen = 0;
  // Toggles change the item at once, so Esc closes the box without undoing them.
  for (;;) {
    draw_options(box, item, chosen);
    const int key = get_key(true, kContextNone);
    if (key == kKeyEsc) {
      if (item.places) break;
      message_box("Please enter where to search for " + item.text + "!");
    }
    if (key == kKeyUp) chosen = step(chosen, -1);
    if (key == kKeyDown) chosen = step(chosen, 1);
    if (key == kKeyHome) chosen = 0;
    if (key == kKeyEnd) chosen = kOptionCount - 1;
    if (key == kKeyEnter || key == kKeySpace) toggle(item, kOptionRows[chosen]);
  }
  window_close(box);
}

void edit_search_line(SearchLine& line) {
  Window box = editor_window();
  window_open(box);
  size_t chosen = 0;
  // Deleting the last item ends the editor, and a line empty from the start reads no key.
  while (!line.empty()) {
    // Brings the choice back into range after a deletion at the end: with index 2 of 3 items
    // erased, 2 items remain and the choice becomes 1.
    chosen = std::min(chosen, line.size() - 1);
    draw_editor(box, line, chosen);
    const int key = get_key(true, kContextNone);
    if (key == kKeyEsc) break;
    if (key == kKeyCtrlEnter) {
      // Goes back into the key queue, as the key taken here would otherwise be lost to the caller.
      push_key(kKeyCtrlEnter);
      break;
    }
    move_menu_choice(key, chosen, line.size());
    if (key == kKeyEnter) edit_item(box, line[chosen], chosen);
    // At ten items Ins adds nothing. Otherwise the new item becomes the choice, and the queued
    // Enter opens it for editing on the next round, after it has been drawn.
    if (key == kKeyIns && line.size() < kLineItemsMax) {
      line.push_back(new_search_item());
      chosen = line.size() - 1;
      push_key(kKeyEnter);
    }
    if (key == kKeyDel) line.erase(line.begin() + static_cast<long>(chosen));
  }
  window_close(box);
}

}  // namespace ketlo
