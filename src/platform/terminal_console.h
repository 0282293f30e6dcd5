// The real terminal as the console: raw mode, the alternate screen, the cells shown through
// the display code page in the locale's character set (glyphs.h), 16 colours, keys decoded
// into PC key codes.
//
// While a TerminalConsole is open it owns the terminal, and the terminal is given back on every
// way out: the destructor, exit() (an atexit hook), the fatal signals (SIGTERM, SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT: restore, run the fatal-signal hook of console.h, then die of the
// signal as before), a hang-up of the terminal
// (SIGHUP or the end of its input; while a hang-up hook of console.h is set, SIGHUP waits for
// the next wait for input, where the hook runs; then the terminal is restored and the program
// dies of SIGHUP), and job control (Ctrl-Z or SIGTSTP: restore, stop; on SIGCONT take the terminal
// again and repaint). SIGINT and SIGQUIT are ignored, and raw mode delivers Ctrl-C and Ctrl-\ as
// keys. SIGWINCH makes take_resize() true so that the screen adapts and repaints.
//
// Only one TerminalConsole can be open at a time.
#pragma once
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/glyphs.h"
#include "platform/input_charset.h"
#include "platform/key_decoder.h"
#include "platform/screen_renderer.h"

namespace ketlo {

class TerminalConsole final : public Console {
 public:
  // Takes over the terminal read on in_fd and written on out_fd; `term` is the terminal type
  // (TERM), which chooses the colour style and the cursor-shape sequences. Null when in_fd is
  // not a terminal or another TerminalConsole is open.
  static std::unique_ptr<TerminalConsole> open(int in_fd, int out_fd, const std::string& term);
  ~TerminalConsole() override;

  bool wait_input(int timeout_ms) override;
  ConsoleSize size() const override { return size_; }
  bool take_resize() override;
  bool key_waiting() override;
  int read_key() override;
  void present(const uint16_t* cells, int columns, int rows, const ConsoleCursor& cursor) override;
  void repaint() override { renderer_.invalidate(); }
  void set_code_page(CodePageId page) override;
  void suspend() override;
  void resume() override;
  void wait_keys_suspended(int count) override;
  void beep() override;

 private:
  TerminalConsole(int in_fd, int out_fd, const std::string& term);
  bool pump(int timeout_ms);
  int take_key();
  void read_input();
  ConsoleSize query_size() const;
  void write_all(const std::string& bytes);

  int in_fd_;
  int out_fd_;
  ConsoleSize size_;
  InputRecoder recoder_{locale_charset()};  // typed text in the locale's set, as UTF-8
  KeyDecoder decoder_;
  ScreenRenderer renderer_;
  int peeked_ = 0;
  long long incomplete_since_ = -1;  // when the decoder began to hold a partial sequence
  std::string frame_;
};

// The terminal console of this run on standard input and output, opened on the first call;
// null when they are not a terminal or one Ketlo cannot draw on (TERM=dumb), and then
// terminal_console_problem() says why, in a sentence for the user.
TerminalConsole* open_terminal_console();
const std::string& terminal_console_problem();
// That console when it is open, else null (never opens it).
TerminalConsole* current_terminal_console();
// Gives the terminal back and destroys that console.
void close_terminal_console();

}  // namespace ketlo
