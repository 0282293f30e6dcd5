#include "areas/select_area.h"

#include <algorithm>
#include <vector>

#include "areas/area_line.h"
#include "areas/listing_mode.h"
#include "areas/live_counts.h"
#include "areas/scan.h"
#include "areas/speed_search.h"
#include "areas/tagsets.h"
#include "config/commands.h"
#include "config/config.h"
#include "outside/os_shell.h"
#include "platform/key_codes.h"
#include "ui/area_picker.h"
#include "ui/boxes.h"
#include "ui/colours.h"
#include "ui/help.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/screen.h"
#include "ui/status.h"
#include "ui/window.h"
#include "ui/writers.h"

namespace ketlo {
namespace {

constexpr const char* kHeader =
    "  Area description:                                                New    Last  ";
constexpr int kFirstLineRow = 2;  // the window's frame is on row 1
constexpr int kLineColumn = 1;
constexpr int kListRight = 79;
constexpr int kCtrlL = 12;

AreaListPosition g_home;

}  // namespace

// Where the command loop goes next: build the listing again (with the highlight on the first
// line, or where it is), draw the whole screen, or draw the lines.
enum class AreaNext : uint8_t { rebuild, relist, screen, lines };

// One call of select_area.
struct AreaScreen {
  AreaRecord* head = nullptr;
  int pick = 0;
  AreaListPosition pos;
  std::vector<AreaRecord*> listed;
  int rows = 0;  // lines the window shows
  bool moved_down = true;
  AreaListPosition drawn{-1, -1};  // what the lines on the screen show; top -1: nothing
  AreaRecord* chosen = nullptr;
  bool done = false;
};

namespace {

using Next = AreaNext;

int count(const AreaScreen& s) {
  return static_cast<int>(s.listed.size());
}
int last_top(const AreaScreen& s) {
  return std::max(count(s) - s.rows, 0);
}

void build_listing(AreaScreen& s) {
  s.listed.clear();
  for (AreaRecord* area = s.head; area; area = area->next)
    if (area_listed(*area, s.pick)) s.listed.push_back(area);
}

// An empty listing falls back to a wider mode; false when even all areas are none.
bool widen_empty_listing() {
  set_scan_done(false);
  switch (config().startup_view) {
    case kListTaggedUnread:
      message_box("No more new messages in tagged areas..");
      config().startup_view = kListTagged;
      return true;
    case kListUnread:
      message_box("No more areas with unread messages..");
      config().startup_view = kListAll;
      return true;
    case kListTagged:
      message_box("No tagged areas found..");
      config().startup_view = kListAll;
      return true;
    default:
      return false;
  }
}

// What a pick asks for, on the list's top border left of the speed search, and how to answer
// on the bottom row, which the list leaves free in pick mode.
constexpr int kPickTitleWidth = 36;
constexpr const char* kPickHint =
    " ~Enter~ pick   ~Esc~ cancel   type the start of a tag to go to it";

// Keeps the highlight inside the listing and on the page.
void keep_in_view(AreaScreen& s) {
  s.rows = std::min(count(s), screen_rows() - (s.pick ? 4 : 3));
  AreaListPosition& p = s.pos;
  p.highlight = std::clamp(p.highlight, 0, count(s) - 1);
  if (p.highlight < p.top || p.highlight >= p.top + s.rows) p.top = p.highlight - s.rows / 2;
  p.top = std::clamp(p.top, 0, last_top(s));
}

void draw_frame(AreaScreen& s) {
  clear_screen(colour(colour_list_text));
  Window frame{.top = 1,
               .left = 0,
               .bottom = s.rows + 2,
               .right = kListRight,
               .frame_colour = colour(colour_list_frame),
               .text_colour = colour(colour_list_text),
               .fill = kFillNone};
  window_open(frame);
  write_text(0, 0, colour(colour_area_header), kHeader);
  speed_search(0, nullptr, 0, s.pick);
  if (s.pick) {
    const std::string& title = area_pick_title();
    if (!title.empty())
      window_title(frame, kTitleLeft, " " + title.substr(0, kPickTitleWidth) + " ", 0);
    status_line(kPickHint);
  } else {
    show_status_notice();
  }
  s.drawn = {-1, -1};
}

void draw_line(const AreaScreen& s, int index) {
  const bool bar = index == s.pos.highlight;
  write_counted(index - s.pos.top + kFirstLineRow, kLineColumn,
                colour(bar ? colour_list_bar : colour_list_text), area_line(*s.listed[index]),
                kAreaLineWidth);
}

// Only what changed: the old and the new highlighted line while the page stayed, else the page.
void draw_lines(AreaScreen& s) {
  const AreaListPosition& p = s.pos;
  if (s.drawn.top == p.top) {
    if (s.drawn.highlight != p.highlight && s.drawn.highlight < count(s))
      draw_line(s, s.drawn.highlight);
    draw_line(s, p.highlight);
  } else {
    for (int i = p.top; i < p.top + s.rows; ++i) draw_line(s, i);
  }
  s.drawn = p;
  set_cursor(kLineColumn + 1, p.highlight - p.top + kFirstLineRow + 1);
}

void move_up(AreaScreen& s) {
  s.moved_down = false;
  if (s.pos.highlight > 0) {
    --s.pos.highlight;
    return;
  }
  s.pos = {count(s) - 1, last_top(s)};
}

void move_down(AreaScreen& s) {
  s.moved_down = true;
  if (s.pos.highlight < count(s) - 1) {
    ++s.pos.highlight;
    return;
  }
  s.pos = {0, 0};
}

void page_up(AreaScreen& s) {
  s.moved_down = false;
  AreaListPosition& p = s.pos;
  if (p.top == 0) {
    p.highlight = 0;
    return;
  }
  p.top = std::max(p.highlight - s.rows, 0);
  if (p.highlight >= p.top + s.rows) p.highlight = p.top;
}

void page_down(AreaScreen& s) {
  s.moved_down = true;
  AreaListPosition& p = s.pos;
  if (p.top == last_top(s)) {
    p.highlight = count(s) - 1;
    return;
  }
  p.top = std::min(p.top + s.rows, last_top(s));
  if (p.highlight < p.top) p.highlight = p.top;
}

bool tagged_listing() {
  return config().startup_view == kListTagged || config().startup_view == kListTaggedUnread;
}

Next tag(AreaScreen& s) {
  AreaRecord& area = *s.listed[s.pos.highlight];
  area.tagged = !area.tagged;
  if (tagged_listing()) return Next::rebuild;
  draw_line(s, s.pos.highlight);
  push_key(s.moved_down ? cmd_area_down : cmd_area_up);
  return Next::lines;
}

Next quit(AreaScreen& s) {
  if (option_set(opt_confirm_exit) && !confirm("Sure you want to leave Ketlo? [y/N]"))
    return Next::lines;
  s.done = true;
  return Next::lines;
}

Next choose(AreaScreen& s) {
  s.chosen = s.listed[s.pos.highlight];
  s.done = true;
  return Next::lines;
}

Next load_tags(AreaScreen&) {
  tagset_load_dialog();
  set_scan_done(false);
  return tagged_listing() ? Next::rebuild : Next::screen;
}

Next rescan(AreaScreen& s) {
  scan_areas(s.head, 0, 0);
  const int mode = config().startup_view;
  return mode == kListUnread || mode == kListTaggedUnread ? Next::rebuild : Next::screen;
}

Next view_mode(AreaScreen&) {
  if (choose_listing_mode() != 0) return Next::screen;
  set_scan_done(false);
  return Next::rebuild;
}

// Runs a dialog of another room; the whole screen is drawn again.
template <auto dialog>
Next dialog_then_screen(AreaScreen&) {
  dialog();
  return Next::screen;
}

void area_help() {
  show_help(0);
}

// The flag of the rows that pick mode ignores.
constexpr uint8_t kAreaHomeOnly = 1;

constexpr AreaCommand kAreaCommands[] = {
    {cmd_area_tag, "ASTAG",
     "toggle the tag of the highlighted area; when only tagged areas are listed the list is "
     "rebuilt, otherwise the cursor then moves one line in the direction of the last move",
     tag},
    {cmd_area_view_mode, "ASSETVIEW",
     "choose which areas are listed (all, tagged, with unread messages, tagged with unread "
     "messages) from a pick menu; ignored when the screen is used to pick a target area",
     view_mode, kAreaHomeOnly},
    {cmd_area_up, "ASUP", "highlight the previous area; from the first area wrap to the last",
     [](AreaScreen& s) {
       move_up(s);
       return Next::lines;
     }},
    {cmd_area_down, "ASDOWN", "highlight the next area; from the last area wrap to the first",
     [](AreaScreen& s) {
       move_down(s);
       return Next::lines;
     }},
    {cmd_area_first, "ASHOME", "highlight the first area",
     [](AreaScreen& s) {
       s.pos = {0, 0};
       return Next::lines;
     }},
    {cmd_area_last, "ASEND", "highlight the last area",
     [](AreaScreen& s) {
       s.pos = {count(s) - 1, last_top(s)};
       return Next::lines;
     }},
    {cmd_area_page_up, "ASPAGEUP", "one screen of areas up",
     [](AreaScreen& s) {
       page_up(s);
       return Next::lines;
     }},
    {cmd_area_page_down, "ASPAGEDOWN", "one screen of areas down",
     [](AreaScreen& s) {
       page_down(s);
       return Next::lines;
     }},
    {cmd_area_shell, "ASSHELL", "start the operating-system shell", dialog_then_screen<os_shell>},
    {cmd_area_rescan, "ASRESCAN", "forget all counts and scan every area again", rescan},
    {cmd_area_scan_rest, "ASSCAN", "scan the areas that have not been scanned yet",
     [](AreaScreen& s) {
       scan_areas(s.head, 0, 1);
       return Next::screen;
     }},
    {cmd_area_personal_scan, "ASSCANPERSONAL",
     "scan the areas for personal mail; ignored when picking a target area",
     [](AreaScreen& s) {
       scan_areas(s.head, 1, 0);
       return Next::relist;
     },
     kAreaHomeOnly},
    {cmd_area_save_tags, "ASTAGSETWRITE", "save the current area tags as a numbered tag set",
     dialog_then_screen<tagset_save_dialog>},
    {cmd_area_load_tags, "ASTAGSETREAD", "load a saved tag set", load_tags},
    {cmd_area_quit, "ASEXIT",
     "leave the program (asks \"Sure you want to leave Ketlo? [y/N]\" when confirmation is "
     "configured); ignored when picking a target area",
     quit, kAreaHomeOnly},
    {cmd_area_enter_list, "ASLIST",
     "enter the highlighted area and open the message list at once (queues `READLIST`)",
     [](AreaScreen& s) {
       push_key(cmd_read_list);
       return choose(s);
     }},
    {cmd_area_select, "ASENTER",
     "enter the highlighted area (or, when picking, take it as the target)", choose},
    {cmd_area_cancel, "ASQUIT",
     "when picking a target area: give up and return nothing; otherwise ignored",
     [](AreaScreen& s) {
       if (s.pick) s.done = true;
       return Next::lines;
     }},
    {cmd_area_help, "ASHELP", "show help page 0 (area selection)", dialog_then_screen<area_help>},
};

bool speed_search_key(int code) {
  return (code >= kKeySpace && code <= 255) || code == kKeyBackspace || code == kCtrlL;
}

void speed_search_step(AreaScreen& s, int code) {
  AreaRecord* start = s.head;
  int index = 0;
  if (code == kCtrlL) {
    start = s.listed[s.pos.highlight]->next;
    index = s.pos.highlight + 1;
  }
  const int found = speed_search(code, start, index, s.pick);
  if (found < 0) {
    if (!speed_search_text().empty()) beep();  // the text names no listed area
    return;
  }
  s.pos = {found, std::min(found, last_top(s))};
}

// The screen in front, laid out and drawn again when the terminal changes its size (the hook
// that calls this lives only while the screen runs).
AreaScreen* g_shown = nullptr;

void redraw_after_resize() {
  keep_in_view(*g_shown);
  draw_frame(*g_shown);
  draw_lines(*g_shown);
}

// Mail that arrived while the list waits for a key: the areas whose files changed are counted
// again and the screen drawn anew, the highlight kept on its area and on its row of the page.
// A listing that would be left empty (another program removed the last unread mail) stays as
// it is until the next command builds it.
bool follow_bases() {
  if (!live_counts_update()) return false;
  AreaScreen& s = *g_shown;
  AreaRecord* at = s.listed[s.pos.highlight];
  const int row = s.pos.highlight - s.pos.top;
  std::vector<AreaRecord*> shown = s.listed;
  build_listing(s);
  if (s.listed.empty()) s.listed = std::move(shown);
  if (const auto it = std::find(s.listed.begin(), s.listed.end(), at); it != s.listed.end()) {
    s.pos.highlight = static_cast<int>(it - s.listed.begin());
    s.pos.top = s.pos.highlight - row;
  }
  keep_in_view(s);
  draw_frame(s);
  draw_lines(s);
  return true;
}

// The list follows the bases while it waits for a key.
class FollowingBases {
 public:
  FollowingBases() : previous_(set_idle_hook(follow_bases)) {}
  ~FollowingBases() { set_idle_hook(previous_); }
  FollowingBases(const FollowingBases&) = delete;
  FollowingBases& operator=(const FollowingBases&) = delete;

 private:
  IdleHook previous_;
};

// The list's own wait for a key; the boxes and dialogs of its commands wait without the hook,
// so that no redraw of the list covers them.
int key_following_bases() {
  const FollowingBases following;
  return get_key(true, kContextAreaSelection);
}

// Steps 5 to 8 until the listing must be built again (rebuild or relist) or the screen is done.
Next run_listing(AreaScreen& s) {
  InFront in_front(g_shown, s, redraw_after_resize);
  Next next = Next::screen;
  while (!s.done) {
    if (next == Next::rebuild || next == Next::relist) return next;
    keep_in_view(s);
    if (next == Next::screen) draw_frame(s);
    draw_lines(s);
    const int code = key_following_bases();
    next = Next::lines;
    if (const AreaCommand* command = find_row(area_commands(), code)) {
      if (!(s.pick && (command->flags & kAreaHomeOnly))) next = command->run(s);
    } else if (speed_search_key(code)) {
      speed_search_step(s, code);
    }
  }
  return next;
}

}  // namespace

AreaRecord* select_area(AreaRecord* head, int pick, AreaRecord* current) {
  AreaScreen s;
  s.head = head;
  s.pick = pick;
  s.pos = g_home;
  bool first_pass = true;
  Next next = Next::rebuild;
  live_counts_start(head);
  while (!s.done) {
    live_counts_update();  // what changed while another screen was in front
    if (!pick &&
        (config().startup_view == kListUnread || config().startup_view == kListTaggedUnread))
      scan_areas(head, 0, 1);
    build_listing(s);
    if (first_pass) {
      const auto at = std::find(s.listed.begin(), s.listed.end(), current);
      if (at != s.listed.end()) s.pos.highlight = static_cast<int>(at - s.listed.begin());
      first_pass = false;
    } else if (next == Next::rebuild) {
      s.pos.highlight = 0;
    }
    if (s.listed.empty()) {
      s.pos.highlight = 0;
      if (pick || !widen_empty_listing()) return nullptr;
      continue;
    }
    next = run_listing(s);
  }
  if (!pick) {
    g_home = s.pos;
    // The notice of start-up was there while the list was: it is not shown again.
    dismiss_status_notice();
  }
  return s.chosen;
}

std::span<const AreaCommand> area_commands() {
  return kAreaCommands;
}

AreaListPosition& area_list_home() {
  return g_home;
}

void install_area_picker() {
  set_area_picker([](AreaRecord* current) { return select_area(area_list().head, 1, current); });
}

void reset_area_selection() {
  g_home = {};
  set_scan_done(false);
  reset_speed_search();
  reset_live_counts();
}

}  // namespace ketlo
