// Framed windows, and the open ones that saved their background, kept to follow a resize.
#include "ui/window.h"

#include <string>
#include <utility>
#include <vector>

#include "ui/screen.h"
#include "ui/status.h"
#include "ui/writers.h"

namespace ketlo {
namespace {

// Frame characters: top-left, top-right, bottom-left, bottom-right, horizontal, vertical,
// then the title brackets (before, after).
struct Frame {
  // The six pieces of the border.
  uint8_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
  uint8_t title_open, title_close;
};
constexpr Frame kSingle = {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3, 0xB4, 0xC3};
constexpr Frame kDouble = {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA, 0xB9, 0xCC};

const Frame& frame_of(const Window& w) {
  return w.frame_type == kFrameDouble ? kDouble : kSingle;
}

void border_row(int row, int left, int right, uint8_t attribute, uint8_t first, uint8_t line,
                uint8_t last) {
  put_char(row, left, attribute, first);
  for (int c = left + 1; c < right; ++c) put_char(row, c, attribute, line);
  put_char(row, right, attribute, last);
}

// What was written into an open window, to write again after a resize: a title when
// `title`, else a window_text text.
struct Drawn {
  bool title = false;
  // Stays at its default for a window_text text, as row and column do for a title, so that
  // remember can compare the same four fields for both kinds.
  TitlePlace place = kTitleLeft;
  int row = 0;
  int column = 0;
  std::string text;
  int highlight = 0;
};

// The record has its own copy of the Window, tied to the caller's by the id. A resize places the
// copy anew and leaves the caller's rectangle as it was, so later drawing and closing go by the
// copy.
struct OpenWindow {
  Window window;
  // Row by row from the top left corner, attribute in the high byte and character in the low one:
  // 0x1741 is character 0x41 in attribute 0x17.
  std::vector<uint16_t> saved;  // the covered cells
  std::vector<Drawn> drawn;
};

// The open windows that saved their background, in opening order.
std::vector<OpenWindow>& open_windows() {
  static std::vector<OpenWindow> windows;
  return windows;
}

// Id 0 marks a window without a record. The result points into the vector, so it must not be kept
// across an open or a close.
OpenWindow* find_open(const Window& w) {
  if (w.id == 0) return nullptr;
  for (OpenWindow& open : open_windows())
    if (open.window.id == w.id) return &open;
  return nullptr;
}

std::vector<uint16_t> save_cells(const Window& w) {
  std::vector<uint16_t> saved;
  for (int r = w.top; r <= w.bottom; ++r)
    for (int c = w.left; c <= w.right; ++c) saved.push_back(screen_cell(r, c));
  return saved;
}

// Walks the cells in the order save_cells took them, so it needs the rectangle they were saved
// with; it stops early when the saved cells run out.
void restore_cells(const Window& w, const std::vector<uint16_t>& saved) {
  size_t i = 0;
  for (int r = w.top; r <= w.bottom; ++r) {
    for (int c = w.left; c <= w.right && i < saved.size(); ++c, ++i)
      put_char(r, c, static_cast<uint8_t>(saved[i] >> 8), static_cast<uint8_t>(saved[i] & 0xFF));
  }
}

void draw_frame(const Window& w) {
  const Frame& f = frame_of(w);
  uint8_t attribute = static_cast<uint8_t>(w.frame_colour);
  border_row(w.top, w.left, w.right, attribute, f.top_left, f.horizontal, f.top_right);
  for (int r = w.top + 1; r < w.bottom; ++r) {
    put_char(r, w.left, attribute, f.vertical);
    put_char(r, w.right, attribute, f.vertical);
  }
  border_row(w.bottom, w.left, w.right, attribute, f.bottom_left, f.horizontal, f.bottom_right);
  if (w.fill != kFillNone) {
    fill_rect(w.top + 1, w.left + 1, w.bottom - 1, w.right - 1, static_cast<uint8_t>(w.text_colour),
              w.fill);
  }
}

void draw_title(const Window& w, TitlePlace place, std::string_view text, int highlight) {
  // Counted without the "~" toggles, which take no cell. With left 9, right 69 and a length of 10,
  // the title and its two brackets take columns 10 to 21 at the left, 57 to 68 at the right and 34
  // to 45 in the centre.
  int length = display_length(text);
  int column = place == kTitleLeft    ? w.left + 1
               : place == kTitleRight ? w.right - length - 2
                                      : w.left + (w.right - w.left - length) / 2;
  const Frame& f = frame_of(w);
  std::string title;
  title += static_cast<char>(f.title_open);
  title.append(text);
  title += static_cast<char>(f.title_close);
  uint8_t frame = static_cast<uint8_t>(w.frame_colour);
  write_highlighted(w.top, column, frame, highlight ? static_cast<uint8_t>(highlight) : frame,
                    title);
}

void draw_text(const Window& w, int row, int column, std::string_view text) {
  write_text(w.top + row + 1, w.left + column + 1, static_cast<uint8_t>(w.text_colour), text);
}

// Keeps what was written for the redraw; a later text at the same place replaces it.
void remember(const Window& w, Drawn drawn) {
  OpenWindow* open = find_open(w);
  if (!open) return;
  // A replaced entry keeps its position in the list, so a redraw follows the order in which the
  // places were first written.
  for (Drawn& kept : open->drawn) {
    if (kept.title == drawn.title && kept.place == drawn.place && kept.row == drawn.row &&
        kept.column == drawn.column) {
      kept = std::move(drawn);
      return;
    }
  }
  open->drawn.push_back(std::move(drawn));
}

// The status clock keeps off a window's cells while it is open, and has them back (if it had
// them before) when the window's background is put back.
void take_clock_cells(Window& w) {
  if (!covers_clock(w.top, w.left, w.bottom, w.right)) return;
  // When two windows cover a free clock, the first notes true and the second false; closed in
  // reverse order they hand back false, then true, and the clock stays away until both are gone.
  w.clock_was_free = clock_cells_free();
  set_clock_cells_free(false);
}

void give_back_clock_cells(const Window& w) {
  if (covers_clock(w.top, w.left, w.bottom, w.right)) set_clock_cells_free(w.clock_was_free);
}

void windows_before_resize() {
  std::vector<OpenWindow>& windows = open_windows();
  // Newest first, because an upper window's saved cells can hold parts of the windows below it;
  // the clock states unwind in the same order.
  for (auto open = windows.rbegin(); open != windows.rend(); ++open) {
    restore_cells(open->window, open->saved);
    give_back_clock_cells(open->window);
  }
}

void windows_after_resize() {
  for (OpenWindow& open : open_windows()) {
    if (open.window.place) open.window.place(open.window);
    // Saved after placing and before drawing: earlier the rectangle would be the old one, later
    // the cells would hold the window's own frame. Going oldest first lets an upper window save
    // the redrawn ones beneath it.
    open.saved = save_cells(open.window);
    take_clock_cells(open.window);
    draw_frame(open.window);
    for (const Drawn& drawn : open.drawn) {
      if (drawn.title)
        draw_title(open.window, drawn.place, drawn.text, drawn.highlight);
      else
        draw_text(open.window, drawn.row, drawn.column, drawn.text);
    }
  }
}

// Leaves the screen and the callers' ids alone; such an id then matches no record, and
// window_close puts nothing back.
void forget_open_windows() {
  open_windows().clear();
}

constexpr ScreenListener kOpenWindows{windows_before_resize, windows_after_resize,
                                      forget_open_windows};

}  // namespace

void window_open(Window& w) {
  if (w.place) w.place(w);
  // Comes before the record is made, so that the copy in it carries clock_was_free.
  take_clock_cells(w);
  if (OpenWindow* open = w.save ? find_open(w) : nullptr) {
    *open = {w, save_cells(w), {}};  // opened again without closing: saves anew, as before
  } else if (w.save) {
    static int last_id = 0;
    // Ids start at 1, as 0 means no record, and the id is set before the window is copied so that
    // both carry it.
    w.id = ++last_id;
    listen_to_screen(kOpenWindows);
    open_windows().push_back({w, save_cells(w), {}});
  }
  draw_frame(w);
}

void window_close(Window& w) {
  std::vector<OpenWindow>& windows = open_windows();
  for (auto open = windows.begin(); w.id != 0 && open != windows.end(); ++open) {
    if (open->window.id != w.id) continue;
    // Uses the rectangle of the record, which may have moved in a resize since the caller's was
    // set.
    restore_cells(open->window, open->saved);
    give_back_clock_cells(open->window);
    windows.erase(open);
    // The erase invalidates the iterator, so the loop must end here.
    break;
  }
  // A second close of the same window finds id 0 and does nothing.
  w.id = 0;
}

void window_title(const Window& w, TitlePlace place, std::string_view text, int highlight) {
  const OpenWindow* open = find_open(w);
  draw_title(open ? open->window : w, place, text, highlight);
  remember(w, {true, place, 0, 0, std::string(text), highlight});
}

void window_text(const Window& w, int row, int column, std::string_view text) {
  const OpenWindow* open = find_open(w);
  draw_text(open ? open->window : w, row, column, text);
  remember(w, {false, kTitleLeft, row, column, std::string(text), 0});
}

}  // namespace ketlo
