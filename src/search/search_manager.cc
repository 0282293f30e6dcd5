// The search configuration manager screen.
#include "search/search_manager.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/key_codes.h"
#include "search/find_database.h"
#include "search/run_search.h"
#include "search/search.h"
#include "search/search_items.h"
#include "search/search_options.h"
#include "ui/boxes.h"
#include "ui/colours.h"
#include "ui/help.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/screen.h"
#include "ui/screen_stack.h"
#include "ui/status.h"
#include "ui/window.h"
#include "ui/writers.h"

namespace ketlo {
namespace {

// Runs the screen on which a search is put together and started. search_manager loads the
// profiles, then loops: it brings the chosen line and the scroll position back into range, redraws
// everything from search_settings(), reads one key and acts on it. The helpers change
// search_settings() in place, so the next redraw shows their result. Some actions work by pushing
// keys that are read later as if typed. g_initialised outlives a visit, so the automatic reset
// happens only on the first use or after reset_search_manager.
bool g_initialised = false;

constexpr int kFirstLineRow = 3;
constexpr int kItemsShown = 3;
constexpr int kAltD = alt_key('D');
constexpr int kAltO = alt_key('O');

// The rows between the top rule and the options rule.
int visible_rows() {
  // The options rule sits at screen_rows() - 6, so 25 screen rows leave 16 lines, on rows 3 to 18.
  // A very low terminal gives zero or less, which is why paging and scrolling clamp the result to
  // 1.
  return screen_rows() - 6 - kFirstLineRow;
}

// Shows at most three items, each text padded or cut to 11 characters; a fourth item shows only as
// the closing " >".
std::string line_text(const SearchLine& line) {
  std::string text;
  for (size_t i = 0; i < line.size() && i < kItemsShown; ++i) {
    char item[40];
    std::snprintf(item, sizeof item, "%-11.11s (%s)", line[i].text.c_str(),
                  item_letters(line[i]).c_str());
    if (i) text += " & ";
    text += item;
  }
  if (line.size() > kItemsShown) text += " >";
  return text;
}

void draw_rule(int row) {
  fill_rect(row, 1, row, screen_cols() - 2, colour(colour_form_frame), 0xC4);
}

void draw_frame() {
  const int rows = screen_rows();
  Window screen{.top = 0,
                .left = 0,
                .bottom = rows - 3,
                .right = screen_cols() - 1,
                .frame_colour = colour(colour_form_frame),
                .text_colour = colour(colour_form_text)};
  window_open(screen);
  write_highlighted(1, 21, colour(colour_form_text), colour(colour_form_hot),
                    " ~Ketlo~ \x07 Search configuration manager ");
  draw_rule(2);
  draw_rule(rows - 2);
  draw_rule(rows - 6);
  write_text(rows - 6, 30, colour(colour_form_frame), "[                 ]");
  write_text(rows - 6, 31, colour(colour_form_hot), " Search options: ");
}

void draw_summary() {
  const int rows = screen_rows();
  const SearchSettings& s = search_settings();
  const uint8_t text = colour(colour_form_text), value = colour(colour_form_value);
  write_text(rows - 5, 1, text,
             " Areas :                 Messages:                 Direction:                 ");
  write_text(rows - 5, 10, value, scope_areas_text(s.scope));
  write_text(rows - 5, 36, value, scope_messages_text(s.scope));
  write_text(rows - 5, 63, value, direction_text(s.direction));
  fill_rect(rows - 4, 1, rows - 4, screen_cols() - 2, text, ' ');
  write_text(rows - 4, 1, text, " Action:");
  write_counted(rows - 4, 10, value, action_text(), screen_cols() - 11);
}

// Goes by screen rows, not by lines: a row past the last line is written as 78 blanks and does not
// get the bar, even when chosen is 0 in an empty list.
void draw_lines(size_t top, size_t chosen) {
  const std::vector<SearchLine>& lines = search_settings().lines;
  for (int row = 0; row < visible_rows(); ++row) {
    const size_t index = top + static_cast<size_t>(row);
    char text[100];
    std::snprintf(text, sizeof text, "%-78.78s",
                  index < lines.size() ? line_text(lines[index]).c_str() : "");
    write_text(kFirstLineRow + row, 1,
               colour(index == chosen && index < lines.size() ? colour_form_bar : colour_form_text),
               text);
  }
}

void draw_all(size_t top, size_t chosen) {
  draw_frame();
  draw_summary();
  draw_lines(top, chosen);
  status_line(
      " ~ENTER~ = edit   ~INS~ = add item   ~ALT-O~ = search Options   ~ctrl-ENTER~ = search");
}

void reset_to_default() {
  // The reset comes before the question, so answering no leaves the settings reset, not as they
  // were.
  reset_search();
  if (confirm("Read default profile? (y/N)")) fdb_load(kDefaultProfile);
}

// Moves the chosen line by a key; false when the key is no move.
bool move(int key, size_t& chosen) {
  const size_t count = search_settings().lines.size();
  const size_t page = static_cast<size_t>(std::max(visible_rows(), 1));
  // With no lines, count - 1 below would wrap round to a huge index, so this returns before the
  // switch.
  if (count == 0) return key == kKeyUp || key == kKeyDown;
  switch (key) {
    case kKeyUp:
      if (chosen > 0) --chosen;
      return true;
    case kKeyDown:
      if (chosen + 1 < count) ++chosen;
      return true;
    case kKeyPgUp:
      chosen = chosen > page ? chosen - page : 0;
      return true;
    case kKeyPgDn:
      chosen = std::min(chosen + page, count - 1);
      return true;
    case kKeyHome:
      chosen = 0;
      return true;
    case kKeyEnd:
      chosen = count - 1;
      return true;
    default:
      return false;
  }
}

void edit_line(size_t chosen) {
  std::vector<SearchLine>& lines = search_settings().lines;
  if (chosen >= lines.size()) return;
  edit_search_line(lines[chosen]);
  // A line left without items is removed. If it was the last one, chosen is now one past the end
  // until the main loop clamps it.
  if (lines[chosen].empty()) lines.erase(lines.begin() + static_cast<long>(chosen));
}

// A new line of one empty item, whose text is asked for at once.
void add_line() {
  search_settings().lines.push_back(SearchLine{new_search_item()});
  // The main loop answers End by going to the last line, where the new one was just added, and
  // Enter by opening the chosen line in edit_line.
  push_key(kKeyEnter);
  push_key(kKeyEnter);
  push_key(kKeyEnd);
}

}  // namespace

void search_manager(AreaRecord& record, MsgArea* area, const FoundView& reader) {
  if (!g_initialised) {
    reset_search();
    fdb_load(kDefaultProfile);
    g_initialised = true;
  }
  fdb_load(record.tag);
  screen_push();
  if (search_settings().lines.empty()) push_key(kKeyIns);
  size_t chosen = 0, top = 0;
  for (;;) {
    std::vector<SearchLine>& lines = search_settings().lines;
    // Deleting, resetting or loading a profile can shorten the list between two passes, so the
    // index is clamped before it is used.
    chosen = lines.empty() ? 0 : std::min(chosen, lines.size() - 1);
    const size_t rows = static_cast<size_t>(std::max(visible_rows(), 1));
    top = std::min(top, chosen);
    if (chosen >= top + rows) top = chosen - rows + 1;
    draw_all(top, chosen);
    const int key = get_key(true, kContextNone);
    if (key == kKeyEsc) break;
    if (move(key, chosen)) continue;
    if (key == kKeyEnter) edit_line(chosen);
    if (key == kKeyIns) add_line();
    if (key == kKeyDel && chosen < lines.size())
      lines.erase(lines.begin() + static_cast<long>(chosen));
    // Ctrl-Enter inside the box closes it and pushes the same key again, so this loop reads it
    // next and starts the search.
    if (key == kAltO) search_options_box(record, area);
    if (key == kKeyAltS) fdb_save(record.tag);
    if (key == kAltD) fdb_save(kDefaultProfile);
    if (key == kKeyAltR) reset_to_default();
    if (key == kKeyF1) show_help(3);
    if (key == kKeyCtrlEnter) run_search(area, record, reader);
  }
  screen_pop();
}

void reset_search_manager() {
  g_initialised = false;
}

}  // namespace ketlo
