// The message list screen.
#include "reader/message_list.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/commands.h"
#include "config/config.h"
#include "message/header_texts.h"
#include "message/message_load.h"
#include "message/visibility.h"
#include "msgbase/attributes.h"
#include "msgbase/format_ops.h"
#include "output/print_or_write.h"
#include "output/write_message_text.h"
#include "outside/os_shell.h"
#include "reader/delete_messages.h"
#include "reader/draw_header.h"
#include "reader/list_line.h"
#include "reader/mark_range.h"
#include "reader/mark_thread.h"
#include "reader/marks.h"
#include "reader/reader_hooks.h"
#include "reader/uid_list.h"
#include "ui/boxes.h"
#include "ui/colours.h"
#include "ui/help.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/screen.h"
#include "ui/window.h"
#include "ui/writers.h"
#include "writer/mass_move_copy.h"

namespace ketlo {

namespace {

constexpr int kListHelpPage = 2;

// Where the list asks whether the user may see a message. With private-message hiding in force
// the list holds only the visible messages (once their set is built) and shows the private mail
// of others, should any be among them, as "Personal message, not to/from you".
bool hides_private(const AreaRecord& area) {
  return hiding_applies(area) != 0;
}

// The number of the message with identifier uid, or when it is gone of the next higher, else
// of the next lower one; 0 in an empty area.
uint32_t number_near(MsgArea* handle, uint32_t uid) {
  if (const uint32_t number = uid_to_number(handle, uid, kUidExact)) return number;
  if (const uint32_t number = uid_to_number(handle, uid, kUidAtLeast)) return number;
  return uid_to_number(handle, uid, kUidAtMost);
}

std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* format, ...) {
  char text[128];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  return text;
}

// The four rows about the highlighted message, over the list near its line, until a key.
void detail_view(MsgArea* handle, AreaRecord& area, uint32_t number, int line_row) {
  std::unique_ptr<MessageRecord> message =
      message_load(static_cast<int32_t>(number), handle, area, screen_cols());
  if (!message) return;
  const MsgHeader& header = message->header;
  const int top = std::clamp(line_row - 2, 0, std::max(screen_rows() - 6, 0));
  Window window{.top = top,
                .left = 0,
                .bottom = top + 5,
                .right = 79,
                .frame_colour = colour(colour_box_frame),
                .text_colour = colour(colour_box_text),
                .save = true};
  window_open(window);
  window_title(window, kTitleCentre, " Detail view ", 0);
  const bool files = !header.attach_list.empty() || !header.request_list.empty();
  const std::string subject =
      header.subject.empty() && files ? file_list_text(header) : header.subject;
  const std::string destination = area.kind == kKindNetmail ? format_address(header.dest) : "";
  window_text(
      window, 0, 0,
      formatted(" Date: %-31.31s %38.38s", format_date(header.date_written, kDateHeader).c_str(),
                format_attributes(header.attr, header.attr2).c_str()));
  window_text(window, 1, 0,
              formatted(" From: %-42.42s %-28.28s", header.from.c_str(),
                        format_address(header.orig).c_str()));
  window_text(window, 2, 0,
              formatted(" To  : %-42.42s %-28.28s", header.to.c_str(), destination.c_str()));
  window_text(window, 3, 0, formatted(" Subj: %-71.71s", subject.c_str()));
  get_key(false, kContextNone);
  window_close(window);
}

}  // namespace

class ListScreen {
 public:
  ListScreen(MsgArea* handle, AreaRecord& area, bool brief)
      : handle_(handle), area_(area), layout_{brief, hides_private(area)} {}

  int32_t run(uint32_t opened_uid);
  void lay_out(size_t bar);
  void draw();
  size_t bar() const { return bar_; }

 private:
  // The rows' handlers work on the screen's state as member code would.
  static const ListCommand kCommands[];
  friend std::span<const ListCommand> list_commands();

  bool open(uint32_t uid);
  void draw_line(size_t index);
  uint32_t shown_number(size_t index) const;
  std::vector<uint32_t> shown_numbers(size_t from, size_t count) const;
  size_t last() const { return uids_.size() - 1; }
  size_t last_top() const { return uids_.size() - rows_; }
  void move_to(size_t index, bool down);
  void page(bool down);
  void flip_mark();
  // The commands that may end the list: a value is the list's result.
  std::optional<int32_t> delete_marked();
  std::optional<int32_t> move_copy_marked(bool move);
  std::optional<int32_t> print_or_write_marked(bool print);
  std::optional<int32_t> mark_range(bool mark);
  int32_t back_to_opened() const;
  bool has_marks() const;
  std::optional<int32_t> reopen_near(uint32_t uid);
  uint32_t uid_at_bar() const { return uids_[bar_]; }
  // Hiding builds the list from the visible set once the area's recount has made it.
  bool from_visible() const { return layout_.masked && area_.visible; }

  MsgArea* handle_;
  AreaRecord& area_;
  ListLayout layout_;
  UidList uids_;
  ListCache cache_;
  size_t rows_ = 0;  // list rows inside the window
  size_t top_ = 0;   // index of the first line shown
  size_t bar_ = 0;   // index of the highlighted line
  bool moved_down_ = true;
  bool redraw_all_ = true;
  size_t drawn_top_ = 0;
  size_t drawn_bar_ = 0;
  uint32_t opened_uid_ = 0;  // the message shown before the list
};

// Builds the identifier list with the bar on uid and draws the empty window; false when the
// area has no message left to list.
bool ListScreen::open(uint32_t uid) {
  uids_ = build_uid_list(handle_, area_, from_visible());
  if (uids_.empty()) return false;
  lay_out(uids_.index_of(uid));
  return true;
}

// Sizes the window for the screen with the bar on line `bar`, centred where the list allows,
// and draws it empty.
void ListScreen::lay_out(size_t bar) {
  cache_.clear();
  redraw_all_ = true;
  rows_ = std::min<size_t>(std::max(screen_rows() - 2, 1), uids_.size());
  bar_ = bar;
  top_ = std::min(bar_ > rows_ / 2 ? bar_ - rows_ / 2 : 0, last_top());
  clear_screen(colour(colour_list_text));
  Window window{.top = 0,
                .left = 0,
                .bottom = static_cast<int>(rows_) + 1,
                .right = screen_cols() - 1,
                .frame_colour = colour(colour_list_frame),
                .text_colour = colour(colour_list_text),
                .fill = kFillNone};
  window_open(window);
  window_title(window, kTitleCentre, " Area: " + area_.tag + " ", 0);
}

namespace {

// The list in front, which lays itself out again when the terminal changes its size.
ListScreen* g_shown = nullptr;

void redraw_after_resize() {
  if (!g_shown) return;
  g_shown->lay_out(g_shown->bar());
  g_shown->draw();
}

}  // namespace

// Some formats number their messages by position, the others by identifier. The
// visible set of hiding mode skips messages, so there the number is looked up.
uint32_t ListScreen::shown_number(size_t index) const {
  const uint32_t uid = uids_[index];
  if (from_visible()) return uid_to_number(handle_, uid, kUidExact);
  return format_ops(area_.base_type).numbers_are_positions ? static_cast<uint32_t>(index + 1) : uid;
}

std::vector<uint32_t> ListScreen::shown_numbers(size_t from, size_t count) const {
  std::vector<uint32_t> numbers;
  numbers.reserve(count);
  for (size_t i = from; i < from + count; ++i) numbers.push_back(shown_number(i));
  return numbers;
}

void ListScreen::draw_line(size_t index) {
  const ListLine& line = cache_.lines()[index - top_];
  const bool bar = index == bar_;
  const uint8_t text = colour(bar ? colour_list_bar : colour_list_text);
  const uint8_t hot = colour(bar ? colour_list_bar_hot : colour_list_hot);
  const int row = static_cast<int>(index - top_) + 1;
  write_highlighted(row, 1, text, hot, line.text, kListToggle);
  if (is_marked(area_, line.uid)) put_char(row, 1, text, 0xFE);
}

// Reads the lines of the page not cached yet and draws them: all of them when the page moved
// or something else changed, else only the lines the bar left and reached.
void ListScreen::draw() {
  const std::vector<uint32_t> page(uids_.uids.begin() + static_cast<std::ptrdiff_t>(top_),
                                   uids_.uids.begin() + static_cast<std::ptrdiff_t>(top_ + rows_));
  cache_.fill(handle_, area_, page, shown_numbers(top_, rows_), layout_);
  if (redraw_all_ || top_ != drawn_top_) {
    for (size_t i = top_; i < top_ + rows_; ++i) draw_line(i);
  } else {
    draw_line(drawn_bar_);
    draw_line(bar_);
  }
  redraw_all_ = false;
  drawn_top_ = top_;
  drawn_bar_ = bar_;
  set_cursor(2, static_cast<int>(bar_ - top_) + 2);
}

void ListScreen::move_to(size_t index, bool down) {
  moved_down_ = down;
  bar_ = std::min(index, last());
  if (bar_ < top_) top_ = bar_;
  if (bar_ >= top_ + rows_) top_ = bar_ - rows_ + 1;
}

// One page on; at the ends the first or last page with the bar on the first or last line.
void ListScreen::page(bool down) {
  moved_down_ = down;
  if (down) {
    if (top_ == last_top()) {
      bar_ = last();
      return;
    }
    top_ = std::min(top_ + rows_, last_top());
    bar_ = std::min(bar_ + rows_, last());
    return;
  }
  if (top_ == 0) {
    bar_ = 0;
    return;
  }
  top_ = top_ >= rows_ ? top_ - rows_ : 0;
  bar_ = bar_ >= rows_ ? bar_ - rows_ : 0;
}

// Flips the mark of the highlighted message and moves on the way the bar went last.
void ListScreen::flip_mark() {
  toggle_mark(area_, uid_at_bar());
  push_key(moved_down_ ? cmd_list_down : cmd_list_up);
}

// True when messages are marked; otherwise the user is told so.
bool ListScreen::has_marks() const {
  if (area_.marks && !area_.marks->empty()) return true;
  message_box("No messages are currently marked!");
  return false;
}

// After messages went: the area recounted and the list built again with the bar on uid, or on
// its next higher, else next lower, neighbour; the list ends with 0 when the area is empty.
std::optional<int32_t> ListScreen::reopen_near(uint32_t uid) {
  if (reader_hooks().recount) reader_hooks().recount(area_, handle_);
  const uint32_t place = number_near(handle_, uid);
  if (place != 0 && open(number_to_uid(handle_, place))) return std::nullopt;
  return 0;
}

// Deletes the marked messages and lists the area again with the bar on the message that was
// highlighted, or its successor, or its predecessor.
std::optional<int32_t> ListScreen::delete_marked() {
  if (!has_marks()) return std::nullopt;
  if (option_set(opt_confirm_delete) && !confirm("Really delete all tagged messages? [y/N]"))
    return std::nullopt;
  const uint32_t kept = uid_at_bar();
  mass_delete(area_, handle_);
  return reopen_near(kept);
}

std::optional<int32_t> ListScreen::move_copy_marked(bool move) {
  if (!has_marks()) return std::nullopt;
  const uint32_t kept = uid_at_bar();
  if (ketlo::move_copy_marked(area_, handle_, move) != 0) return std::nullopt;
  return reopen_near(kept);
}

std::optional<int32_t> ListScreen::print_or_write_marked(bool print) {
  print_or_write(nullptr, area_, handle_, print, true, kOutputWhole);
  return std::nullopt;
}

std::optional<int32_t> ListScreen::mark_range(bool mark) {
  ketlo::mark_range(area_, uids_, shown_numbers(0, uids_.size()), mark);
  return std::nullopt;
}

int32_t ListScreen::back_to_opened() const {
  return static_cast<int32_t>(number_near(handle_, opened_uid_));
}

// The flag of the rows after which the whole page is drawn again.
constexpr uint8_t kListRedraws = 1;

// The list lists on after a command; leaving it ends with the message to read next.
constexpr std::optional<int32_t> kListOn;

const ListCommand ListScreen::kCommands[] = {
    {cmd_list_up, "LISTUP", "previous message in the list",
     [](ListScreen& s) {
       s.move_to(s.bar_ > 0 ? s.bar_ - 1 : 0, false);
       return kListOn;
     }},
    {cmd_list_down, "LISTDOWN", "next message in the list",
     [](ListScreen& s) {
       s.move_to(s.bar_ + 1, true);
       return kListOn;
     }},
    {cmd_list_page_up, "LISTPAGEUP", "one screen up",
     [](ListScreen& s) {
       s.page(false);
       return kListOn;
     }},
    {cmd_list_page_down, "LISTPAGEDOWN", "one screen down",
     [](ListScreen& s) {
       s.page(true);
       return kListOn;
     }},
    {cmd_list_first, "LISTHOME", "first message",
     [](ListScreen& s) {
       s.move_to(0, false);
       return kListOn;
     }},
    {cmd_list_last, "LISTEND", "last message",
     [](ListScreen& s) {
       s.move_to(s.last(), true);
       return kListOn;
     }},
    {cmd_list_move_marked, "LISTMOVE", "move the marked messages to another area",
     [](ListScreen& s) { return s.move_copy_marked(true); }, kListRedraws},
    {cmd_list_copy_marked, "LISTCOPY", "copy the marked messages to another area",
     [](ListScreen& s) { return s.move_copy_marked(false); }, kListRedraws},
    {cmd_list_delete_marked, "LISTDELETE", "delete the marked messages",
     [](ListScreen& s) { return s.delete_marked(); }},
    {cmd_list_write_marked, "LISTWRITE", "write the marked messages to a file",
     [](ListScreen& s) { return s.print_or_write_marked(false); }, kListRedraws},
    {cmd_list_quit, "LISTEXIT", "leave the list and the program (queues `READEXIT`)",
     [](ListScreen& s) -> std::optional<int32_t> {
       push_key(cmd_read_quit);
       return s.back_to_opened();
     }},
    {cmd_list_toggle_columns, "LISTSWITCH",
     "switch between the layouts with and without the To column",
     [](ListScreen& s) {
       s.layout_.brief = !s.layout_.brief;
       s.cache_.clear();
       return kListOn;
     },
     kListRedraws},
    {cmd_list_print_marked, "LISTPRINT", "print the marked messages",
     [](ListScreen& s) { return s.print_or_write_marked(true); }, kListRedraws},
    {cmd_list_help, "LISTHELP", "show help page 2 (list)",
     [](ListScreen&) {
       show_help(kListHelpPage);
       return kListOn;
     }},
    {cmd_list_leave, "LISTABORT", "leave the list, back to the message shown before",
     [](ListScreen& s) -> std::optional<int32_t> { return s.back_to_opened(); }},
    {cmd_list_detail, "LISTDETAILS", "show the header of the highlighted message in a box",
     [](ListScreen& s) {
       detail_view(s.handle_, s.area_, s.shown_number(s.bar_), static_cast<int>(s.bar_ - s.top_));
       return kListOn;
     },
     kListRedraws},
    {cmd_list_shell, "LISTSHELL", "start the operating-system shell",
     [](ListScreen&) {
       os_shell();
       return kListOn;
     },
     kListRedraws},
    {cmd_list_select, "LISTREADMSG", "leave the list and read the highlighted message",
     [](ListScreen& s) -> std::optional<int32_t> {
       return static_cast<int32_t>(number_near(s.handle_, s.uid_at_bar()));
     }},
    {cmd_list_mark, "LISTTAG",
     "mark or unmark the highlighted message, then move on in the last direction",
     [](ListScreen& s) {
       s.flip_mark();
       return kListOn;
     }},
    {cmd_list_mark_range, "LISTTAGRANGE", "mark the messages of a range of numbers (\"Tag:\")",
     [](ListScreen& s) { return s.mark_range(true); }, kListRedraws},
    {cmd_list_unmark_range, "LISTUNTAGRANGE", "unmark a range (\"Untag:\")",
     [](ListScreen& s) { return s.mark_range(false); }, kListRedraws},
    {cmd_list_mark_all, "LISTTAGALL", "mark all messages in the list",
     [](ListScreen& s) {
       mark_all(s.area_, s.uids_.uids);
       return kListOn;
     },
     kListRedraws},
    {cmd_list_unmark_all, "LISTUNTAGALL", "remove all marks",
     [](ListScreen& s) {
       unmark_all(s.area_);
       return kListOn;
     },
     kListRedraws},
};

int32_t ListScreen::run(uint32_t opened_uid) {
  opened_uid_ = opened_uid;
  if (!open(opened_uid)) return 0;
  for (;;) {
    draw();
    const ListCommand* command = find_row(list_commands(), get_key(true, kContextList));
    if (!command) continue;
    if (const std::optional<int32_t> end = command->run(*this)) return *end;
    if (command->flags & kListRedraws) redraw_all_ = true;
  }
}

std::span<const ListCommand> list_commands() {
  return ListScreen::kCommands;
}

int32_t message_list(MsgArea* handle, AreaRecord& area, int32_t number, bool brief) {
  const uint32_t uid = number > 0 ? number_to_uid(handle, static_cast<uint32_t>(number)) : 0;
  ListScreen screen(handle, area, brief);
  InFront in_front(g_shown, screen, redraw_after_resize);
  return screen.run(uid);
}

}  // namespace ketlo
