// ket386 on the demo with an outside editor, in a real terminal: the editor gets the terminal
// in line mode, its text is stored as the reply, and the terminal is given back as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/tmux_util.h"
#include "layer_util.h"
#include "msgbase/msgbase.h"
#include "temp_dir.h"

namespace ketlo {
namespace {

using testing::TmuxSession;

using OutsideEditorEndToEnd = testing::DemoCopyTest;

TEST_F(OutsideEditorEndToEnd, AScriptEditorWritesTheReplyInLineMode) {
  // The "editor" notes the terminal's settings while it runs and adds a line to the file.
  std::ofstream(dir_.file("edit.sh")) << "stty -a > '" << dir_.file("during") << "'\n"
                                      << "printf 'Written outside\\n' >> \"$1\"\n";
  std::ofstream(dir_.file("ketlo.cfg"), std::ios::app)
      << "EDITOR sh " << dir_.file("edit.sh") << "\n";
  testing::open_layer_with_locks(dir_.path(), dir_.file("hudson"));
  const std::string path = dir_.file("squish/general");
  const uint16_t type = kAreaSquish | kAreaEchomail;
  MsgArea* base = area_open(path, kAreaOpenExisting, type);
  ASSERT_NE(base, nullptr);
  const uint32_t before = base->num_msg;
  area_close(base);

  TmuxSession session(std::string(KETLO_BINARY_DIR) + "/ket386", dir_.path());
  ASSERT_TRUE(wait_for_scanned_list(session)) << session.capture();
  session.send_keys("Down Enter");
  ASSERT_TRUE(session.wait_for("From :")) << session.capture();
  session.send_keys("M-r");
  ASSERT_TRUE(session.wait_for("Attached files:")) << session.capture();
  session.send_keys("Enter");
  ASSERT_TRUE(session.wait_for("Give the subject of the message..")) << session.capture();
  session.send_keys("Enter");
  ASSERT_TRUE(session.wait_for("Press letter to toggle attributes")) << session.capture();
  session.send_keys("Enter");
  ASSERT_TRUE(session.wait_for("From :")) << session.capture();
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("Area description:")) << session.capture();
  session.send_keys("M-x");
  EXPECT_EQ(session.wait_exit(), 0x02) << "written in an echomail area";
  EXPECT_EQ(session.stty_after(), session.stty_before());

  const std::string during = testing::read_file(dir_.file("during"));
  EXPECT_NE(during.find(" icanon"), std::string::npos) << during;
  EXPECT_NE(during.find(" echo "), std::string::npos) << during;

  base = area_open(path, kAreaOpenExisting, type);
  ASSERT_NE(base, nullptr);
  ASSERT_EQ(base->num_msg, before + 1);
  std::optional<testing::StoredMessage> reply = testing::load(base, base->high_msg);
  area_close(base);
  ASSERT_TRUE(reply);
  EXPECT_NE(reply->text.find("Written outside"), std::string::npos) << reply->text;
}

}  // namespace
}  // namespace ketlo
