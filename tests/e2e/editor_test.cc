// ket386 on the demo in a real terminal: a reply through the header screen, a paste of several
// lines from the terminal, an undo, a resize while editing; the stored reply holds exactly the
// text as it stood.
#include <gtest/gtest.h>

#include <string>

#include "e2e/tmux_util.h"
#include "layer_util.h"
#include "temp_dir.h"

namespace ketlo {
namespace {

using testing::TmuxSession;

using EditorEndToEnd = testing::DemoCopyTest;

TEST_F(EditorEndToEnd, ReplyWithAPasteAnUndoAndAResize) {
  const uint32_t before = general_count();
  TmuxSession session(std::string(KETLO_BINARY_DIR) + "/ket386", dir_.path());
  ASSERT_TRUE(reply_in_general(session));
  session.send_keys("Enter");
  ASSERT_TRUE(session.wait_for("F1 = Help")) << session.capture();
  // At the end of the starting text: a paste, then a word typed and taken back.
  session.send_keys("C-End End Enter");
  // Ctrl-Y inside the paste would delete the line if the paste came as keys.
  session.paste("First pasted line\nsecond\x19 line stays");
  ASSERT_TRUE(session.wait_for("second line stays")) << session.capture();
  session.send_text(" wrong");
  ASSERT_TRUE(session.wait_for("line stays wrong")) << session.capture();
  session.send_keys("C-u");
  session.resize(60, 20);
  ASSERT_TRUE(session.wait_for("Pos: ")) << session.capture();
  session.send_keys("F2");
  // The paste went in behind the origin line: the text no longer ends with one.
  ASSERT_TRUE(session.wait_for("Warning! No (valid) Origin line detected, adding one.."))
      << session.capture();
  session.send_keys("Enter");
  ASSERT_TRUE(session.wait_for("From :")) << session.capture();
  EXPECT_EQ(leave_reader_and_ketlo(session), 0x02) << "written in an echomail area";
  EXPECT_EQ(session.stty_after(), session.stty_before());

  ASSERT_EQ(general_count(), before + 1);
  std::optional<testing::StoredMessage> reply = general_last();
  ASSERT_TRUE(reply);
  EXPECT_NE(reply->text.find("First pasted line\rsecond line stays\r--- "), std::string::npos)
      << reply->text;
  EXPECT_NE(reply->text.find(" * Origin: Reader's Corner (2:5020/1234)\r", reply->text.size() - 60),
            std::string::npos)
      << reply->text;
  EXPECT_EQ(reply->text.find("wrong"), std::string::npos) << reply->text;
}

}  // namespace
}  // namespace ketlo
