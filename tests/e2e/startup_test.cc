// ket386 in a real terminal: the start-up screen, fatal boxes, and the terminal given back.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/tmux_util.h"
#include "temp_dir.h"

namespace ketlo {
namespace {

using testing::TempDir;
using testing::TmuxSession;

const std::string kProgram = std::string(KETLO_BINARY_DIR) + "/ket386";

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  }
};

// A ketlo.cfg that is there but cannot be opened (here a link to nowhere) is no first run.
TEST_F(StartupTest, UnopenableConfigurationShowsTheBoxAndEndsWith254) {
  TempDir dir;
  std::filesystem::create_symlink(dir.file("nowhere"), dir.file("ketlo.cfg"));
  TmuxSession session(kProgram, dir.path());
  ASSERT_TRUE(session.wait_for("I can't open " + dir.file("ketlo.cfg"))) << session.capture();
  const std::string screen = session.capture();
  EXPECT_NE(screen.find("Ketlo/386 1.12+"), std::string::npos);
  EXPECT_NE(screen.find("Ketlo configuration file"), std::string::npos);
  EXPECT_NE(screen.find("[ ] Include config file"), std::string::npos);
  session.send_keys("Enter");
  EXPECT_EQ(session.wait_exit(), 254);
  EXPECT_EQ(session.stty_after(), session.stty_before());
  // The box went with the screen; the error stays on the terminal.
  EXPECT_NE(session.capture().find("Darn! I can't open " + dir.file("ketlo.cfg") + "!"),
            std::string::npos)
      << session.capture();
}

TEST_F(StartupTest, BadLinesAndTheFatalErrorArePrintedAgainAfterTheScreen) {
  TempDir dir;
  dir.write("ketlo.cfg", "BADONE value\nNAME \"Test User\"\nBADTWO value\n");
  TmuxSession session(kProgram + " -c" + dir.path(), "/");
  for (const char* box : {"Unknown keyword: BADONE on line 1!",
                          "Unknown keyword: BADTWO on line 3!", "No areas defined!"}) {
    ASSERT_TRUE(session.wait_for(box)) << session.capture();
    session.send_keys("Enter");
  }
  EXPECT_EQ(session.wait_exit(), 254);
  ASSERT_TRUE(session.wait_for("No areas defined!")) << session.capture();
  const std::string after = session.capture();
  const size_t one = after.find("Unknown keyword: BADONE on line 1!");
  const size_t two = after.find("Unknown keyword: BADTWO on line 3!");
  ASSERT_NE(one, std::string::npos) << after;
  EXPECT_LT(one, two);
  EXPECT_LT(two, after.find("No areas defined!"));
}

TEST_F(StartupTest, UnreadableKeyFileIsFatal) {
  TempDir dir;
  dir.write("ketlo.cfg", "Name Test User\nAddress 2:280/1\nLocalArea \"Local\" LOCAL " +
                             dir.file("local") + "\n");
  TmuxSession session(kProgram + " -c" + dir.path(), "/");
  ASSERT_TRUE(session.wait_for("Can't read keyboard definition file!")) << session.capture();
  session.send_keys("Enter");
  EXPECT_EQ(session.wait_exit(), 254);
  EXPECT_EQ(session.stty_after(), session.stty_before());
}

// A terminal that cannot place the cursor gets a sentence, not escape sequences.
TEST_F(StartupTest, DumbTerminalIsRefusedWithAMessage) {
  TempDir dir;
  dir.write("ketlo.cfg", "NAME x\n");  // past the first-run check, up to the terminal
  TmuxSession session("TERM=dumb " + kProgram, dir.path());
  EXPECT_EQ(session.wait_exit(), 254);
  EXPECT_NE(session.capture().find("TERM=dumb cannot"), std::string::npos) << session.capture();
  EXPECT_EQ(session.capture().find("Ketlo/386"), std::string::npos) << session.capture();
  EXPECT_EQ(session.stty_after(), session.stty_before());
}

}  // namespace
}  // namespace ketlo
