// ket386 on the demo configuration in a real terminal: in an area of each format a quick reply
// to the message shown, typed into the internal editor and saved; afterwards each base holds
// the reply with its quote, addressed to the original's sender and linked from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "e2e/tmux_util.h"
#include "layer_util.h"
#include "msgbase/msgbase.h"
#include "temp_dir.h"

namespace ketlo {
namespace {

using testing::TmuxSession;

using WritingTest = testing::DemoCopyTest;

using testing::DemoArea;

TEST_F(WritingTest, QuickReplyWithAQuoteInEachFormat) {
  const DemoArea areas[] = {
      {"NETMAIL", 0, "msg/netmail", kAreaMsg | kAreaNetmail},
      {"FIDO.GENERAL", 1, "squish/general", kAreaSquish | kAreaEchomail},
      {"RETRO.COMP", 2, "jam/retro", kAreaJam | kAreaEchomail},
      {"BBS.CHAT", 4, "1", kAreaHudson | kAreaEchomail},
  };
  testing::open_layer_with_locks(dir_.path(), dir_.file("hudson"));
  const auto open = [&](const DemoArea& a) { return testing::open_demo_area(dir_, a); };
  uint32_t before[4];
  for (int i = 0; i < 4; ++i) {
    MsgArea* base = open(areas[i]);
    ASSERT_NE(base, nullptr) << areas[i].tag;
    before[i] = base->num_msg;
    area_close(base);
  }

  TmuxSession session(std::string(KETLO_BINARY_DIR) + "/ket386", dir_.path());
  ASSERT_TRUE(wait_for_scanned_list(session)) << session.capture();
  for (const DemoArea& a : areas) {
    SCOPED_TRACE(a.tag);
    std::string keys;
    for (int i = 0; i < a.row; ++i) keys += "Down ";
    session.send_keys(keys + "Enter");
    ASSERT_TRUE(session.wait_for("From :")) << session.capture();
    session.send_keys("M-q");
    // The editor opens with the quote; the cursor stands on its first line.
    ASSERT_TRUE(session.wait_for("> ")) << session.capture();
    session.send_text(std::string("Answer typed in ") + a.tag);
    session.send_keys("Enter F2");
    ASSERT_TRUE(session.wait_for("From :")) << session.capture();
    session.send_keys("Escape");
    ASSERT_TRUE(session.wait_for("Area description:")) << session.capture();
    session.send_keys("Home");
  }
  session.send_keys("M-x");
  EXPECT_EQ(session.wait_exit(), 0x01 | 0x02) << "written in netmail and echomail areas";
  EXPECT_EQ(session.stty_after(), session.stty_before());

  const std::regex quote_line("(^|\r) ?[A-Za-z]{1,19}> ");
  for (int i = 0; i < 4; ++i) {
    const DemoArea& a = areas[i];
    SCOPED_TRACE(a.tag);
    MsgArea* base = open(a);
    ASSERT_NE(base, nullptr);
    ASSERT_EQ(base->num_msg, before[i] + 1);
    std::optional<testing::StoredMessage> reply = testing::load(base, base->high_msg);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->header.from, "Dana Reader");
    EXPECT_NE(reply->text.find(std::string("Answer typed in ") + a.tag + "\r"), std::string::npos)
        << reply->text;
    EXPECT_TRUE(std::regex_search(reply->text, quote_line)) << reply->text;
    ASSERT_NE(reply->header.reply_to, 0u);
    const uint32_t original = uid_to_number(base, reply->header.reply_to, kUidExact);
    std::optional<testing::StoredMessage> answered = testing::load(base, original);
    ASSERT_TRUE(answered);
    EXPECT_EQ(reply->header.to, answered->header.from);
    // Squish lists nine replies; JAM keeps a chain whose first link is the first reply, and
    // *.MSG and Hudson keep one link only, which an earlier reply may hold already.
    const auto& replies = answered->header.replies;
    const bool listed = std::find(replies.begin(), replies.end(),
                                  number_to_uid(base, base->high_msg)) != replies.end();
    EXPECT_TRUE(listed || (!(a.type & kAreaSquish) && replies[0] != 0));
    area_close(base);
  }
}

// A reply through the header screen: each field is taken as prepared with Enter, and the
// editor opens on the quote.
TEST_F(WritingTest, ReplyThroughTheHeaderScreen) {
  const uint32_t before = general_count();
  TmuxSession session(std::string(KETLO_BINARY_DIR) + "/ket386", dir_.path());
  ASSERT_TRUE(reply_in_general(session));
  session.send_keys("Enter");
  ASSERT_TRUE(session.wait_for("> ")) << session.capture();
  session.send_text("Answer through the header screen");
  session.send_keys("Enter F2");
  ASSERT_TRUE(session.wait_for("From :")) << session.capture();
  EXPECT_EQ(leave_reader_and_ketlo(session), 0x02);

  ASSERT_EQ(general_count(), before + 1);
  std::optional<testing::StoredMessage> reply = general_last();
  ASSERT_TRUE(reply);
  EXPECT_NE(reply->text.find("Answer through the header screen\r"), std::string::npos)
      << reply->text;
  EXPECT_NE(reply->text.find(" * Origin: Reader's Corner (2:5020/1234)"), std::string::npos)
      << reply->text;
}

}  // namespace
}  // namespace ketlo
