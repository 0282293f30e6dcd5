// The editor on a real pseudo-terminal: a hang-up while editing writes the text to the rescue
// file, gives the terminal back and the program dies of SIGHUP; pastes and the undo keys arrive
// as the terminal sends them. The editor runs in a child.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/command_words.h"
#include "config/config.h"
#include "config/keyfile.h"
#include "core/area.h"
#include "message/message.h"
#include "platform/console.h"
#include "platform/terminal_console.h"
#include "temp_dir.h"
#include "ui/screen.h"
#include "writer/internal_editor.h"

namespace ketlo::testing {
namespace {

// Reads what the child writes until it has been quiet for quiet_ms (the pty must be drained,
// or the child blocks on a full buffer).
void drain_until_quiet(int master, int quiet_ms) {
  struct pollfd fd = {master, POLLIN, 0};
  char buffer[4096];
  while (::poll(&fd, 1, quiet_ms) > 0) {
    if (::read(master, buffer, sizeof buffer) <= 0) return;
  }
}

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

enum class HangUp { signal, close_terminal };

// The editor in a child on a pty with `typed` typed; then the hang-up. Returns the child's
// wait status; canonical tells whether the terminal was back in line mode afterwards.
int edit_and_hang_up(const TempDir& dir, const std::string& typed, HangUp how, bool& canonical) {
  struct winsize size {};
  size.ws_col = 80;
  size.ws_row = 25;
  int master = -1;
  pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    ::alarm(10);
    config().config_dir = dir.path();
    auto console = TerminalConsole::open(0, 1, "xterm");
    if (!console) std::_Exit(90);
    set_active_console(console.get());
    screen_init();
    if (read_key_file(KETLO_SOURCE_DIR "/share", nullptr, command_words()) != 0) std::_Exit(92);
    AreaRecord area;
    MessageRecord record;
    edit_text(TextLines(), area, nullptr, record, 0);
    std::_Exit(91);
  }
  if (pid < 0) return -1;
  drain_until_quiet(master, 300);
  if (::write(master, typed.data(), typed.size()) < 0) return -1;
  drain_until_quiet(master, 300);
  int status = 0;
  if (how == HangUp::signal) {
    ::kill(pid, SIGHUP);
    drain_until_quiet(master, 300);
    struct termios t {};
    ::tcgetattr(master, &t);
    canonical = (t.c_lflag & ICANON) != 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
  } else {
    ::close(master);
    ::waitpid(pid, &status, 0);
  }
  return status;
}

TEST(EditorOnATerminal, WhatWasTypedIsWrittenToTheRescueFileBeforeTheProgramEnds) {
  for (HangUp how : {HangUp::signal, HangUp::close_terminal}) {
    TempDir dir;
    // An earlier rescue file is replaced.
    dir.write("msgtxt.ket", "old text\r");
    bool canonical = false;
    int status = edit_and_hang_up(dir, "hello world\rsecond", how, canonical);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGHUP);
    EXPECT_EQ(file_text(dir.file("msgtxt.ket")), "hello world\rsecond\r");
    if (how == HangUp::signal) {
      EXPECT_TRUE(canonical);
    }
  }
}

// The keys as a terminal sends them: a bracketed paste (its line ends are paragraph ends), then
// Ctrl-U taking back the last word typed, Ctrl-R doing it again and Ctrl-U once more.
TEST(EditorOnATerminal, APasteAndTheUndoKeysArriveFromTheTerminalAsTheyShould) {
  TempDir dir;
  bool canonical = false;
  std::string typed = "Hi \x1b[200~pasted\rtext here\x1b[201~ tail\x15\x12\x15";
  int status = edit_and_hang_up(dir, typed, HangUp::signal, canonical);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(file_text(dir.file("msgtxt.ket")), "Hi pasted\rtext here\r");
}

}  // namespace
}  // namespace ketlo::testing
