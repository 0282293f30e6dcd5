// The search run: walking the areas and their messages, with the totals on the window.
#include "search/run_search.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/area.h"
#include "core/report.h"
#include "message/area_recount.h"
#include "message/lastread.h"
#include "message/message_load.h"
#include "message/message_lookup.h"
#include "message/visibility.h"
#include "output/output_file.h"
#include "platform/key_codes.h"
#include "search/area_search.h"
#include "search/case_fold.h"
#include "search/message_matches.h"
#include "search/search_found.h"
#include "ui/boxes.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/status.h"
#include "ui/window.h"
#include "ui/writers.h"

namespace ketlo {
namespace {

// The rows of the window, in the order of its labels.
enum Row : int {
  kRowArea,
  kRowMessage,
  kRowHighest,
  kRowLowest,
  kRowAction,
  kRowAreas,
  kRowMessages,
  kRowFound,
  // Row 8 stays blank, so the two closing lines, rows 9 and 10, stand apart from the totals.
  kRowEnd = 9,
};
// Indexed by Row from kRowArea to kRowFound; a new row needs its label at the same position here.
constexpr const char* kLabels[] = {
    "Current area :", "Current msg  :", "Highest msg  :", "Lowest  msg  :",
    "Action       :", "Total areas  :", "Total msgs   :", "Total found  :"};
constexpr int kValueColumn = 16;

// What one run carries from area to area. The reader, the current record and its open area belong
// to the caller and are not closed here; the targets are opened by open_targets and given back by
// close_targets.
struct Run {
  const FoundView& reader;
  AreaRecord& current;
  MsgArea* current_area;
  Window window;
  SearchTargets targets;
  unsigned long areas = 0, messages = 0, found = 0;
  bool aborted = false;
};

// Pads or cuts the value to exactly 20 characters, so a short value wipes out the longer one it
// replaces.
void show(const Run& run, int row, const std::string& text) {
  char value[40];
  std::snprintf(value, sizeof value, "%-20.20s", text.c_str());
  window_text(run.window, row, kValueColumn, value);
}

void show_number(const Run& run, int row, unsigned long number) {
  show(run, row, std::to_string(number));
}

void show_totals(const Run& run) {
  show_number(run, kRowAreas, run.areas);
  show_number(run, kRowMessages, run.messages);
  show_number(run, kRowFound, run.found);
}

// With top 6 and bottom 18 the frame encloses 11 rows, 0 to 10, which is just enough for the line
// below kRowEnd.
Window search_window() {
  return Window{.top = 6,
                .left = 20,
                .bottom = 6 + kRowEnd + 3,
                .right = 59,
                .frame_colour = colour(colour_form_frame),
                .text_colour = colour(colour_form_text),
                .save = true};
}

void draw_window(Run& run) {
  window_open(run.window);
  window_title(run.window, kTitleCentre, " Searching.. ", colour(colour_form_hot));
  for (int row = kRowArea; row <= kRowFound; ++row) window_text(run.window, row, 1, kLabels[row]);
  const char* word = action_word(search_settings().action);
  show(run, kRowAction, *word ? word : "Reading ");
  show_totals(run);
  status_line("Press ~ESC~ to abort the search.");
}

bool is_copy_or_move() {
  const uint16_t action = search_settings().action;
  return action == kActionCopy || action == kActionMove;
}

// The output file or the target area; false after the box that says why not.
bool open_targets(Run& run) {
  const SearchSettings& s = search_settings();
  if (s.action == kActionWrite) {
    run.targets.output = open_output_file(s.write_file, true);
    if (!run.targets.output) {
      message_box("Error opening output file!");
      return false;
    }
  }
  if (is_copy_or_move()) {
    run.targets.target_record = s.target_area;
    // Without a target area nothing is opened, and the test below reports it like an area that
    // failed to open.
    if (s.target_area)
      run.targets.target =
          area_open(s.target_area->path, kAreaOpenOrCreate, s.target_area->base_type);
    if (!run.targets.target) {
      message_box("Cannot open target area!");
      return false;
    }
  }
  return true;
}

// Also runs after open_targets has failed, so each target is tested before it is released. The
// recount needs the target area still open and therefore comes before area_close.
void close_targets(Run& run) {
  if (run.targets.output) std::fclose(run.targets.output);
  if (run.targets.target) {
    area_recount(*run.targets.target_record, run.targets.target, kRecountForCounting);
    area_close(run.targets.target);
  }
  run.targets = {};
}

// Reads the shared settings at each call, so a turn made by a key takes effect at the next step.
// Any value but kSearchBackward counts as forwards.
bool forward() {
  return search_settings().direction != kSearchBackward;
}

enum class KeyStep { go_on, next_area, abort };

// Keys typed while the search runs: Esc ends it, "+" and "-" go to the next area forwards or
// backwards, Right and Left turn the direction within the area.
KeyStep read_keys() {
  KeyStep step = KeyStep::go_on;
  // Takes waiting keys until one decides a step. Arrows only turn the direction, so of several the
  // last one wins; keys typed behind a "+" or "-" stay waiting for the next call.
  while (key_waiting() && step == KeyStep::go_on) {
    switch (get_key(false, kContextNone)) {
      case kKeyEsc:
        return KeyStep::abort;
      case '+':
        search_settings().direction = kSearchForward;
        step = KeyStep::next_area;
        break;
      case '-':
        search_settings().direction = kSearchBackward;
        step = KeyStep::next_area;
        break;
      case kKeyRight:
        search_settings().direction = kSearchForward;
        break;
      case kKeyLeft:
        search_settings().direction = kSearchBackward;
        break;
      default:
        break;
    }
  }
  return step;
}

// The last-read identifier that the New choice searches above; 0 searches all.
uint32_t searched_above(MsgArea* area, const AreaRecord& record) {
  if (search_settings().scope & kScopeAllMessages) return 0;
  return lastread_load(record, area);
}

// The area's messages found are handled one after the other in the direction of the moment,
// which the keys and the read action's view may turn; a message that left the area meanwhile
// (moved or deleted from the view) is passed over.
void search_area(Run& run, MsgArea* area, AreaRecord& record) {
  // A copy, because preparing the items ties them to the case map of this area's character set,
  // and the next area may use another.
  std::vector<SearchLine> lines = search_settings().lines;
  prepare_lines(lines, case_fold(record.charset_in));
  show(run, kRowArea, record.tag);
  show_number(run, kRowHighest, area->high_msg);
  show_number(run, kRowLowest, uid_to_number(area, 1, kUidAtLeast));
  KeyStep walking = KeyStep::go_on;
  // First only the identifiers are collected, then the messages are acted on. Identifiers are kept
  // rather than numbers because a deletion or move during the second part shifts the numbers of
  // the messages behind it.
  const std::vector<uint32_t> found =
      matching_messages(area, record, lines, searched_above(area, record), [&](uint32_t number) {
        show_number(run, kRowMessage, number);
        walking = read_keys();
        return walking == KeyStep::go_on;
      });
  if (walking == KeyStep::abort) run.aborted = true;
  // A key that ended the walk also drops the matches collected so far; none of them is acted on.
  if (walking != KeyStep::go_on) return;
  // Signed, so that stepping back from index 0 gives -1 and ends the loop. With 5 found, backwards
  // starts at 4; with none found, the start is 0 or -1 and the loop is not entered.
  long at = forward() ? 0 : static_cast<long>(found.size()) - 1;
  while (at >= 0 && at < static_cast<long>(found.size())) {
    const KeyStep step = read_keys();
    if (step == KeyStep::abort) run.aborted = true;
    if (step != KeyStep::go_on) return;
    if (const uint32_t number = number_of_uid(area, found[static_cast<size_t>(at)])) {
      show_number(run, kRowMessage, number);
      // Counts the messages handed to the action, not the size of the list, so an aborted run
      // shows how far it came.
      ++run.found;
      show_totals(run);
      // The position counts from 1: index 2 of 5 is given as 3 of 5.
      const SearchHit hit{static_cast<size_t>(at) + 1, found.size()};
      const AfterFound after =
          act_on_found(run.targets, run.reader, area, record, number, lines, hit);
      if (after == AfterFound::abort) run.aborted = true;
      // Anything but go_on leaves this area; only abort also stops the walk over the areas.
      if (after != AfterFound::go_on) return;
    }
    // The direction is asked again after the action: at index 2, going forwards leads to 3, but a
    // view that turned the search leads to 1.
    at += forward() ? 1 : -1;
  }
}

// Searches the open area and counts it on the window.
void search_and_count(Run& run, MsgArea* area, AreaRecord& record) {
  search_area(run, area, record);
  ++run.areas;
  // The area's whole count, taken after the actions, so messages they removed are not in it.
  run.messages += area->num_msg;
  show_totals(run);
}

void search_other_area(Run& run, AreaRecord& record) {
  MsgArea* area = area_open(record.path, kAreaOpenOrCreate, record.base_type);
  if (!area) {
    // An area that does not open is reported and not counted; walk_areas goes on with the next
    // one.
    message_box("Error opening area! (" + record.tag + ")");
    return;
  }
  search_and_count(run, area, record);
  area_close(area);
}

bool wanted(const AreaRecord& record) {
  // The target of a copy or move is left out, or the run would search the messages it has just put
  // there.
  if (&record == search_settings().target_area && is_copy_or_move()) return false;
  return (search_settings().scope & kScopeAllAreas) || record.tagged;
}

// Every area of the list (or the tagged ones), in the direction of the moment.
void walk_areas(Run& run) {
  AreaRecord* record = forward() ? area_list().head : area_list().tail;
  while (record && !run.aborted) {
    if (wanted(*record)) {
      // Compared by address, so the caller's record must be the list's own entry. The current area
      // is already open, and its handle is used instead of opening it a second time.
      if (record == &run.current)
        search_and_count(run, run.current_area, run.current);
      else
        search_other_area(run, *record);
    }
    // The direction is read again here: in the list A, B, C, a "-" typed while B is searched leads
    // back to A, a "+" to C.
    record = forward() ? record->next : record->prev;
  }
}

void walk(Run& run) {
  if (!(search_settings().scope & kScopeCurrentArea)) {
    walk_areas(run);
    return;
  }
  // wanted() is not asked on this path, so the clash of source and target is refused here.
  if (is_copy_or_move() && search_settings().target_area == &run.current) {
    message_box("Target area of Copy/Move is current area!");
    return;
  }
  search_and_count(run, run.current_area, run.current);
}

}  // namespace

std::vector<uint32_t> matching_messages(MsgArea* area, const AreaRecord& record,
                                        const std::vector<SearchLine>& lines, uint32_t last_read,
                                        std::function<bool(uint32_t)> keep_going) {
  std::vector<uint32_t> found;
  const bool hiding = hiding_applies(record);
  AreaSearchCalls calls;
  calls.found = [&](FoundMessage& message) {
    // The header is asked for only where hiding applies, since the scan makes it on first use.
    if (!hiding || may_see_header(message.header()))
      found.push_back(number_to_uid(area, message.number()));
  };
  calls.keep_going = std::move(keep_going);
  calls.bad = [&](uint32_t number) {
    char text[200];
    std::snprintf(text, sizeof text, "Error reading msg #%lu in %s",
                  static_cast<unsigned long>(number), record.tag.c_str());
    report_box(text);
  };
  // The arguments select the search_area of search/area_search.h, not the one above. After a
  // failure the matches collected up to then are still returned.
  if (search_area(area, record.path, lines, last_read, calls) != 0)
    report_with_extended_info("Error reading area! (" + record.tag + ")");
  return found;
}

void run_search(MsgArea* area, AreaRecord& record, const FoundView& reader) {
  Run run{reader, record, area, search_window(), {}};
  draw_window(run);
  if (open_targets(run)) walk(run);
  // Needed whether or not the walk took place, as it closes the output file or target area before
  // the run is shown as ended.
  close_targets(run);
  window_text(run.window, kRowEnd, 1, run.aborted ? "Search aborted" : "Ready         ");
  window_text(run.window, kRowEnd + 1, 1, "Press any key to continue");
  get_key(false, kContextNone);
  window_close(run.window);
}

}  // namespace ketlo
