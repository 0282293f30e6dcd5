// ket386 on the demo configuration in a real terminal: pick an area, read, page, follow a
// reply link and come back, leave, quit — then the last-read pointer is where other programs
// look for it.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/bytes.h"
#include "e2e/tmux_util.h"
#include "temp_dir.h"

namespace ketlo {
namespace {

using testing::TmuxSession;

using ReadingTest = testing::DemoCopyTest;

TEST_F(ReadingTest, StartUpShowsTheCheckListThenTheAreaList) {
  TmuxSession session(std::string(KETLO_BINARY_DIR) + "/ket386 -p", dir_.path());
  ASSERT_TRUE(session.wait_for("Press a key..")) << session.capture();
  const std::string screen = session.capture();
  EXPECT_NE(screen.find("Ketlo configuration file (Ketlo.cfg)"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Ketlo key & macro configuration (/"), std::string::npos) << screen;
  // The start-up scan has counted every area: new messages, then the last one read.
  const std::string list = area_list_after_checklist(session);
  for (const char* line : kAreaRows)
    EXPECT_NE(list.find(line), std::string::npos) << line << "\n" << list;
  session.send_keys("M-x");
  EXPECT_EQ(session.wait_exit(), 0);
}

TEST_F(ReadingTest, ReadFollowALinkComeBackLeaveAndQuit) {
  // A short terminal, so that the first message needs more than one page.
  TmuxSession session(std::string(KETLO_BINARY_DIR) + "/ket386", dir_.path(), 80, 14);
  ASSERT_TRUE(session.wait_for("FIDO.GENERAL")) << session.capture();
  EXPECT_TRUE(session.wait_for("Retro computing (JAM)"));

  session.send_keys("Down Enter");
  ASSERT_TRUE(session.wait_for("Subj : Welcome to FIDO.GENERAL")) << session.capture();
  EXPECT_EQ(session.capture().find("Olaf, moderator"), std::string::npos);
  session.send_keys("PageDown");
  ASSERT_TRUE(session.wait_for("Olaf, moderator")) << session.capture();

  session.send_keys("Right");
  ASSERT_TRUE(session.wait_for("From : Petra Nowak")) << session.capture();
  session.send_keys("C-Down");  // to the reply
  ASSERT_TRUE(session.wait_for("To   : Petra Nowak")) << session.capture();
  session.send_keys("C-Up");  // back to the message it answers
  ASSERT_TRUE(session.wait_for("From : Petra Nowak")) << session.capture();

  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("Area description:")) << session.capture();
  session.send_keys("M-x");
  EXPECT_EQ(session.wait_exit(), 0);
  EXPECT_EQ(session.stty_after(), session.stty_before());

  // The Squish last-read file holds the identifier of the last message shown, for user 0.
  const std::string sql = testing::read_file(dir_.file("squish/general.sql"));
  ASSERT_GE(sql.size(), 4u);
  EXPECT_EQ(get_u32(reinterpret_cast<const uint8_t*>(sql.data())), 2u);
  // An area that was not entered keeps its last-read file as it was.
  const std::string demo = std::string(KETLO_SOURCE_DIR) + "/examples/demo/";
  EXPECT_EQ(testing::read_file(dir_.file("msg/netmail/lastread")),
            testing::read_file(demo + "msg/netmail/lastread"));
}

// The clock shows with the first screen, and a resize is answered at once: well within the
// second given here, whatever the clock's rhythm.
TEST_F(ReadingTest, ClockAtOnceAndAResizeRedrawsAtOnce) {
  TmuxSession session(std::string(KETLO_BINARY_DIR) + "/ket386", dir_.path());
  ASSERT_TRUE(session.wait_for("FIDO.GENERAL")) << session.capture();
  EXPECT_TRUE(session.wait_for("\u2502 ", 1000)) << session.capture();  // "│ hh:mm"
  session.send_keys("Down Enter");
  ASSERT_TRUE(session.wait_for("Subj : Welcome to FIDO.GENERAL")) << session.capture();
  std::string rule;
  for (int i = 0; i < 100; ++i) rule += "\u2500";
  for (int round = 0; round < 3; ++round) {
    session.resize(100, 30);
    EXPECT_TRUE(session.wait_for(rule, 1000)) << round << "\n" << session.capture();
    session.resize(80, 25);
    EXPECT_TRUE(session.wait_for("Area: ", 1000)) << session.capture();
  }
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("Area description:")) << session.capture();
  session.send_keys("M-x");
  EXPECT_EQ(session.wait_exit(), 0);
}

// In the C locale the frames are drawn with the terminal's line-drawing set: tmux keeps such
// cells as the VT100 letters ("lqqk"), where a UTF-8 frame would be "┌──┐".
TEST_F(ReadingTest, CLocaleDrawsFramesWithTheTerminalsLineDrawingSet) {
  TmuxSession session("LC_ALL=C " + std::string(KETLO_BINARY_DIR) + "/ket386", dir_.path());
  ASSERT_TRUE(session.wait_for("FIDO.GENERAL")) << session.capture();
  const std::string screen = session.capture();
  EXPECT_NE(screen.find("lqqqqqqqqq"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("\u2500"), std::string::npos) << screen;
  session.send_keys("M-x");
  EXPECT_EQ(session.wait_exit(), 0);
}

}  // namespace
}  // namespace ketlo
