#include "reader/readarea.h"
#include "outside/run_program.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/commands.h"
#include "config/config.h"
#include "config/user_menu.h"
#include "core/reader_results.h"
#include "core/report.h"
#include "message/area_recount.h"
#include "message/charset.h"
#include "message/lastread.h"
#include "message/message_load.h"
#include "message/message_lookup.h"
#include "message/visibility.h"
#include "msgbase/format_ops.h"
#include "msgbase/msgbase.h"
#include "reader/anchor.h"
#include "reader/area_lock_retry.h"
#include "reader/bookmark.h"
#include "reader/end_of_area_box.h"
#include "reader/info_screen.h"
#include "reader/message_list.h"
#include "reader/message_view.h"
#include "reader/reader_hooks.h"
#include "search/search_manager.h"
#include "ui/boxes.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/screen.h"
#include "ui/screen_stack.h"
#include "ui/writers.h"
#include "writer/area_texts.h"
#include "writer/area_texts_screen.h"
#include "writer/body_from_file.h"
#include "writer/identity.h"
#include "writer/starting_text.h"
#include "writer/write_message.h"

namespace ketlo {
namespace {

// A message that cannot be loaded is retried on a neighbour this many times in a row.
constexpr int kLoadAttempts = 6;

constexpr const char* kReadOnlyBase =
    "This base can only be read: nothing is marked or stored in this area.";

// What one visit of an area keeps.
struct Visit {
  AreaRecord& area;
  MsgArea* handle = nullptr;
  int32_t current = 0;        // the message to show: a number or one of the layer's pseudo-numbers
  uint32_t last_uid = 0;      // the last message shown
  uint32_t max_uid = 0;       // the highest identifier shown in this visit
  int failures = 0;           // loads failed in a row
  bool failure_said = false;  // a failed load was reported in this visit
};

// The visit under way, for the rescue of a fatal fault; null between visits.
Visit* g_visit = nullptr;

class VisitUnderWay {
 public:
  explicit VisitUnderWay(Visit& v) { g_visit = &v; }
  ~VisitUnderWay() { g_visit = nullptr; }
  VisitUnderWay(const VisitUnderWay&) = delete;
  VisitUnderWay& operator=(const VisitUnderWay&) = delete;
};

void notice(const std::string& text) {
  message_box(text);
}
// "Please wait" and failure notes that stay on the screen without a pause.
void note(const std::string& text) {
  message_box(text, kBoxPleaseWait);
}

MsgArea* open_area(const AreaRecord& area) {
  return area_open(area.path, kAreaOpenOrCreate, area.base_type);
}

int32_t first_number(MsgArea* handle) {
  return static_cast<int32_t>(uid_to_number(handle, 1, kUidAtLeast));
}

// An index may keep records of messages that are gone (another program shrank the base); cut
// it to the messages there are. The cut happens under the base lock, to the count
// the base header holds once the lock is had: a tosser appending holds the lock from its
// index record to the header that counts it, and would lose the record to a cut without it.
void shorten_squish_index(AreaRecord& area, MsgArea* handle) {
  if (area_lock_retry(handle) != 0) return;  // the user gave up waiting: nothing is cut
  const bool cut = format_ops(area.base_type).trim_index(area.path, handle->num_msg) == 0;
  if (area_unlock(handle) != 0 || !cut) notice("Error cleaning index!");
  area_recount(area, handle, kRecountForReading);
}

// Restores the deleted messages of an area whose format keeps them; the number to show next.
int32_t undelete(Visit& v) {
  const auto restore = format_ops(v.area.base_type).undelete;
  if (!restore) {
    notice("This is not a Squish area!");
    return kReaderStay;
  }
  anchor_push(v.handle);
  screen_push();
  if (area_lock_retry(v.handle) == 0) {  // else the user gave up waiting: nothing changes
    note("Please wait, undeleting..");
    const int32_t restored = restore(v.handle);
    area_unlock(v.handle);
    area_recount(v.area, v.handle, kRecountForReading);
    if (restored < 0) {
      notice("Error undeleting messages!");
    } else {
      char text[64];
      std::snprintf(text, sizeof text,
                    restored == 1 ? "%lu message was undeleted." : "%lu messages were undeleted.",
                    static_cast<unsigned long>(restored));
      notice(text);
    }
  }
  screen_pop();
  return static_cast<int32_t>(anchor_pop(v.handle));
}

// What the reader holds by number follows the renumbered messages: marks and the bookmark
// (dropped when their message is gone), and the last-read positions.
void carry_over(Visit& v, const std::vector<MsgMove>& moves) {
  if (v.area.marks) {
    MarkList marks;
    for (uint32_t uid : v.area.marks->ids())
      if (uint32_t now = msg_moved(uid, moves)) marks.add(now);
    *v.area.marks = marks;
  }
  Bookmark& mark = bookmark();
  if (mark.area == &v.area) mark.uid = msg_moved(mark.uid, moves);
  v.last_uid = msg_moved_position(v.last_uid, moves);
  v.max_uid = msg_moved_position(v.max_uid, moves);
  if (v.area.lastread > 0)
    v.area.lastread = static_cast<int32_t>(msg_moved_position(uint32_t(v.area.lastread), moves));
}

// Closes the gaps in the numbers of an area whose format numbers by identifier; the number to
// show next.
int32_t renumber(Visit& v) {
  const auto close_gaps = format_ops(v.area.base_type).renumber;
  if (!close_gaps) {
    notice("This is not a *.MSG area!");
    return kReaderStay;
  }
  screen_push();
  note("Please wait, renumbering..");
  std::vector<MsgMove> moves;
  const int32_t number = close_gaps(v.handle, &moves);
  if (number < 0) notice("There was an error while renumbering");
  carry_over(v, moves);
  area_recount(v.area, v.handle, kRecountForReading);
  if (number > 0) restore_current(v.handle, static_cast<uint32_t>(number));
  screen_pop();
  return std::max(number, int32_t{kReaderStay});
}

// The user menu may queue commands that change the area; the anchor keeps the place.
int32_t user_menu(Visit& v) {
  anchor_push(v.handle);
  show_user_menu(v.area);
  return static_cast<int32_t>(anchor_pop(v.handle));
}

int32_t previous(Visit& v) {
  if (int64_t(v.handle->cur_msg) <= v.area.low_msg) {
    beep();
    return v.area.low_msg;
  }
  if (hiding_applies(v.area)) return static_cast<int32_t>(prev_visible(v.area, v.handle));
  return kMsgPrevious;
}

// The message to show after the view's result (a result above 0 is that number already).
int32_t after_result(Visit& v, int32_t result) {
  if (result > 0) return result;
  int32_t next = kReaderStay;
  switch (result) {
    case kReaderNext:
      return hiding_applies(v.area) ? static_cast<int32_t>(next_visible(v.area, v.handle))
                                    : kMsgNext;
    case kReaderPrevious:
      return previous(v);
    case kReaderFirst:
      return first_number(v.handle);
    case kReaderLast:
      return static_cast<int32_t>(v.handle->high_msg);
    case kReaderUserMenu:
      next = user_menu(v);
      break;
    case kReaderUndelete:
      next = undelete(v);
      break;
    case kReaderRenumber:
      next = renumber(v);
      break;
    case kReaderWrite:
      anchor_push(v.handle);
      write_message(nullptr, v.area, v.handle, kWriteNew, 0, nullptr);
      next = static_cast<int32_t>(anchor_pop(v.handle));
      break;
    case kReaderAreaTexts:
      edit_area_texts(v.area);
      break;
    // Outside programs and replacing the body are run by the loop, around the message in
    // hand. Any other code (a new character set chosen among them) loads the current message
    // again.
    default:
      break;
  }
  return next > 0 ? next : v.current;
}

// An outside program with the area closed around it; false when the area could not be opened
// again, and the visit ends.
bool run_program_here(Visit& v, const MessageRecord& message) {
  anchor_push(v.handle);
  if (run_program_in_area(v.area, v.handle, message, v.last_uid, v.max_uid) != 0) {
    anchor_pop(v.handle);
    v.area.marks.reset();
    v.area.visible.reset();
    return false;
  }
  v.current = static_cast<int32_t>(anchor_pop(v.handle));
  return true;
}

// The search from the area in hand; leaving the area when the search left it empty.
int32_t search_here(Visit& v) {
  anchor_push(v.handle);
  search_manager(v.area, v.handle, search_found_view());
  area_recount(v.area, v.handle, kRecountForReading);
  const int32_t number = static_cast<int32_t>(anchor_pop(v.handle));
  load_area_texts(v.area);
  charset_enter_area(v.area);
  if (v.area.msg_count <= 0) return kReaderLeaveArea;
  v.current = number > 0 ? number : v.current;
  return kReaderStay;
}

// The message list from the current message: the number it chose, or leaving the area when it
// left the area empty.
int32_t run_message_list(Visit& v, int32_t result) {
  const int32_t chosen = message_list(v.handle, v.area, v.current, result == kReaderListBrief);
  return chosen > 0 ? chosen : kReaderLeaveArea;
}

bool leaves_area(int32_t result) {
  return result == kReaderLeaveArea || result == kReaderQuit || result == kReaderNextAreaUnread ||
         result == kReaderPrevAreaUnread;
}

// Marks survive the visit unless they are empty or the user erases them.
void settle_marks(AreaRecord& area) {
  if (!area.marks) return;
  if (area.marks->empty() || confirm("There are marked messages! Erase marks? [y/N]"))
    area.marks.reset();
}

int32_t leave(Visit& v, int32_t result) {
  lastread_save(v.area, v.last_uid, v.max_uid, v.handle);
  area_recount(v.area, v.handle, kRecountForReading);
  if (area_close(std::exchange(v.handle, nullptr)) != 0) note("Error closing area!");
  if (result != kReaderQuit) settle_marks(v.area);
  v.area.visible.reset();
  return result;
}

void close_quietly(Visit& v) {
  if (v.handle && area_close(std::exchange(v.handle, nullptr)) != 0) note("Error closing area!");
  v.area.visible.reset();
}

// The number that failed to load: a pseudo-number stands for the neighbour of the current one.
int64_t failed_number(const Visit& v) {
  if (v.current == kMsgNext) return int64_t(v.handle->cur_msg) + 1;
  if (v.current == kMsgPrevious) return int64_t(v.handle->cur_msg) - 1;
  return v.current;
}

// A message could not be loaded: open the area again and try a neighbour. False when the
// visit ends (the area is closed then).
bool recover_from_load_failure(Visit& v) {
  const int64_t failed = failed_number(v);
  const int reopened = area_reopen(v.area, v.handle, v.last_uid, v.max_uid);
  if (reopened != 0 || ++v.failures >= kLoadAttempts) {
    note("Errors, exiting area");
    if (reopened != -2) close_quietly(v);
    return false;
  }
  if (failed < v.area.high_msg) {
    v.current = static_cast<int32_t>(failed + 1);
  } else if (failed > v.area.low_msg) {
    v.current = static_cast<int32_t>(failed - 1);
  } else {
    close_quietly(v);
    return false;
  }
  return true;
}

void draw_empty_area() {
  const uint8_t text = colour(colour_text);
  clear_screen(text);
  write_text(12, 20, text, "No Messages!");
  write_text(14, 20, text, "Press ALT-E, E or <INS> to enter a message.");
}

// The empty-area screen, while the area holds no messages. False when the user left (the
// area is closed then).
bool empty_area_screen(Visit& v) {
  while (v.area.msg_count <= 0) {
    draw_empty_area();
    switch (get_key(true, kContextMessageReader)) {
      case cmd_read_undelete:
        undelete(v);
        break;
      case cmd_read_user_menu:
        show_user_menu(v.area);
        break;
      case cmd_read_choose_name:
        if (const int chosen = choose_name(); chosen >= 0)
          current_identity().name = static_cast<uint16_t>(chosen);
        break;
      case cmd_read_choose_address:
        if (const int chosen = choose_address(); chosen >= 0)
          current_identity().aka = static_cast<uint16_t>(chosen);
        break;
      case cmd_read_info:
        info_screen(nullptr, v.area, v.handle);
        break;
      case cmd_read_leave_area:
        close_quietly(v);
        return false;
      case cmd_read_enter:
        write_message(nullptr, v.area, v.handle, kWriteNew, 0, nullptr);
        break;
      case cmd_read_run_program: {
        const MessageRecord none;
        if (!run_program_here(v, none)) return false;
        break;
      }
      default:
        break;
    }
    area_recount(v.area, v.handle, kRecountForReading);
  }
  return true;
}

// Next was asked at the last message: the base is opened again, since a tosser may have added
// messages after it was opened, and the reader goes on to the first that arrived; else the end
// of the area is said. False when the area could not be opened again (the visit ends; the
// layer's box said why).
bool look_again(Visit& v, int32_t& result) {
  const uint32_t shown = v.handle->cur_msg;
  const int reopened = area_reopen(v.area, v.handle, v.last_uid, v.max_uid);
  if (reopened == -2) return false;
  restore_current(v.handle, shown);
  if (reopened == 0 && has_next_visible(v.area, v.handle)) {
    result = kReaderNext;
  } else if (option_set(opt_end_of_area_box)) {
    result = end_of_area_box();
  } else {
    beep();
    result = kReaderStay;
  }
  return true;
}

// Shows messages until the view asks to leave; the result for the main loop.
int32_t read_messages(Visit& v) {
  v.current = v.area.lastread;
  clear_screen(colour(colour_text));
  push_key(cmd_read_bookmark_set);  // the first message shown becomes the bookmark
  if (!v.area.marks) v.area.marks = std::make_unique<MarkList>();
  for (;;) {
    std::unique_ptr<MessageRecord> message;
    {
      // Why a message cannot be loaded is said once a visit: in a damaged base every message
      // fails alike, and a box for each would bury the reader.
      const ReportsMuted muted(v.failure_said);
      message = message_load(v.current, v.handle, v.area, screen_cols());
    }
    // Heap damage cannot be looked for here: the allocator ends the program itself when it
    // finds its records damaged.
    if (!message) {
      v.failure_said = true;
      if (!recover_from_load_failure(v)) return 0;
      continue;
    }
    v.failures = 0;
    v.last_uid = message->uid;
    v.max_uid = std::max(v.max_uid, v.last_uid);
    const uint32_t shown = v.handle->cur_msg;
    v.current = static_cast<int32_t>(shown);
    int32_t result = message_view(*message, v.area, v.handle, kReaderNormal);
    restore_current(v.handle, shown);
    if (result == kReaderEndOfArea && !look_again(v, result)) return 0;
    if (result == kReaderList || result == kReaderListBrief) result = run_message_list(v, result);
    if (result == kReaderSearch) result = search_here(v);
    if (result == kReaderReplaceBody || result == kReaderReplaceBodyKeep) {
      replace_body_from_file(*message, v.area, v.handle, result == kReaderReplaceBodyKeep);
      result = kReaderStay;
    }
    if (result == kReaderRunProgram) {
      if (!run_program_here(v, *message)) return kReaderLeaveArea;
      result = kReaderStay;
    }
    v.current = after_result(v, result);
    message.reset();
    if (leaves_area(result)) return leave(v, result);
  }
}

}  // namespace

int area_reopen(AreaRecord& area, MsgArea*& handle, uint32_t last_uid, uint32_t max_uid) {
  lastread_save(area, last_uid, max_uid, handle);
  if (area_close(handle) != 0) {
    note("Error closing area!");
    return -1;
  }
  handle = open_area(area);
  if (!handle) {
    report_with_extended_info("Error re-opening area!");
    return -2;
  }
  area_recount(area, handle, kRecountForReading);
  return area.msg_count <= 0 ? -1 : 0;
}

int readarea(AreaRecord& area) {
  // Memory is not handed back to the system here by hand: the allocator returns large blocks
  // when they are freed and trims the top of the heap by itself, and a full trim walks the
  // whole heap, which would make entering an area cost more the larger the last area was.
  Visit v{area};
  VisitUnderWay under_way(v);
  v.handle = open_area(area);
  if (!v.handle) {
    // One box that says why, and the list marks the area until it can be read again.
    const uint16_t error = msgbase_error() ? msgbase_error() : uint16_t{kErrCantOpen};
    report_box(std::string("Error opening area. ") + msgbase_error_text(error));
    area.scanned = 1;
    area.unreadable = error;
    // What was queued for the visit (the list that Ctrl-Enter asks for) would otherwise reach
    // the area list as a key it does not know.
    drop_pending();
    return 0;
  }
  area.unreadable = 0;
  // Said once for the visit: the marks and pointers that reading would store are then left
  // out without a box each.
  if (v.handle->read_only) notice(kReadOnlyBase);
  const int32_t old_high = std::max(area.high_msg, 0);
  area_recount(area, v.handle, kRecountForReading);
  v.last_uid = area.lastread > 0 ? number_to_uid(v.handle, uint32_t(area.lastread)) : 0;
  if (old_high > area.high_msg && format_ops(area.base_type).trim_index && !hiding_applies(area) &&
      !v.handle->read_only)
    shorten_squish_index(area, v.handle);
  // The area's greeting and origin texts and its own address; the set assumed for its
  // messages is the area's own until the user picks one.
  load_area_texts(area);
  charset_enter_area(area);
  if (!empty_area_screen(v)) return 0;
  return read_messages(v);
}

void save_lastread_of_visit() {
  if (g_visit && g_visit->handle)
    lastread_save(g_visit->area, g_visit->last_uid, g_visit->max_uid, g_visit->handle);
}

void install_reader_hooks() {
  load_hooks().lock_retry = area_lock_retry;
  set_lastread_lock(area_lock_retry);
  reader_hooks().recount = [](AreaRecord& area, MsgArea* handle) {
    area_recount(area, handle, kRecountForReading);
  };
}

}  // namespace ketlo
