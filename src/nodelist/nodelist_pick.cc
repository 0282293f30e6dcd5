#include "nodelist/nodelist_pick.h"

#include <algorithm>
#include <vector>

#include "nodelist/entry_details.h"
#include "platform/key_codes.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/status.h"
#include "ui/window.h"
#include "ui/writers.h"

namespace ketlo {

namespace {

// The page holds rows - 3 entries: the window's frame and the status line take the rest.
int page_size() {
  return std::max(screen_rows() - 3, 1);
}
// How far the page start moves for PgUp and for the full last page.
int page_step() {
  return std::max(screen_rows() - 4, 0);
}

struct Pick {
  NodelistHandle handle;
  std::vector<NodelistEntry> page;
  int highlight = 0;
  int start_row = 0;  // the row of the entry the last build started from
  Window window;
  bool shown = false;  // the window is open
  int shown_entries = 0;
  int shown_rows = 0;  // the screen's height when the window was made
};

// Moves back up to n entries, stopping early at the first one. False on a failing move.
bool step_back(const NodelistHandle& handle, int n) {
  for (int i = 0; i < n; ++i) {
    const int rc = nodelist_prev(handle, nullptr);
    if (rc == kNodelistBeforeFirst) return true;
    if (rc < 0) return false;
  }
  return true;
}

// The page from the position on: that entry (the last or first one when the position is past
// an end) and the entries after it. A page that meets the end before it is full is built once
// more so that it ends on the last entry. The page start is marked; the position is left on
// the last entry of the page. False when the page cannot be read.
bool build_page(Pick& p) {
  int from_start = 0;  // entries from the starting entry to the end
  p.start_row = 0;
  for (bool refilled = false;; refilled = true) {
    NodelistEntry entry;
    int rc = nodelist_read(p.handle, entry);
    if (rc == kNodelistPastLast) rc = nodelist_last(p.handle, &entry);
    if (rc == kNodelistBeforeFirst) rc = nodelist_first(p.handle, &entry);
    if (rc < 0) return false;
    nodelist_mark(p.handle);
    p.page.assign(1, entry);
    bool at_end = false;
    while (static_cast<int>(p.page.size()) < page_size() && !at_end) {
      rc = nodelist_next(p.handle, &entry);
      if (rc == kNodelistPastLast)
        at_end = true;
      else if (rc < 0)
        return false;
      else
        p.page.push_back(entry);
    }
    if (refilled) p.start_row = std::max(static_cast<int>(p.page.size()) - from_start, 0);
    if (!at_end || refilled) return true;
    from_start = static_cast<int>(p.page.size());
    if (nodelist_last(p.handle, nullptr) < 0 || !step_back(p.handle, page_step())) return false;
  }
}

// Returns to the page start, moves from there, and builds the page again.
bool rebuild_from_start(Pick& p, bool (*move)(const NodelistHandle&)) {
  return nodelist_back(p.handle, nullptr) >= 0 && move(p.handle) && build_page(p);
}

bool stay(const NodelistHandle&) {
  return true;
}
bool one_back(const NodelistHandle& handle) {
  return step_back(handle, 1);
}
bool page_back(const NodelistHandle& handle) {
  return step_back(handle, page_step());
}
bool one_on(const NodelistHandle& handle) {
  const int rc = nodelist_next(handle, nullptr);
  return rc >= 0 || rc == kNodelistPastLast;
}

// Makes the window for the page, again only when the number of entries or the screen's
// height changed.
void place_window(Pick& p) {
  const int n = static_cast<int>(p.page.size());
  if (p.shown && n == p.shown_entries && screen_rows() == p.shown_rows) return;
  if (p.shown) window_close(p.window);
  int top = screen_rows() / 2 - n / 2 - 1;
  if (top + n + 2 > screen_rows() - 2) --top;
  top = std::max(top, 0);
  p.window = Window{.top = top,
                    .left = 0,
                    .bottom = top + n + 1,
                    .right = 79,
                    .frame_colour = colour(colour_list_frame),
                    .text_colour = colour(colour_list_text),
                    .save = true};
  window_open(p.window);
  p.shown = true;
  p.shown_entries = n;
  p.shown_rows = screen_rows();
  status_line(" Use ~TAB~ for details, cursor keys and page-up/down to move, ~enter~ to accept");
}

void draw_page(const Pick& p) {
  for (size_t j = 0; j < p.page.size(); ++j) {
    const NodelistEntry& e = p.page[j];
    const uint8_t attribute =
        static_cast<int>(j) == p.highlight ? colour(colour_list_bar) : colour(colour_list_text);
    write_formatted(p.window.top + static_cast<int>(j) + 1, 1, attribute,
                    "%-25.25s  %-30.30s  %-19.19s", e.sysop.c_str(), e.system_name.c_str(),
                    format_address(e.address).c_str());
  }
  set_cursor(3, p.window.top + p.highlight + 2);
}

// The keys of the list until Enter or Esc (or a move that fails, which ends as Esc does).
std::optional<NodelistEntry> choose(Pick& p) {
  for (;;) {
    place_window(p);
    draw_page(p);
    const int key = get_key(true, kContextNone);
    // After a resize the page takes the new height (the window saved what is shown now).
    if (screen_rows() != p.shown_rows && !rebuild_from_start(p, stay)) return std::nullopt;
    const int last_row = static_cast<int>(p.page.size()) - 1;
    bool ok = true;
    switch (key) {
      case kKeyUp:
        if (p.highlight > 0)
          --p.highlight;
        else
          ok = rebuild_from_start(p, one_back);
        break;
      case kKeyDown:
        if (p.highlight < last_row)
          ++p.highlight;
        else
          ok = rebuild_from_start(p, one_on);
        break;
      case kKeyPgUp:
        ok = rebuild_from_start(p, page_back);
        p.highlight = 0;
        break;
      case kKeyPgDn:
        ok = build_page(p);
        p.highlight = 0;
        break;
      case kKeyTab:
        show_entry_details(p.page[static_cast<size_t>(std::min(p.highlight, last_row))],
                           p.window.top + p.highlight + 1);
        break;
      case kKeyEnter:
        return p.page[static_cast<size_t>(std::min(p.highlight, last_row))];
      case kKeyEsc:
        return std::nullopt;
      default:
        break;
    }
    if (!ok) return std::nullopt;
    p.highlight = std::clamp(p.highlight, 0, static_cast<int>(p.page.size()) - 1);
  }
}

// A quiet look-up decides by the search alone: the exact address, or for a name the entry
// whose key the search met first; nothing when the search does not find the key.
std::optional<NodelistEntry> check(const NodelistHandle& handle, const NetAddress& address,
                                   std::string_view name) {
  NodelistEntry entry;
  if (nodelist_find(handle, address, name, &entry) != kNodelistFound) return std::nullopt;
  return entry;
}

}  // namespace

std::optional<NodelistEntry> nodelist_pick(const NetAddress& address, std::string_view name,
                                           bool by_name, bool interactive) {
  const bool clock_was_running = clock_running();
  const std::optional<NodelistHandle> handle = nodelist_open(by_name);
  if (!handle) return std::nullopt;
  std::optional<NodelistEntry> chosen;
  if (!interactive) {
    chosen = check(*handle, address, name);
  } else if (const int found = nodelist_find(*handle, address, name, nullptr);
             found != kNodelistError) {
    Pick p;
    p.handle = *handle;
    if (build_page(p)) {
      // A found entry keeps the highlight when the page was filled back from the end, so
      // that Enter takes what was asked for; a key that was not found starts on the first row.
      if (found == kNodelistFound) p.highlight = p.start_row;
      clock_off();
      chosen = choose(p);
      window_close(p.window);
      if (clock_was_running) clock_on();
    }
  }
  nodelist_close(*handle);
  return chosen;
}

}  // namespace ketlo
