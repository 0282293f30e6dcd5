// ket386 in a real terminal on a configuration whose areas all come from a tosser's file: the
// demo switched to its fidoconfig, named by the FIDOCONFIG keyword or by the environment.
#include <gtest/gtest.h>

#include <filesystem>

#include "demo_fidoconfig.h"
#include "e2e/tmux_util.h"
#include "temp_dir.h"

namespace ketlo {
namespace {

using testing::TmuxSession;

const std::string kProgram = std::string(KETLO_BINARY_DIR) + "/ket386 -p";

class ImportsTest : public testing::DemoCopyTest {
 protected:
  void SetUp() override {
    DemoCopyTest::SetUp();
    demo_cfg_ = testing::read_file(dir_.file("ketlo.cfg"));
  }

  // Passes the check list, then expects the demo's areas but its Hudson boards in the list.
  static void expect_imported_areas(TmuxSession& session) {
    const std::string list = area_list_after_checklist(session);
    for (size_t i = 0; i < std::size(kAreaRows) - kHudsonRows; ++i)
      EXPECT_NE(list.find(kAreaRows[i]), std::string::npos) << kAreaRows[i] << "\n" << list;
    EXPECT_NE(list.find("Retro computing (JAM)"), std::string::npos) << list;
    EXPECT_EQ(list.find("BBS.CHAT"), std::string::npos) << list;
    session.send_keys("M-x");
    EXPECT_EQ(session.wait_exit(), 0);
    EXPECT_EQ(session.stty_after(), session.stty_before());
  }

  std::string demo_cfg_;
};

TEST_F(ImportsTest, AreasOnlyFromTheFidoconfigKeyword) {
  dir_.write("ketlo.cfg", testing::demo_through_fidoconfig(demo_cfg_, false));
  TmuxSession session(kProgram, dir_.path());
  ASSERT_TRUE(session.wait_for("Press a key..")) << session.capture();
  EXPECT_NE(session.capture().find("Tosser configuration file (fidoconfig)"), std::string::npos)
      << session.capture();
  expect_imported_areas(session);
}

// No tosser file named and no area in ketlo.cfg: the environment's fidoconfig is read, and the
// check list says where its name came from.
TEST_F(ImportsTest, AreasOnlyFromTheEnvironment) {
  std::string cfg = testing::demo_through_fidoconfig(demo_cfg_, false);
  cfg.replace(cfg.find("FIDOCONFIG fidoconfig"), 1, ";");
  dir_.write("ketlo.cfg", cfg);
  TmuxSession session("FIDOCONFIG=fidoconfig " + kProgram, dir_.path());
  ASSERT_TRUE(session.wait_for("Press a key..")) << session.capture();
  EXPECT_NE(session.capture().find("($FIDOCONFIG: fidoconfig)"), std::string::npos)
      << session.capture();
  expect_imported_areas(session);
}

}  // namespace
}  // namespace ketlo
