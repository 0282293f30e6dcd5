// The nodelist in a real terminal: the demo's raw nodelist compiled with ketnl as `make demo`
// does, then F7 in the netmail area shows the list around the sender's address, Tab its
// details, and Esc goes back to the message.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/tmux_util.h"
#include "platform/process.h"
#include "temp_dir.h"

namespace ketlo {
namespace {

using testing::TempDir;
using testing::TmuxSession;

TEST(NodelistEndToEnd, SenderLookUpInTheDemoShowsTheListAndTheDetails) {
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  std::filesystem::copy(std::string(KETLO_SOURCE_DIR) + "/examples/demo", dir.path(),
                        std::filesystem::copy_options::recursive);
  ASSERT_EQ(run_through_shell(shell_quote(std::string(KETLO_BINARY_DIR) + "/ketnl") + " compile " +
                              shell_quote(dir.file("nodelist/NODELIST.359")) + " " +
                              shell_quote(dir.file("nodelist")) + " >/dev/null"),
            0);

  TmuxSession session(std::string(KETLO_BINARY_DIR) + "/ket386", dir.path());
  ASSERT_TRUE(testing::DemoCopyTest::wait_for_scanned_list(session)) << session.capture();
  session.send_keys("Enter");
  ASSERT_TRUE(session.wait_for("From : Kurt Hausmann")) << session.capture();
  session.send_keys("F7");
  ASSERT_TRUE(session.wait_for("Use TAB for details")) << session.capture();
  EXPECT_TRUE(
      session.wait_for("Kurt Hausmann              Harbour Lights Point            "
                       "1:261/38.2"))
      << session.capture();
  session.send_keys("Tab");
  ASSERT_TRUE(session.wait_for("9600 BPS")) << session.capture();
  EXPECT_NE(session.capture().find("Boston MA"), std::string::npos) << session.capture();
  session.send_keys("x");
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("Subj : Your article on Squish indexes")) << session.capture();
  EXPECT_EQ(session.capture().find("Use TAB for details"), std::string::npos) << session.capture();

  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("Area description:")) << session.capture();
  session.send_keys("M-x");
  EXPECT_EQ(session.wait_exit(), 0);
  EXPECT_EQ(session.stty_after(), session.stty_before());
}

}  // namespace
}  // namespace ketlo
