// The search options box: four rows, each changed with Enter.
#include "search/search_options.h"

#include <cstdio>
#include <string>
#include <vector>

#include "output/output_file.h"
#include "platform/key_codes.h"
#include "search/search.h"
#include "ui/area_picker.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/pick_list.h"
#include "ui/screen.h"
#include "ui/status.h"
#include "ui/window.h"
#include "ui/writers.h"

namespace ketlo {
namespace {

// Shows the search options in a small box and changes them in place in search_settings().
// search_options_box redraws the rows, reads a key, moves the highlight and, on Enter, hands the
// chosen row to its function: areas, messages and direction step to their next value, while the
// action row opens a pick list and may ask for an area or a file. The text functions turn the same
// settings into words, for the box and for the search manager's summary. The two masks split the
// scope word, so that changing one group leaves the other alone.
constexpr uint16_t kAreaBits = kScopeAllAreas | kScopeTaggedAreas | kScopeCurrentArea;
constexpr uint16_t kMessageBits = kScopeAllMessages | kScopeNewMessages;

struct OptionRow {
  const char* label;
  const char* help;
};
// The order is tied to the cases of row_value and to the Enter branches of search_options_box,
// which go by row number; kRowCount must match as well.
constexpr OptionRow kRows[] = {
    {"Areas    ", "Areas that should be searched."},
    {"Messages ", "Messages that should be searched."},
    {"Direction", "Direction of the search."},
    {"Action   ", "Action performed on found messages."},
};
constexpr int kRowCount = 4;

// The actions in the order of the pick list.
constexpr uint16_t kActions[] = {kActionRead,  kActionMark, kActionDelete,
                                 kActionWrite, kActionCopy, kActionMove};

void next_areas() {
  uint16_t& scope = search_settings().scope;
  const uint16_t areas = scope & kAreaBits;
  // Steps from all to tagged to current and back to all. The compares are exact, so no area bit,
  // or several at once, also leads to all.
  const uint16_t next = areas == kScopeAllAreas      ? kScopeTaggedAreas
                        : areas == kScopeTaggedAreas ? kScopeCurrentArea
                                                     : kScopeAllAreas;
  scope = static_cast<uint16_t>((scope & ~kAreaBits) | next);
}

void toggle_messages() {
  uint16_t& scope = search_settings().scope;
  const uint16_t next = (scope & kScopeNewMessages) ? kScopeAllMessages : kScopeNewMessages;
  scope = static_cast<uint16_t>((scope & ~kMessageBits) | next);
}

void toggle_direction() {
  uint16_t& direction = search_settings().direction;
  // Any value other than backward counts as forward, so it turns into backward.
  direction = direction == kSearchBackward ? kSearchForward : kSearchBackward;
}

// The file is opened once to learn that it can be: appending or overwriting is asked there,
// and the search appends to what the user chose to keep.
bool choose_write_file(AreaRecord& record, MsgArea* area) {
  SearchSettings& s = search_settings();
  // Works on a copy, so a cancelled or failed choice leaves the earlier file name in the settings.
  std::string name = s.write_file;
  const OutputTarget target = ask_output_file(name, record, area, nullptr);
  if (!target.stream) return false;
  std::fclose(target.stream);
  s.write_file = name;
  return true;
}

void choose_action(AreaRecord& record, MsgArea* area) {
  // The list position picked is used as the index into kActions, so both must keep the same order.
  std::vector<std::string> entries = {" ~R~ead          ", " ~M~ark          ",
                                      " ~D~elete        ", " ~W~rite to file ",
                                      " ~C~opy          ", " M~o~ve          "};
  const int chosen = pick_list(entries, nullptr, 9, 44, 20, 70);
  // A negative result means that nothing was picked; the action and its target stay as they were.
  if (chosen < 0) return;
  SearchSettings& s = search_settings();
  s.action = kActions[chosen];
  if (s.action == kActionCopy || s.action == kActionMove) {
    // The pick starts at the earlier target, or at the area in hand when there is none. A
    // cancelled pick stores null over that target, so the action falls back to Read; otherwise
    // copy or move would have no destination.
    s.target_area =
        pick_area(s.target_area ? s.target_area : &record, "Found messages to which area?");
    if (!s.target_area) s.action = kActionRead;
  } else if (s.action == kActionWrite && !choose_write_file(record, area)) {
    s.action = kActionRead;
  }
}

std::string row_value(int row) {
  const SearchSettings& s = search_settings();
  switch (row) {
    case 0:
      return scope_areas_text(s.scope);
    case 1:
      return scope_messages_text(s.scope);
    case 2:
      return direction_text(s.direction);
    default:
      return action_text();
  }
}

void draw_rows(const Window& box, int chosen) {
  for (int row = 0; row < kRowCount; ++row) {
    char text[80];
    // Pads or cuts the value to 24 characters, which makes the row 37 wide and keeps it inside the
    // box's 38 inner columns. A long file name is therefore cut: "Write to " leaves room for 15
    // characters of it.
    std::snprintf(text, sizeof text, " %s  %-24.24s ", kRows[row].label, row_value(row).c_str());
    write_text(box.top + 1 + row, box.left + 1,
               colour(row == chosen ? colour_form_bar : colour_form_text), text);
  }
  status_line(kRows[chosen].help);
}

}  // namespace

const char* scope_areas_text(uint16_t scope) {
  // The order decides when several bits are set: all wins over tagged, and a scope with neither
  // reads as current.
  if (scope & kScopeAllAreas) return "All    ";
  if (scope & kScopeTaggedAreas) return "Tagged ";
  return "Current";
}

const char* scope_messages_text(uint16_t scope) {
  return (scope & kScopeAllMessages) ? "All" : "New";
}

const char* direction_text(uint16_t direction) {
  return direction == kSearchBackward ? "Backward" : "Forward ";
}

std::string action_text() {
  const SearchSettings& s = search_settings();
  // Copy and move may be asked for with no target set; the tag is then empty instead of read
  // through a null pointer.
  const std::string target = s.target_area ? s.target_area->tag : "";
  switch (s.action) {
    case kActionMark:
      return "Mark";
    case kActionDelete:
      return "Delete";
    case kActionWrite:
      return "Write to " + s.write_file;
    case kActionCopy:
      return "Copy to " + target;
    case kActionMove:
      return "Move to " + target;
    default:
      return "Read";
  }
}

void search_options_box(AreaRecord& record, MsgArea* area) {
  // The bottom edge follows kRowCount: with four rows the frame spans rows 8 to 13 and the options
  // fill rows 9 to 12.
  Window box{.top = 8,
             .left = 20,
             .bottom = 8 + kRowCount + 1,
             .right = 59,
             .frame_colour = colour(colour_form_frame_alt),
             .text_colour = colour(colour_form_text),
             .save = true};
  window_open(box);
  window_title(box, kTitleLeft, " Search options ", colour(colour_form_hot));
  int chosen = 0;
  for (;;) {
    draw_rows(box, chosen);
    const int key = get_key(true, kContextNone);
    if (key == kKeyEsc) break;
    if (key == kKeyCtrlEnter) {
      // The box does not search by itself; the key is pushed back for the search manager's loop,
      // which calls run_search on it.
      push_key(kKeyCtrlEnter);
      break;
    }
    // Gets the key before the Enter test, so a key that only moves the highlight goes straight on
    // to the redraw.
    move_menu_choice(key, chosen, kRowCount);
    if (key != kKeyEnter) continue;
    if (chosen == 0) next_areas();
    if (chosen == 1) toggle_messages();
    if (chosen == 2) toggle_direction();
    if (chosen == 3) choose_action(record, area);
  }
  window_close(box);
}

}  // namespace ketlo
