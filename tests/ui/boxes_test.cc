#include "ui/boxes.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/memory.h"
#include "core/report.h"
#include "platform/key_codes.h"
#include "screen_test_util.h"
#include "ui/colours.h"
#include "ui/screen.h"
#include "ui/ui_hooks.h"
#include "ui/writers.h"

namespace ketlo::testing {
namespace {

class BoxesTest : public ScreenTest {};

TEST_F(BoxesTest, MessageBoxWaitsForAKeyWithItsTitleAndRestoresTheScreen) {
  paint_background();
  console().add_key('x');
  message_box("Disk full");
  ASSERT_EQ(console().at_key().size(), 1u);
  const ScreenImage& shown = console().at_key()[0];
  // A text shorter than the title is laid out as 13 characters, so that the title fits:
  // left = (80 - 13 - 8) / 2 = 29, right = 46; the text at row 13, column left + 2.
  EXPECT_EQ(shown.character(11, 29), 0xDA);
  EXPECT_EQ(shown.character(15, 46), 0xD9);
  EXPECT_EQ(shown.line(11).substr(30, 17), "\xB4 Press a key.. \xC3");
  EXPECT_EQ(shown.line(13).substr(31, 9), "Disk full");
  EXPECT_EQ(shown.attribute(13, 31), colour(colour_box_text));
  EXPECT_EQ(shown.cursor.row, 13);
  EXPECT_EQ(shown.cursor.column, 31);
  EXPECT_TRUE(background_intact());
}

// The screen in front as a resize redraws it: other cells than before the resize.
void paint_resized_screen() {
  for (int r = 0; r < screen_rows(); ++r)
    for (int c = 0; c < screen_cols(); ++c) put_char(r, c, 0x2E, 'z');
}

bool resized_screen_intact() {
  for (int r = 0; r < screen_rows(); ++r)
    for (int c = 0; c < screen_cols(); ++c)
      if (screen_cell(r, c) != (0x2E00 | 'z')) return false;
  return true;
}

TEST_F(BoxesTest, MessageBoxFollowsAResizeAndPutsBackTheRedrawnScreen) {
  paint_background();
  const ResizeHook before = set_screen_resize_hook(paint_resized_screen);
  console().add_resize(100, 25);
  console().add_key('x');
  message_box("Disk full");
  set_screen_resize_hook(before);
  const ScreenImage& shown = console().at_key().at(0);
  // Centred anew: left = (100 - 13 - 8) / 2 = 39, right = 56, over the redrawn screen.
  EXPECT_EQ(shown.character(11, 39), 0xDA);
  EXPECT_EQ(shown.character(15, 56), 0xD9);
  EXPECT_EQ(shown.line(11).substr(40, 17), "\xB4 Press a key.. \xC3");
  EXPECT_EQ(shown.line(13).substr(41, 9), "Disk full");
  EXPECT_EQ(shown.character(11, 29), 'z');
  // Closing puts back the screen drawn for the new size, not the old cells at the old place.
  EXPECT_TRUE(resized_screen_intact());
}

TEST_F(BoxesTest, PleaseWaitBoxReturnsAtOnceAndStaysOnTheScreen) {
  // No key in the script: a box that waited would throw.
  message_box("Please wait", kBoxPleaseWait);
  // L = 11: left = (80 - 11 - 8) / 2 = 30.
  EXPECT_EQ(character_at(11, 30), 0xDA);
  EXPECT_EQ(character_at(11, 45), 0xBF);
  EXPECT_EQ(row_text(13).substr(32, 11), "Please wait");
  EXPECT_EQ(console().at_key().size(), 0u);
}

TEST_F(BoxesTest, TextTooLongForTheScreenIsCutAndTheBoxStaysOnIt) {
  std::string text(100, 'x');
  message_box(text, kBoxPleaseWait);
  EXPECT_EQ(character_at(11, 0), 0xDA);
  EXPECT_EQ(character_at(11, 79), 0xBF);
  EXPECT_EQ(row_text(13).substr(2, 75), std::string(75, 'x'));
}

TEST_F(BoxesTest, LongerTextSetsTheBoxWidthAsGiven) {
  console().add_key(' ');
  message_box("Can't lock area! Wait for retry, <ESC> to abort");
  // L = 47: left = (80 - 47 - 8) / 2 = 12, right = 63.
  const ScreenImage& shown = console().at_key()[0];
  EXPECT_EQ(shown.character(11, 12), 0xDA);
  EXPECT_EQ(shown.character(11, 63), 0xBF);
  EXPECT_EQ(shown.line(13).substr(14, 47), "Can't lock area! Wait for retry, <ESC> to abort");
}

TEST_F(BoxesTest, ConfirmIsYesOnlyForYAndLowerCaseY) {
  struct Case {
    int key;
    int answer;
  };
  for (Case c : {Case{'Y', 1}, Case{'y', 1}, Case{kKeyEnter, 0}, Case{'n', 0}, Case{kKeyEsc, 0}}) {
    console().add_key(c.key);
    EXPECT_EQ(confirm("Delete it? [y/N]"), c.answer) << c.key;
  }
  const ScreenImage& shown = console().at_key().back();
  // Rows 12-16, title at the left, the text at row 14, column left + 2 (left = 28).
  EXPECT_EQ(shown.character(12, 28), 0xDA);
  EXPECT_EQ(shown.line(12).substr(29, 13), "\xB4 Confirm.. \xC3");
  EXPECT_EQ(shown.line(14).substr(30, 16), "Delete it? [y/N]");
  EXPECT_EQ(shown.cursor.row, 14);
  EXPECT_EQ(shown.cursor.column, 30);
}

// Runs `body` in a child process that reports, on its way out, the bottom-left cell and the
// cursor shape its screen was left with; returns the exit status and that report.
struct ChildEnd {
  int status = -1;
  std::string report;
};

int g_report_fd = -1;
ScriptConsole* g_child_console = nullptr;

void report_screen_at_exit() {
  const ScreenImage& s = g_child_console->screen();
  std::string report = s.line(13).substr(0, 40) + "|" + std::to_string(s.cursor.shape) + "|" +
                       std::to_string(s.attribute(13, 30));
  [[maybe_unused]] ssize_t n = ::write(g_report_fd, report.data(), report.size());
}

template <typename Body>
ChildEnd run_in_child(ScriptConsole& console, Body body) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    g_report_fd = fds[1];
    g_child_console = &console;
    std::atexit(report_screen_at_exit);
    try {
      body();
    } catch (const ScriptExhausted&) {
      std::_Exit(98);  // waited for a key the script does not have
    }
    std::_Exit(99);  // the body should not come back
  }
  ::close(fds[1]);
  ChildEnd end;
  char buffer[256];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) end.report.append(buffer, n);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  end.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return end;
}

TEST_F(BoxesTest, FatalBoxEndsWith254AfterTheKeyWithAClearScreenAndTheNormalCursor) {
  console().add_key(' ');
  ChildEnd end = run_in_child(console(), [] { message_box("Out of areas", {.exit_code = 254}); });
  EXPECT_EQ(end.status, 254);
  EXPECT_EQ(end.report, std::string(40, ' ') + "|" + std::to_string(0x0607) + "|7");
}

TEST_F(BoxesTest, CoreFatalAndReportBoxesShowThroughTheScreenHandlers) {
  install_screen_handlers();
  console().add_key(' ');
  report_box("Attempt to free a NULL pointer!");
  EXPECT_TRUE(console().at_key()[0].contains("Attempt to free a NULL pointer!"));

  console().add_key(' ');
  ChildEnd end = run_in_child(console(), [] { fatal_box("Can't read keyboard definition file!"); });
  EXPECT_EQ(end.status, kFatalExitCode);
  set_report_handler(nullptr);
  set_fatal_handler(nullptr);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // the sanitizer ends a huge allocation itself
#else
constexpr bool kSanitized = false;
#endif

TEST_F(BoxesTest, OutOfMemoryReportWaitsForTwoKeysWithTheScreenGivenBack) {
  if (kSanitized) GTEST_SKIP() << "the address sanitizer does not let a huge allocation fail";
  install_screen_handlers();
  for (int keys : {2, 1}) {
    ScriptConsole script;
    for (int i = 0; i < keys; ++i) script.add_key(' ');
    set_active_console(&script);
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(STDOUT_FILENO);  // the report goes nowhere; only the ending matters here
      volatile size_t huge = static_cast<size_t>(1) << 62;
      try {
        mem_malloc(huge);
      } catch (const ScriptExhausted&) {
        std::_Exit(98);  // it waited for a key the script does not have
      }
      std::_Exit(99);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    // One key short, the report waits for the second one, which the script does not have.
    EXPECT_EQ(WEXITSTATUS(status), keys == 2 ? kFatalExitCode : 98);
  }
  set_active_console(&console());
  set_report_handler(nullptr);
  set_fatal_handler(nullptr);
  set_out_of_memory_screen({});
}

}  // namespace
}  // namespace ketlo::testing
