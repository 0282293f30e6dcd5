// ket386 on the demo with an outside editor, in a real terminal: the editor gets the terminal
// in line mode, its text is stored as the reply (with an origin line added when the text no
// longer ends with one), and the terminal is given back as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/tmux_util.h"
#include "layer_util.h"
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
  const uint32_t before = general_count();
  TmuxSession session(std::string(KETLO_BINARY_DIR) + "/ket386", dir_.path());
  ASSERT_TRUE(reply_in_general(session));
  session.send_keys("Enter");
  // The line went in behind the origin line, so the origin is no longer last: Ketlo says so
  // and adds one.
  ASSERT_TRUE(session.wait_for("Warning! No (valid) Origin line detected, adding one.."))
      << session.capture();
  session.send_keys("Enter");
  ASSERT_TRUE(session.wait_for("From :")) << session.capture();
  EXPECT_EQ(leave_reader_and_ketlo(session), 0x02) << "written in an echomail area";
  EXPECT_EQ(session.stty_after(), session.stty_before());

  const std::string during = testing::read_file(dir_.file("during"));
  EXPECT_NE(during.find(" icanon"), std::string::npos) << during;
  EXPECT_NE(during.find(" echo "), std::string::npos) << during;

  ASSERT_EQ(general_count(), before + 1);
  std::optional<testing::StoredMessage> reply = general_last();
  ASSERT_TRUE(reply);
  EXPECT_NE(reply->text.find("Written outside\r"), std::string::npos) << reply->text;
  EXPECT_GT(reply->text.rfind(" * Origin: "), reply->text.find("Written outside")) << reply->text;
}

}  // namespace
}  // namespace ketlo
