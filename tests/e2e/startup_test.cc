// ket386 in a real terminal: the start-up screen, fatal boxes, and the terminal given back.
#include <gtest/gtest.h>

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

TEST_F(StartupTest, MissingConfigurationShowsTheBoxAndEndsWith254) {
  TempDir dir;
  TmuxSession session(kProgram, dir.path());
  ASSERT_TRUE(session.wait_for("I can't open " + dir.file("ketlo.cfg"))) << session.capture();
  const std::string screen = session.capture();
  EXPECT_NE(screen.find("Ketlo/386 1.12+"), std::string::npos);
  EXPECT_NE(screen.find("Ketlo configuration file"), std::string::npos);
  EXPECT_NE(screen.find("[ ] Include config file"), std::string::npos);
  session.send_keys("Enter");
  EXPECT_EQ(session.wait_exit(), 254);
  EXPECT_EQ(session.stty_after(), session.stty_before());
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

}  // namespace
}  // namespace ketlo
