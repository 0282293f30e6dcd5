#include "ui/screen.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "core/report.h"
#include "platform/clock.h"
#include "platform/terminal_console.h"
#include "ui/ui_settings.h"

namespace ketlo {
namespace {

// Low byte 0x20 is the blank character, high byte 0x07 its attribute.
constexpr uint16_t kBlankCell = 0x0720;
// screen_flush_soon() shows the buffer at most this often.
constexpr uint64_t kFlushIntervalMs = 40;

struct ScreenState {
  int cols = 0;
  int rows = 0;
  // A negative value means that screen_init has not yet recorded the start-up size.
  int startup_rows = -1;
  std::vector<uint16_t> cells;
  ConsoleCursor cursor;
  uint64_t last_flush_ms = 0;
  ResizeHook resize_hook = nullptr;
};

ScreenState g_screen;
// Outside ScreenState: reset_screen calls them and keeps them.
std::vector<ScreenListener> g_listeners;

// Does not return without a console, so callers need no null check. The code page is set here just
// for a terminal console opened by this call; one that was already active is returned unchanged.
Console* console() {
  Console* c = active_console();
  if (c) return c;
  c = open_terminal_console();
  if (!c) {
    std::fprintf(stderr, "%s\n", terminal_console_problem().c_str());
    std::fflush(stderr);
    ::_exit(kFatalExitCode);
  }
  set_active_console(c);
  c->set_code_page(ui_settings().code_page);
  return c;
}

// Resizes the buffer to the console's size, keeping the top-left part that still fits.
void adopt_geometry(ConsoleSize size) {
  // At least one cell, so that the buffer is not empty even if the console reports a size of zero.
  int cols = std::max(size.columns, 1), rows = std::max(size.rows, 1);
  if (cols == g_screen.cols && rows == g_screen.rows) return;
  std::vector<uint16_t> cells(static_cast<size_t>(cols) * rows, kBlankCell);
  // Copies row by row because the row length changes: going from 80 x 25 to 100 x 20 keeps 20 rows
  // of 80 cells and leaves columns 80 to 99 blank.
  for (int r = 0; r < std::min(rows, g_screen.rows); ++r) {
    const uint16_t* from = g_screen.cells.data() + static_cast<size_t>(r) * g_screen.cols;
    std::copy(from, from + std::min(cols, g_screen.cols),
              cells.data() + static_cast<size_t>(r) * cols);
  }
  g_screen.cells.swap(cells);
  g_screen.cols = cols;
  g_screen.rows = rows;
}

}  // namespace

void screen_init() {
  Console* c = console();
  adopt_geometry(c->size());
  if (g_screen.startup_rows < 0) g_screen.startup_rows = g_screen.rows;
}

void set_screen_lines(int lines) {
  if (lines != 25 && lines != 28 && lines != 50) return;
  screen_init();
  set_cursor_shape(kCursorHidden);
}

void restore_screen_mode() {
  set_screen_lines(g_screen.startup_rows);
}

void screen_release() {
  if (Console* c = active_console()) {
    c->suspend();
    // Closes just the terminal console; another active console stays in place. The active pointer
    // is cleared before closing so that it does not outlast the console, and a second call then
    // finds nothing to do.
    if (c == current_terminal_console()) {
      set_active_console(nullptr);
      close_terminal_console();
    }
  }
}

int screen_cols() {
  return g_screen.cols;
}
int screen_rows() {
  return g_screen.rows;
}
uint16_t screen_cells() {
  return static_cast<uint16_t>(g_screen.cols * g_screen.rows);
}
int startup_screen_rows() {
  return g_screen.startup_rows;
}

// The pointer is valid until the geometry changes, because adopt_geometry swaps in a new vector;
// fetch it again after screen_init or a resize.
uint16_t* screen_buffer() {
  return g_screen.cells.data();
}

uint16_t screen_cell(int row, int column) {
  // Outside the buffer the result is 0, which differs from a blank cell (0x0720).
  if (row < 0 || row >= g_screen.rows || column < 0 || column >= g_screen.cols) return 0;
  return g_screen.cells[static_cast<size_t>(row) * g_screen.cols + column];
}

void set_cursor(int column, int row) {
  g_screen.cursor.column = column - 1;
  g_screen.cursor.row = row - 1;
}

void set_cursor_shape(uint16_t shape) {
  g_screen.cursor.shape = shape;
}
uint16_t cursor_shape() {
  return g_screen.cursor.shape;
}

void screen_flush() {
  Console* c = active_console();
  if (!c || g_screen.cells.empty()) return;
  c->present(g_screen.cells.data(), g_screen.cols, g_screen.rows, g_screen.cursor);
  g_screen.last_flush_ms = monotonic_ms();
}

void screen_flush_soon() {
  if (monotonic_ms() - g_screen.last_flush_ms >= kFlushIntervalMs) screen_flush();
}

bool screen_check_resize() {
  Console* c = active_console();
  if (!c || !c->take_resize()) return false;
  int cols = g_screen.cols, rows = g_screen.rows;
  adopt_geometry(c->size());
  if (cols != g_screen.cols || rows != g_screen.rows) {
    for (auto listener = g_listeners.rbegin(); listener != g_listeners.rend(); ++listener)
      if (listener->before_resize) listener->before_resize();
    if (g_screen.resize_hook) g_screen.resize_hook();
    for (const ScreenListener& listener : g_listeners)
      if (listener.after_resize) listener.after_resize();
  }
  c->repaint();
  screen_flush();
  return true;
}

ResizeHook set_screen_resize_hook(ResizeHook hook) {
  return std::exchange(g_screen.resize_hook, hook);
}

void listen_to_screen(const ScreenListener& listener) {
  if (std::find(g_listeners.begin(), g_listeners.end(), listener) == g_listeners.end())
    g_listeners.push_back(listener);
}

void screen_suspend() {
  // Shows what was drawn last before the console is handed over.
  screen_flush();
  if (Console* c = active_console()) c->suspend();
}

void screen_resume() {
  Console* c = active_console();
  if (!c) return;
  c->resume();
  // The size may have changed while the child program ran. The repaint below is still needed, as
  // the check does nothing when no resize is reported.
  screen_check_resize();
  c->repaint();
  screen_flush();
}

void screen_set_code_page(CodePageId page) {
  // Stored in the settings too, so that a terminal console opened later by console() starts with
  // the same page.
  ui_settings().code_page = page;
  if (Console* c = active_console()) c->set_code_page(page);
}

void beep() {
  if (Console* c = active_console()) c->beep();
}

void reset_screen() {
  for (const ScreenListener& listener : g_listeners)
    if (listener.reset) listener.reset();
  g_screen = ScreenState{};
}

}  // namespace ketlo
