// The console: where the cell buffer is shown and keys come from.
//
// Two implementations: TerminalConsole (the real terminal, terminal_console.h) and
// ScriptConsole (tests, script_console.h). Only a console writes escape sequences; the screen
// layer draws into its own cell buffer and hands whole frames to present().
//
// A cell is 16 bits as in the PC text-mode buffer: the low byte the character (in the display
// code page), the high byte the attribute (bits 0-3 character colour, 4-6 background, 7 blink).
#pragma once
#include <cstdint>

#include "platform/codepage.h"

namespace ketlo {

struct ConsoleSize {
  int columns = 80;
  int rows = 25;
};

// The cursor as the screen layer sets it: position from 0 and the PC shape word
// (start line << 8 | end line; start line bit 0x20 set = hidden).
struct ConsoleCursor {
  int row = 0;
  int column = 0;
  uint16_t shape = 0x2000;
};

inline constexpr uint16_t kCursorHidden = 0x2000;
inline constexpr uint16_t kCursorNormal = 0x0607;
inline constexpr uint16_t kCursorInsert = 0x0407;

class Console {
 public:
  virtual ~Console() = default;

  // Waits at most timeout_ms for input; true when a key (or input) is ready. Never spins.
  virtual bool wait_input(int timeout_ms) = 0;

  // The geometry now. It changes only when the terminal is resized; take_resize() tells.
  virtual ConsoleSize size() const = 0;

  // True once after each change of size() (or after the terminal was given back and taken
  // again): the caller adapts its buffer and presents a whole frame, which is then drawn in
  // full.
  virtual bool take_resize() = 0;

  // True when a whole key can be read at once.
  virtual bool key_waiting() = 0;

  // The next key code (1-511, platform/key_codes.h); waits as long as it takes.
  virtual int read_key() = 0;

  // Shows a frame: `cells` holds rows × columns cells, row after row, for the size the caller
  // last saw. Sends only what differs from the frame shown before (everything after repaint()).
  virtual void present(const uint16_t* cells, int columns, int rows,
                       const ConsoleCursor& cursor) = 0;

  // Forgets what is on the terminal, so that the next present() draws everything.
  virtual void repaint() = 0;

  // The code page the cell characters are shown in and typed characters are turned into.
  virtual void set_code_page(CodePageId page) = 0;

  // Gives the terminal back to the normal line mode and screen (for a child program, a fatal
  // report) and takes it again. resume() leads to a full repaint.
  virtual void suspend() = 0;
  virtual void resume() = 0;

  // With the terminal given back (after suspend()), waits for `count` key presses.
  virtual void wait_keys_suspended(int count) = 0;

  // The beep.
  virtual void beep() = 0;
};

// The console the program runs on, or null before the screen is set up.
Console* active_console();
void set_active_console(Console* console);

// The hang-up rescue: when the terminal hangs up (SIGHUP, or its input ends) while a hook is
// set, the terminal console runs the hook in the program's normal flow (at its next wait for
// input, never inside the signal handler), so that the hook may save what the user typed;
// then the program ends as the hang-up demands. The hook must not wait for keys or draw.
// Without a hook SIGHUP ends the program at once, as the other fatal signals do.
void set_hangup_hook(void (*hook)());
bool hangup_hook_set();  // async-signal-safe
// Runs the hook once, if one is set (the consoles call it).
void run_hangup_hook();

// The rescue of a fatal fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTERM): once the
// terminal console has given the terminal back, its signal handler calls the hook with the
// signal's number, once, with the signal's earlier handling put back, so that a second fault
// inside the hook ends the program at once. When the hook returns, the program dies of the
// signal as before. The hook runs on a program that has just faulted, inside the handler: it
// must not draw or wait for keys.
void set_fatal_signal_hook(void (*hook)(int signal_number));
// Runs the hook once, if one is set (async-signal-safe itself).
void run_fatal_signal_hook(int signal_number);

}  // namespace ketlo
