#include "platform/terminal_console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "platform/glyphs.h"
#include "platform/key_codes.h"
#include "platform/terminfo.h"

namespace ketlo {
namespace {

// Everything the signal handlers touch: plain data, written before the handlers are installed
// and read by them with async-signal-safe calls only.
struct TerminalState {
  int in_fd = -1;
  int out_fd = -1;
  struct termios saved {};
  struct termios raw {};
  char enter[96] = {};
  size_t enter_length = 0;
  char leave[96] = {};
  size_t leave_length = 0;
  int wake[2] = {-1, -1};
  volatile sig_atomic_t open = 0;    // a TerminalConsole owns the terminal
  volatile sig_atomic_t wanted = 0;  // the program wants the terminal (not given back)
  volatile sig_atomic_t taken = 0;   // the terminal is in raw mode on the alternate screen
  volatile sig_atomic_t redraw = 0;  // the terminal was taken again or resized
  volatile sig_atomic_t hangup = 0;  // SIGHUP came: the next wait ends the program
};

TerminalState g_state;

constexpr int kHandledSignals[] = {SIGTERM, SIGHUP,  SIGSEGV,  SIGBUS, SIGFPE,  SIGILL, SIGABRT,
                                   SIGTSTP, SIGCONT, SIGWINCH, SIGINT, SIGQUIT, SIGTTOU};
struct sigaction g_previous[sizeof kHandledSignals / sizeof kHandledSignals[0]];

void write_raw(int fd, const char* data, size_t length) {
  while (length > 0) {
    ssize_t n = ::write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    length -= static_cast<size_t>(n);
  }
}

void wake_up() {
  if (g_state.wake[1] >= 0) {
    char c = 1;
    [[maybe_unused]] ssize_t ignored = ::write(g_state.wake[1], &c, 1);
  }
}

// Async-signal-safe: only write(2) and tcsetattr(3).
void give_back() {
  if (!g_state.taken) return;
  g_state.taken = 0;
  write_raw(g_state.out_fd, g_state.leave, g_state.leave_length);
  ::tcsetattr(g_state.in_fd, TCSADRAIN, &g_state.saved);
}

void take() {
  if (g_state.taken || !g_state.open) return;
  ::tcsetattr(g_state.in_fd, TCSADRAIN, &g_state.raw);
  write_raw(g_state.out_fd, g_state.enter, g_state.enter_length);
  g_state.taken = 1;
  g_state.redraw = 1;
  wake_up();
}

void on_fatal_signal(int signal_number) {
  give_back();
  // Put back what the signal did before the terminal was taken, and let it do that once the
  // rescue has run.
  for (size_t i = 0; i < sizeof kHandledSignals / sizeof kHandledSignals[0]; ++i) {
    if (kHandledSignals[i] == signal_number) ::sigaction(signal_number, &g_previous[i], nullptr);
  }
  run_fatal_signal_hook(signal_number);
  ::raise(signal_number);
}

// SIGHUP with a hang-up hook: handled in the normal flow (hang_up, at the next wait for
// input), so that the text being written can be saved first.
void on_hangup_signal(int signal_number) {
  if (!hangup_hook_set()) on_fatal_signal(signal_number);
  int saved_errno = errno;
  g_state.hangup = 1;
  wake_up();
  errno = saved_errno;
}

// The terminal is gone: save what can be saved, give the terminal back, die of the hang-up
// (should SIGHUP be ignored, end all the same).
[[noreturn]] void hang_up() {
  run_hangup_hook();
  give_back();
  for (size_t i = 0; i < sizeof kHandledSignals / sizeof kHandledSignals[0]; ++i) {
    if (kHandledSignals[i] == SIGHUP) ::sigaction(SIGHUP, &g_previous[i], nullptr);
  }
  ::raise(SIGHUP);
  std::exit(128 + SIGHUP);
}

void on_stop_signal(int) {
  int saved_errno = errno;
  give_back();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  ::sigaction(SIGTSTP, &stop, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(SIGTSTP);
  // Continued: the SIGCONT handler has taken the terminal again.
  struct sigaction again {};
  again.sa_handler = on_stop_signal;
  sigemptyset(&again.sa_mask);
  ::sigaction(SIGTSTP, &again, nullptr);
  errno = saved_errno;
}

void on_continue_signal(int) {
  int saved_errno = errno;
  if (g_state.wanted) take();
  errno = saved_errno;
}

void on_resize_signal(int) {
  int saved_errno = errno;
  g_state.redraw = 1;
  wake_up();
  errno = saved_errno;
}

void install_signal_handlers() {
  for (size_t i = 0; i < sizeof kHandledSignals / sizeof kHandledSignals[0]; ++i) {
    int sig = kHandledSignals[i];
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (sig == SIGINT || sig == SIGQUIT) {
      action.sa_handler = SIG_IGN;
    } else if (sig == SIGTTOU) {
      // Taking the terminal back after "bg; fg" must not stop the program again.
      action.sa_handler = SIG_IGN;
    } else if (sig == SIGTSTP) {
      action.sa_handler = on_stop_signal;
    } else if (sig == SIGCONT) {
      action.sa_handler = on_continue_signal;
    } else if (sig == SIGWINCH) {
      action.sa_handler = on_resize_signal;
    } else if (sig == SIGHUP) {
      action.sa_handler = on_hangup_signal;
    } else {
      action.sa_handler = on_fatal_signal;
    }
    ::sigaction(sig, &action, &g_previous[i]);
  }
}

void restore_signal_handlers() {
  for (size_t i = 0; i < sizeof kHandledSignals / sizeof kHandledSignals[0]; ++i) {
    ::sigaction(kHandledSignals[i], &g_previous[i], nullptr);
  }
}

void give_back_at_exit() {
  give_back();
}

void set_sequence(char* target, size_t* length, const std::string& text) {
  size_t n = text.size() < 95 ? text.size() : 95;
  std::memcpy(target, text.data(), n);
  *length = n;
}

std::unique_ptr<TerminalConsole> g_terminal;
std::string g_problem;

RendererOptions renderer_options(const std::string& term) {
  RendererOptions options;
  const bool linux_console = term == "linux";
  options.colours = linux_console ? ColourStyle::bold_blink : ColourStyle::aixterm;
  options.cursor_shapes = !linux_console;
  options.charset = locale_charset();
  options.caps = terminfo_lookup(term);
  return options;
}

std::string unusable_terminal(const std::string& term) {
  if (term.empty()) return "Ketlo needs to know the terminal: TERM is not set.";
  return "Ketlo needs a terminal that can place the cursor: TERM=" + term +
         " cannot. Set TERM to the terminal's type (for example xterm-256color).";
}

}  // namespace

std::unique_ptr<TerminalConsole> TerminalConsole::open(int in_fd, int out_fd,
                                                       const std::string& term) {
  struct termios saved {};
  if (g_state.open || ::tcgetattr(in_fd, &saved) != 0) return nullptr;
  g_state.saved = saved;
  return std::unique_ptr<TerminalConsole>(new TerminalConsole(in_fd, out_fd, term));
}

TerminalConsole::TerminalConsole(int in_fd, int out_fd, const std::string& term)
    : in_fd_(in_fd), out_fd_(out_fd), renderer_(renderer_options(term)) {
  bool linux_console = term == "linux";
  struct termios raw = g_state.saved;
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~OPOST;
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  g_state.raw = raw;
  decoder_.set_erase_byte(static_cast<uint8_t>(g_state.saved.c_cc[VERASE]));
  g_state.in_fd = in_fd;
  g_state.out_fd = out_fd;
  // Alternate screen, no autowrap (so that the last cell of the screen can be written), cursor
  // hidden, screen cleared.
  std::string enter = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[?2004h\x1b[0m\x1b[H\x1b[2J";
  // Modified keys that the terminal would otherwise send like plain ones (Ctrl-Enter as CR):
  // xterm's modifyOtherKeys (level 1) and the kitty keyboard protocol (flag 1, pushed on the
  // alternate screen, whose stack is its own). Terminals without them ignore both requests;
  // the Linux console is spared them, as it reads the first one as colours.
  if (!linux_console) enter += "\x1b[>4;1m\x1b[>1u";
  set_sequence(g_state.enter, &g_state.enter_length, enter);
  // CAN first: it ends any sequence a signal may have cut in half.
  std::string leave = "\x18\x1b[0m\x1b[?7h\x1b[?25h\x1b[?2004l";
  if (!linux_console) leave += "\x1b[0 q";
  if (linux_console) leave += "\x1b[H\x1b[2J";     // no alternate screen there
  if (!linux_console) leave += "\x1b[<u\x1b[>4m";  // the key modes off, still on that screen
  leave += "\x1b[?1049l";
  set_sequence(g_state.leave, &g_state.leave_length, leave);
  if (::pipe2(g_state.wake, O_NONBLOCK | O_CLOEXEC) != 0) g_state.wake[0] = g_state.wake[1] = -1;
  static bool exit_hook = false;
  if (!exit_hook) {
    std::atexit(give_back_at_exit);
    exit_hook = true;
  }
  g_state.open = 1;
  g_state.wanted = 1;
  install_signal_handlers();
  take();
  size_ = query_size();
}

TerminalConsole::~TerminalConsole() {
  give_back();
  g_state.wanted = 0;
  g_state.open = 0;
  restore_signal_handlers();
  for (int& fd : g_state.wake) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

ConsoleSize TerminalConsole::query_size() const {
  struct winsize ws {};
  ConsoleSize size;
  if (::ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    size.columns = ws.ws_col;
    size.rows = ws.ws_row;
  }
  return size;
}

bool TerminalConsole::take_resize() {
  bool redraw = g_state.redraw != 0;
  g_state.redraw = 0;
  ConsoleSize now = query_size();
  if (now.columns != size_.columns || now.rows != size_.rows) redraw = true;
  size_ = now;
  if (redraw) renderer_.invalidate();
  return redraw;
}

void TerminalConsole::read_input() {
  char bytes[256];
  ssize_t n = ::read(in_fd_, bytes, sizeof bytes);
  if (n > 0) {
    const std::string typed = recoder_.feed({bytes, static_cast<size_t>(n)});
    decoder_.feed(typed.data(), typed.size());
    return;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  // The terminal hung up: nobody can answer any more.
  hang_up();
}

int TerminalConsole::take_key() {
  for (;;) {
    int key = decoder_.next();
    // Job control: Ctrl-Z stops the program as in any terminal program.
    if (key == ctrl_key('Z')) {
      ::raise(SIGTSTP);
      continue;
    }
    return key;
  }
}

bool TerminalConsole::pump(int timeout_ms) {
  long long deadline = timeout_ms < 0 ? -1 : static_cast<long long>(monotonic_ms()) + timeout_ms;
  for (;;) {
    if (g_state.hangup) hang_up();
    if (peeked_ == 0) peeked_ = take_key();
    if (peeked_ != 0) return true;
    long long now = static_cast<long long>(monotonic_ms());
    int wait = deadline < 0 ? -1 : static_cast<int>(deadline > now ? deadline - now : 0);
    if (decoder_.incomplete()) {
      if (incomplete_since_ < 0) incomplete_since_ = now;
      long long left = incomplete_since_ + kEscapeTimeoutMs - now;
      if (left <= 0) {
        decoder_.expire();
        incomplete_since_ = -1;
        continue;
      }
      if (wait < 0 || left < wait) wait = static_cast<int>(left);
    } else {
      incomplete_since_ = -1;
    }
    struct pollfd fds[2] = {{in_fd_, POLLIN, 0}, {g_state.wake[0], POLLIN, 0}};
    int ready = ::poll(fds, g_state.wake[0] >= 0 ? 2 : 1, wait);
    if (ready < 0 && errno != EINTR) return false;
    if (ready > 0 && (fds[1].revents & POLLIN)) {
      char drain[32];
      while (::read(g_state.wake[0], drain, sizeof drain) > 0) {
      }
      if (g_state.redraw) return false;  // let the caller adapt to the new screen first
    }
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      read_input();
      continue;
    }
    // Time is up; a sequence still open is settled by a later call, when its timer has run.
    if (deadline >= 0 && static_cast<long long>(monotonic_ms()) >= deadline) return false;
  }
}

bool TerminalConsole::wait_input(int timeout_ms) {
  return pump(timeout_ms);
}

bool TerminalConsole::key_waiting() {
  return pump(0);
}

int TerminalConsole::read_key() {
  while (!pump(-1)) {
  }
  int key = peeked_;
  peeked_ = 0;
  return key;
}

void TerminalConsole::present(const uint16_t* cells, int columns, int rows,
                              const ConsoleCursor& cursor) {
  if (!g_state.taken) {
    renderer_.invalidate();
    return;
  }
  frame_.clear();
  renderer_.render(cells, columns, rows, cursor, frame_);
  write_all(frame_);
}

void TerminalConsole::write_all(const std::string& bytes) {
  write_raw(out_fd_, bytes.data(), bytes.size());
}

void TerminalConsole::set_code_page(CodePageId page) {
  decoder_.set_code_page(page);
  renderer_.set_code_page(page);
  renderer_.invalidate();
}

void TerminalConsole::suspend() {
  g_state.wanted = 0;
  give_back();
}

void TerminalConsole::resume() {
  g_state.wanted = 1;
  take();
  renderer_.invalidate();
}

void TerminalConsole::wait_keys_suspended(int count) {
  // Keys one by one without echo, while the screen shows what was printed in line mode.
  struct termios keys = g_state.saved;
  keys.c_lflag &= ~(ICANON | ECHO);
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  ::tcsetattr(in_fd_, TCSADRAIN, &keys);
  for (int i = 0; i < count; ++i) read_key();
  ::tcsetattr(in_fd_, TCSADRAIN, &g_state.saved);
}

void TerminalConsole::beep() {
  if (g_state.taken) write_all("\a");
}

TerminalConsole* open_terminal_console() {
  if (g_terminal) return g_terminal.get();
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    g_problem = "Ketlo needs a terminal: standard input and output are not one.";
    return nullptr;
  }
  const char* term_variable = std::getenv("TERM");
  const std::string term = term_variable ? term_variable : "";
  if (!terminal_can_draw(term, terminfo_lookup(term))) {
    g_problem = unusable_terminal(term);
    return nullptr;
  }
  g_terminal = TerminalConsole::open(STDIN_FILENO, STDOUT_FILENO, term);
  if (!g_terminal) g_problem = "Ketlo cannot take over the terminal.";
  return g_terminal.get();
}

const std::string& terminal_console_problem() {
  return g_problem;
}

TerminalConsole* current_terminal_console() {
  return g_terminal.get();
}

void close_terminal_console() {
  g_terminal.reset();
}

}  // namespace ketlo
