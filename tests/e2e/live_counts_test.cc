// Mail that arrives while ket386 runs: a second process posts into the demo's bases (as a
// tosser does) while the area list or the reader is in front.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/tmux_util.h"

namespace ketlo {
namespace {

using testing::TmuxSession;

class LiveCountsTest : public testing::DemoCopyTest {
 protected:
  // Posts one message into the base with ketmsg, from its own process.
  void post(const std::string& base, const std::string& kind) {
    const std::string command = std::string(KETLO_BINARY_DIR) + "/ketmsg -c " + dir_.path() +
                                " post " + base + " --from 'Tom Tosser' --to All" +
                                " --subject 'Fresh mail' --kind " + kind +
                                " --orig 2:240/1 </dev/null >/dev/null";
    ASSERT_EQ(std::system(("cd " + dir_.path() + " && " + command).c_str()), 0) << command;
  }
};

// Three formats at once, one of them above the highlight; the highlight stays on its area.
TEST_F(LiveCountsTest, TheListCountsWhatArrivesAndKeepsTheHighlight) {
  TmuxSession session(std::string(KETLO_BINARY_DIR) + "/ket386", dir_.path());
  ASSERT_TRUE(wait_for_scanned_list(session)) << session.capture();
  session.send_keys("Down Down");  // RETRO.COMP

  post("squish:squish/general", "echomail");
  post("jam:jam/retro", "echomail");
  post("msg:msg/notes", "local");
  EXPECT_TRUE(session.wait_for("FIDO.GENERAL         *    9      0")) << session.capture();
  EXPECT_TRUE(session.wait_for("RETRO.COMP           *    7      0")) << session.capture();
  EXPECT_TRUE(session.wait_for("SYSOP.NOTES          *    3      0")) << session.capture();

  session.send_keys("Enter");
  EXPECT_TRUE(session.wait_for("Area: Retro computing (JAM)")) << session.capture();
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("Area description:")) << session.capture();
  session.send_keys("M-x");
  EXPECT_EQ(session.wait_exit(), 0);
}

// Mail that arrives while the area is read is counted when the reader leaves it.
TEST_F(LiveCountsTest, LeavingTheReaderCountsWhatArrivedMeanwhile) {
  TmuxSession session(std::string(KETLO_BINARY_DIR) + "/ket386", dir_.path());
  ASSERT_TRUE(wait_for_scanned_list(session)) << session.capture();
  session.send_keys("Down Enter");
  ASSERT_TRUE(session.wait_for("Subj : Welcome to FIDO.GENERAL")) << session.capture();
  post("squish:squish/general", "echomail");
  post("squish:squish/general", "echomail");
  session.send_keys("Escape");
  EXPECT_TRUE(session.wait_for("FIDO.GENERAL         *    9      1")) << session.capture();
  session.send_keys("M-x");
  EXPECT_EQ(session.wait_exit(), 0);
}

// Right at the last message looks at the base again and goes on to what arrived; with nothing
// more the end of the area is said.
TEST_F(LiveCountsTest, TheReaderGoesOnToMailThatArrivedAtTheEnd) {
  TmuxSession session(std::string(KETLO_BINARY_DIR) + "/ket386", dir_.path());
  ASSERT_TRUE(wait_for_scanned_list(session)) << session.capture();
  session.send_keys("Down Enter");
  ASSERT_TRUE(session.wait_for("Subj : Welcome to FIDO.GENERAL")) << session.capture();
  session.send_keys("Right Right Right Right Right Right Right");
  ASSERT_TRUE(session.wait_for("Current:     8, high:     8")) << session.capture();
  post("squish:squish/general", "echomail");
  session.send_keys("Right");
  EXPECT_TRUE(session.wait_for("Subj : Fresh mail")) << session.capture();
  EXPECT_TRUE(session.wait_for("Current:     9, high:     9")) << session.capture();
  session.send_keys("Right");
  EXPECT_TRUE(session.wait_for("End of messages in this area!")) << session.capture();
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("Area description:")) << session.capture();
  session.send_keys("M-x");
  EXPECT_EQ(session.wait_exit(), 0);
}

}  // namespace
}  // namespace ketlo
