// ket386 on the demo configuration in a real terminal: a search for a word across all areas
// shows, one after the other, every message of the demo that mentions it.
#include <gtest/gtest.h>

#include "e2e/tmux_util.h"

namespace ketlo {
namespace {

using testing::TmuxSession;

using SearchTest = testing::DemoCopyTest;

TEST_F(SearchTest, AWordIsFoundInTheMessagesOfAllAreas) {
  TmuxSession session(std::string(KETLO_BINARY_DIR) + "/ket386", dir_.path());
  ASSERT_TRUE(wait_for_scanned_list(session)) << session.capture();
  session.send_keys("Enter");  // NETMAIL
  ASSERT_TRUE(session.wait_for("Subj :")) << session.capture();

  session.send_keys("M-s");
  // Without a profile the manager asks for the first item at once.
  ASSERT_TRUE(session.wait_for("Enter string to search for.")) << session.capture();
  session.send_text("modem");
  session.send_keys("Enter");
  ASSERT_TRUE(session.wait_for("Look in the body of the message")) << session.capture();
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("ENTER: edit item")) << session.capture();
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("modem       (B---- ---)")) << session.capture();
  session.send_keys("M-o");
  ASSERT_TRUE(session.wait_for("Areas that should be searched.")) << session.capture();
  session.send_keys("Enter Down Enter");
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("Areas : All             Messages: All")) << session.capture();

  session.send_keys("C-j");
  // Every message that mentions the word, area after area, in the order of the area list
  // (the spam about modems in FIDO.GENERAL is a deleted message).
  for (const char* subject :
       {"AreaFix report", "Re: Welcome to FIDO.GENERAL", "Re: Tosser notes", "Sunday meeting"}) {
    ASSERT_TRUE(session.wait_for(std::string("Subj : ") + subject)) << session.capture();
    session.send_keys("Right");
  }
  ASSERT_TRUE(session.wait_for("Ready")) << session.capture();
  EXPECT_NE(session.capture().find("Total found  : 4"), std::string::npos) << session.capture();
  session.send_keys("Space");
  ASSERT_TRUE(session.wait_for("Search configuration manager")) << session.capture();
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("Subj :")) << session.capture();
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("Area description:")) << session.capture();
  session.send_keys("M-x");
  EXPECT_EQ(session.wait_exit(), 0);
}

}  // namespace
}  // namespace ketlo
