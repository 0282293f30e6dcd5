#include "platform/terminal_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console_vt_util.h"
#include "manual_clock.h"
#include "platform/clock.h"
#include "platform/key_codes.h"

namespace ketlo::testing {
namespace {

constexpr const char* kEnterAlternate = "\x1b[?1049h";
constexpr const char* kLeaveAlternate = "\x1b[?1049l";

// A pseudo-terminal pair: the console runs on the slave side, the test plays the terminal on
// the master side.
class Pty {
 public:
  Pty(int columns = 100, int rows = 30) {
    struct winsize size {};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ok_ = ::openpty(&master_, &slave_, nullptr, nullptr, &size) == 0;
    if (ok_) ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~Pty() {
    if (ok_) {
      ::close(master_);
      ::close(slave_);
    }
  }
  bool ok() const { return ok_; }
  int slave() const { return slave_; }
  int master() const { return master_; }

  void type(const std::string& bytes) const {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // What the console wrote so far (waits up to `wait_ms` for the first bytes).
  std::string output(int wait_ms = 200) const {
    std::string out;
    struct pollfd fd = {master_, POLLIN, 0};
    while (::poll(&fd, 1, out.empty() ? wait_ms : 20) > 0) {
      char buffer[4096];
      ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<size_t>(n));
    }
    return out;
  }

  // Waits until what was typed can be read on the console's side.
  bool arrived() const {
    struct pollfd fd = {slave_, POLLIN, 0};
    return ::poll(&fd, 1, 2000) == 1;
  }

  bool canonical() const {
    struct termios t {};
    ::tcgetattr(slave_, &t);
    return (t.c_lflag & ICANON) != 0 && (t.c_lflag & ECHO) != 0;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  bool ok_ = false;
};

#define REQUIRE_PTY(pty) \
  if (!(pty).ok()) GTEST_SKIP() << "no pseudo-terminal available"

TEST(ConsoleTerminal, TakesTheTerminalAndGivesItBackAsItWas) {
  Pty pty;
  REQUIRE_PTY(pty);
  struct termios before {};
  ::tcgetattr(pty.slave(), &before);
  {
    auto console = TerminalConsole::open(pty.slave(), pty.slave(), "xterm");
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(TerminalConsole::open(pty.slave(), pty.slave(), "xterm"), nullptr);  // one at a time
    EXPECT_FALSE(pty.canonical());
    const std::string taken = pty.output();
    EXPECT_NE(taken.find(kEnterAlternate), std::string::npos);
    // Modified keys asked for once on the alternate screen.
    EXPECT_GT(taken.find("\x1b[>4;1m\x1b[>1u"), taken.find(kEnterAlternate));
    EXPECT_NE(taken.find("\x1b[>4;1m\x1b[>1u"), std::string::npos);
    EXPECT_EQ(console->size().columns, 100);
    EXPECT_EQ(console->size().rows, 30);
  }
  struct termios after {};
  ::tcgetattr(pty.slave(), &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  std::string out = pty.output();
  EXPECT_NE(out.find(kLeaveAlternate), std::string::npos);
  EXPECT_NE(out.find("\x1b[?25h"), std::string::npos);  // cursor shown again
  // The request taken back before the alternate screen is left.
  const size_t taken_back = out.rfind("\x1b[<u\x1b[>4m");
  ASSERT_NE(taken_back, std::string::npos);
  EXPECT_LT(taken_back, out.rfind(kLeaveAlternate));
}

TEST(ConsoleTerminal, DecodesKeysAndTellsALoneEscByItsPause) {
  Pty pty;
  REQUIRE_PTY(pty);
  auto console = TerminalConsole::open(pty.slave(), pty.slave(), "xterm");
  ASSERT_NE(console, nullptr);
  EXPECT_FALSE(console->key_waiting());
  pty.type("\x1b[Aa\xc3\xa4\x1b[1;5D");
  EXPECT_EQ(console->read_key(), kKeyUp);
  EXPECT_EQ(console->read_key(), 'a');
  EXPECT_EQ(console->read_key(), 0x84);
  EXPECT_EQ(console->read_key(), kKeyCtrlLeft);

  {
    // On a manual clock: what came within the pause joins the sequence, the pause over makes
    // the Esc a key of its own.
    ManualClock clock;
    pty.type("\x1b");
    ASSERT_TRUE(pty.arrived());
    EXPECT_FALSE(console->key_waiting());  // could still become a sequence
    clock.advance(kEscapeTimeoutMs - 1);
    EXPECT_FALSE(console->key_waiting());
    pty.type("[B");
    EXPECT_EQ(console->read_key(), kKeyDown);

    pty.type("\x1b");
    ASSERT_TRUE(pty.arrived());
    EXPECT_FALSE(console->key_waiting());
    clock.advance(kEscapeTimeoutMs);
    EXPECT_TRUE(console->key_waiting());
    EXPECT_EQ(console->read_key(), kKeyEsc);
  }

  pty.type("\x1bx");
  EXPECT_EQ(console->read_key(), alt_key('x'));
  EXPECT_FALSE(console->wait_input(10));
}

TEST(ConsoleTerminal, PresentedFramesReachTheTerminalAsDrawn) {
  Pty pty(40, 5);
  REQUIRE_PTY(pty);
  auto console = TerminalConsole::open(pty.slave(), pty.slave(), "xterm");
  ASSERT_NE(console, nullptr);
  pty.output();
  std::vector<uint16_t> frame(40 * 5, 0x1720);
  frame[0] = 0x1EC9;
  frame[41] = 0x4F00 | 'K';
  MiniTerminal terminal(40, 5);
  console->present(frame.data(), 40, 5, ConsoleCursor{1, 1, kCursorNormal});
  terminal.feed(pty.output());
  EXPECT_TRUE(terminal.ok()) << terminal.error();
  EXPECT_EQ(terminal.cells(), frame);
  EXPECT_EQ(terminal.cursor_row(), 1);
  EXPECT_TRUE(terminal.cursor_visible());
  console->present(frame.data(), 40, 5, ConsoleCursor{1, 1, kCursorNormal});
  EXPECT_EQ(pty.output(50), "");
}

TEST(ConsoleTerminal, ResizeSignalGivesTheNewSizeAndAFullRepaint) {
  Pty pty(80, 25);
  REQUIRE_PTY(pty);
  auto console = TerminalConsole::open(pty.slave(), pty.slave(), "xterm");
  ASSERT_NE(console, nullptr);
  EXPECT_TRUE(console->take_resize());  // the first frame is drawn whole
  EXPECT_FALSE(console->take_resize());
  struct winsize size {};
  size.ws_col = 120;
  size.ws_row = 40;
  ASSERT_EQ(::ioctl(pty.master(), TIOCSWINSZ, &size), 0);
  ::raise(SIGWINCH);
  EXPECT_FALSE(console->wait_input(1000));  // the wait ends for the resize
  EXPECT_TRUE(console->take_resize());
  EXPECT_EQ(console->size().columns, 120);
  EXPECT_EQ(console->size().rows, 40);
  EXPECT_FALSE(console->take_resize());
}

TEST(ConsoleTerminal, SuspendGivesTheTerminalBackAndResumeTakesIt) {
  Pty pty;
  REQUIRE_PTY(pty);
  auto console = TerminalConsole::open(pty.slave(), pty.slave(), "xterm");
  ASSERT_NE(console, nullptr);
  console->take_resize();
  console->suspend();
  EXPECT_TRUE(pty.canonical());
  EXPECT_NE(pty.output().find(kLeaveAlternate), std::string::npos);
  console->resume();
  EXPECT_FALSE(pty.canonical());
  EXPECT_NE(pty.output().find(kEnterAlternate), std::string::npos);
  EXPECT_TRUE(console->take_resize());  // the screen must be drawn again
}

// Starts a child that opens the console on the pty and runs `body`; the child dies of SIGALRM
// should it hang. Returns its pid once it has taken the terminal.
template <typename Body>
pid_t start_child(const Pty& pty, Body body, bool own_group = false) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(10);
    ::close(ready[0]);
    if (own_group) ::setpgid(0, 0);
    auto console = TerminalConsole::open(pty.slave(), pty.slave(), "xterm");
    if (!console) std::_Exit(90);
    [[maybe_unused]] ssize_t n = ::write(ready[1], "r", 1);
    ::close(ready[1]);
    body(*console);
    std::_Exit(91);
  }
  ::close(ready[1]);
  char byte;
  [[maybe_unused]] ssize_t n = ::read(ready[0], &byte, 1);
  ::close(ready[0]);
  return pid;
}

int wait_for(pid_t pid, int options = 0) {
  int status = 0;
  ::waitpid(pid, &status, options);
  return status;
}

TEST(ConsoleTerminal, FatalSignalRestoresTheTerminalBeforeTheProgramDies) {
  Pty pty;
  REQUIRE_PTY(pty);
  for (int sig : {SIGTERM, SIGHUP}) {
    int status = wait_for(start_child(pty, [sig](TerminalConsole&) { ::raise(sig); }));
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_TRUE(pty.canonical()) << sig;
    EXPECT_NE(pty.output().find(kLeaveAlternate), std::string::npos) << sig;
  }
}

TEST(ConsoleTerminal, ExitRestoresTheTerminalAndInterruptKeysAreKeys) {
  Pty pty;
  REQUIRE_PTY(pty);
  pid_t pid = start_child(pty, [](TerminalConsole& console) {
    // Ctrl-C and Ctrl-\ arrive as keys, and SIGINT from outside is ignored.
    ::raise(SIGINT);
    int first = console.read_key();
    int second = console.read_key();
    std::exit(first == 3 && second == 28 ? 7 : 8);  // exit(), not a return through the console
  });
  pty.type("\x03\x1c");
  int status = wait_for(pid);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_TRUE(pty.canonical());
  EXPECT_NE(pty.output().find(kLeaveAlternate), std::string::npos);
}

TEST(ConsoleTerminal, CtrlZStopsWithTheTerminalRestoredAndContinueTakesItAgain) {
  Pty pty;
  REQUIRE_PTY(pty);
  // In a process group of its own, which its parent (in another group of the same session)
  // keeps from being orphaned, so that the stop signal does stop it.
  pid_t pid = start_child(
      pty,
      [](TerminalConsole& console) {
        console.take_resize();
        int key = console.read_key();  // Ctrl-Z stops here; after SIGCONT the next key comes
        bool redraw = console.take_resize();
        std::_Exit(key == 'q' && redraw ? 5 : 6);
      },
      true);
  pty.type("\x1a");
  int status = wait_for(pid, WUNTRACED);
  ASSERT_TRUE(WIFSTOPPED(status)) << status;
  EXPECT_TRUE(pty.canonical());
  EXPECT_NE(pty.output().find(kLeaveAlternate), std::string::npos);
  ::kill(pid, SIGCONT);
  for (int i = 0; i < 500 && pty.canonical(); ++i) sleep_ms(10);
  EXPECT_FALSE(pty.canonical());
  pty.type("q");
  status = wait_for(pid);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 5);
}

}  // namespace
}  // namespace ketlo::testing
