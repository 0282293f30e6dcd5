// The nodelist in a real terminal: the demo's raw nodelist compiled with ketnl as `make demo`
// does, then F7 in the netmail area shows the list around the sender's address, Tab its
// details, and Esc goes back to the message.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/tmux_util.h"
#include "platform/process.h"
#include "read_only_mount.h"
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

// A new weekly list in the nodelist directory (here: the demo's, never compiled) is compiled
// when Ketlo starts, and the look-up finds its entries at once.
TEST(NodelistEndToEnd, ANewRawNodelistIsCompiledAtStartUp) {
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  std::filesystem::copy(std::string(KETLO_SOURCE_DIR) + "/examples/demo", dir.path(),
                        std::filesystem::copy_options::recursive);
  ASSERT_FALSE(std::filesystem::exists(dir.file("nodelist/nodelist.fdx")));

  TmuxSession session(std::string(KETLO_BINARY_DIR) + "/ket386", dir.path());
  ASSERT_TRUE(testing::DemoCopyTest::wait_for_scanned_list(session)) << session.capture();
  EXPECT_TRUE(std::filesystem::exists(dir.file("nodelist/nodelist.fdx")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("nodelist/userlist.fdx")));
  session.send_keys("Enter");
  ASSERT_TRUE(session.wait_for("From : Kurt Hausmann")) << session.capture();
  session.send_keys("F7");
  EXPECT_TRUE(session.wait_for("Harbour Lights Point")) << session.capture();
  session.send_keys("Escape");
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("Area description:")) << session.capture();
  session.send_keys("M-x");
  EXPECT_EQ(session.wait_exit(), 0);
}

// A nodelist directory that cannot be written keeps its old index: the status line names
// the command that compiles the new list.
TEST(NodelistEndToEnd, ANewListInAReadOnlyDirectoryNamesTheCommand) {
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  testing::ReadOnlyMount nodelist;
  if (!nodelist.mounted()) GTEST_SKIP() << testing::FullDisk::skip_reason();
  TempDir dir;
  std::filesystem::copy(std::string(KETLO_SOURCE_DIR) + "/examples/demo", dir.path(),
                        std::filesystem::copy_options::recursive);
  std::filesystem::copy(dir.file("nodelist/NODELIST.359"), nodelist.file("NODELIST.359"));
  ASSERT_TRUE(nodelist.make_read_only());
  std::string config = testing::read_file(dir.file("ketlo.cfg"));
  const size_t line = config.find("FDNODELIST nodelist");
  ASSERT_NE(line, std::string::npos);
  dir.write("ketlo.cfg", config.replace(line, 19, "FDNODELIST " + nodelist.path()));

  TmuxSession session(std::string(KETLO_BINARY_DIR) + "/ket386", dir.path());
  ASSERT_TRUE(testing::DemoCopyTest::wait_for_scanned_list(session)) << session.capture();
  EXPECT_TRUE(session.wait_for("A new nodelist: ketnl compile " + nodelist.file("NODELIST.359")))
      << session.capture();
  EXPECT_FALSE(std::filesystem::exists(nodelist.file("nodelist.fdx")));
  session.send_keys("M-x");
  EXPECT_EQ(session.wait_exit(), 0);
}

// A compile that fails (the disk fills up) says so in a box and leaves no index behind that
// would pass for a new one, so that the next start tries again.
TEST(NodelistEndToEnd, ACompileOnAFullDiskSaysSoAndLeavesNoIndex) {
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  testing::FullDisk nodelist(8);  // two pages: the raw list and one index
  if (!nodelist.mounted()) GTEST_SKIP() << testing::FullDisk::skip_reason();
  TempDir dir;
  std::filesystem::copy(std::string(KETLO_SOURCE_DIR) + "/examples/demo", dir.path(),
                        std::filesystem::copy_options::recursive);
  std::filesystem::copy(dir.file("nodelist/NODELIST.359"), nodelist.file("NODELIST.359"));
  std::string config = testing::read_file(dir.file("ketlo.cfg"));
  const size_t line = config.find("FDNODELIST nodelist");
  ASSERT_NE(line, std::string::npos);
  dir.write("ketlo.cfg", config.replace(line, 19, "FDNODELIST " + nodelist.path()));

  TmuxSession session(std::string(KETLO_BINARY_DIR) + "/ket386", dir.path());
  ASSERT_TRUE(session.wait_for("Can't compile the nodelist " + nodelist.file("NODELIST.359")))
      << session.capture();
  EXPECT_FALSE(std::filesystem::exists(nodelist.file("nodelist.fdx")));
  EXPECT_FALSE(std::filesystem::exists(nodelist.file("nodelist.fdx.tmp")));
  session.send_keys("Enter");
  ASSERT_TRUE(testing::DemoCopyTest::wait_for_scanned_list(session)) << session.capture();
  session.send_keys("M-x");
  EXPECT_EQ(session.wait_exit(), 0);
}

}  // namespace
}  // namespace ketlo
