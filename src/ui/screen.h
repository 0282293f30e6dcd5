// The screen: geometry, the cell buffer every writer draws into, the cursor, and the hand-over
// of finished frames to the console.
//
// The buffer holds screen_rows() × screen_cols() cells of 16 bits, row after row: low byte the
// character (display code page), high byte the attribute. Nothing in ui/ writes to the
// terminal; screen_flush() hands the buffer to the console, which sends what changed. The
// keyboard functions flush before they wait, so screens need not flush themselves; code that
// works for a while without reading keys (a spinner, a "Please wait" box) is shown by the
// flush the spinner, message_box and key_waiting() do.
#pragma once
#include <cstdint>

#include "platform/console.h"

namespace ketlo {

// Finds the geometry (from the active console; when none is active, the terminal console is
// opened, and without a terminal the program ends with a message on standard error and 254)
// and sizes the buffer, keeping what it held where it still fits. The first run also records
// the start-up geometry.
void screen_init();

// 25, 28 or 50 lines: the terminal decides the size, so this re-reads the geometry and hides
// the cursor; any other value does nothing.
void set_screen_lines(int lines);

// Back to the geometry of start-up (used on the way out): the terminal decides its size, so
// this re-reads it, as set_screen_lines with the start-up row count does.
void restore_screen_mode();

// Gives the terminal back as it was before the program took it (normal screen, line mode,
// cursor shown); the last thing before the program ends. Safe to call twice; exit() and the
// fatal signals do it too.
void screen_release();

int screen_cols();
int screen_rows();
uint16_t screen_cells();
// The geometry of the first screen_init.
int startup_screen_rows();

// The buffer and one cell of it.
uint16_t* screen_buffer();
uint16_t screen_cell(int row, int column);

// Cursor position (column, row), both counted from 1, and shape (kCursorHidden,
// kCursorNormal, kCursorInsert, or any start/end line word).
void set_cursor(int column, int row);
void set_cursor_shape(uint16_t shape);
uint16_t cursor_shape();

// Shows the buffer now. screen_flush_soon() does so only when the last flush is some time ago
// (for loops that call it often).
void screen_flush();
void screen_flush_soon();

// Adapts to a resized terminal (or one taken back after a stop): new geometry, the resize
// hook, a full repaint. True when that happened.
bool screen_check_resize();
// Called after the geometry changed, so that the screen in front can draw itself again for
// the new size (the buffer keeps the old contents where they fit). Returns the hook it
// replaces.
using ResizeHook = void (*)();
ResizeHook set_screen_resize_hook(ResizeHook hook);

// A unit that keeps cells of the screen listens to it: around a change of geometry it puts back
// what it covers (before_resize, newest listener first) and saves and draws itself again
// (after_resize, oldest first), and reset_screen makes it forget what it keeps. Open windows
// and the screen stack register themselves when they first keep something, so that the screen
// includes neither. An empty slot is skipped.
struct ScreenListener {
  void (*before_resize)() = nullptr;
  void (*after_resize)() = nullptr;
  void (*reset)() = nullptr;
  bool operator==(const ScreenListener&) const = default;
};
// Adds `listener`; adding the same one again changes nothing. Listeners stay through
// reset_screen.
void listen_to_screen(const ScreenListener& listener);

// Makes `screen` the screen in front for as long as this lives: `shown` points at it and
// `hook` (which draws *shown again) follows resizes. When it ends (also by an exception) the
// screen that was in front before is in front again, with its own hook: a message list opened
// from the reader hands the resizes back to that reader.
template <typename Screen>
class InFront {
 public:
  InFront(Screen*& shown, Screen& screen, ResizeHook hook)
      : shown_(shown), previous_screen_(shown), previous_hook_(set_screen_resize_hook(hook)) {
    shown_ = &screen;
  }
  ~InFront() {
    shown_ = previous_screen_;
    set_screen_resize_hook(previous_hook_);
  }
  InFront(const InFront&) = delete;
  InFront& operator=(const InFront&) = delete;

 private:
  Screen*& shown_;
  Screen* previous_screen_;
  ResizeHook previous_hook_;
};

// Gives the terminal to a child program and takes it back (with a full repaint).
void screen_suspend();
void screen_resume();

// The display code page (CP437 by default).
void screen_set_code_page(CodePageId page);

void beep();

// Forgets the screen state, the stack and the geometry (tests). The console stays active.
void reset_screen();

}  // namespace ketlo
