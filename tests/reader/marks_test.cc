// Marks beyond the sorted list itself: the limit notice, and marking a reply thread whose links
// name a message that was deleted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/marklist.h"
#include "message/message_load.h"
#include "platform/key_codes.h"
#include "reader/mark_thread.h"
#include "reader/marks.h"
#include "reader/reader_view_util.h"
#include "screen_test_util.h"
#include "ui/screen.h"

namespace ketlo::testing {
namespace {

class MarkLimit : public ScreenTest {};

TEST_F(MarkLimit, TheLastMarkIsTakenWithANoticeAndThenNoMore) {
  AreaRecord area;
  area.marks = std::make_unique<MarkList>();
  for (uint32_t uid = 1; uid < MarkList::kCapacity; ++uid) area.marks->add(uid * 2);
  console().add_key(kKeyEsc);
  EXPECT_TRUE(add_mark(area, 1));
  EXPECT_TRUE(console().showed("Cannot tag more than 16300 messages!"));
  EXPECT_EQ(area.marks->size(), MarkList::kCapacity);
  // Full: refused without a word (a box would wait for a key the script does not hold).
  EXPECT_FALSE(add_mark(area, 3));
  EXPECT_TRUE(add_mark(area, 2));
  EXPECT_EQ(area.marks->size(), MarkList::kCapacity);
  EXPECT_TRUE(area.marks->contains(1));
}

class MarkThread : public ReaderViewTest {
 protected:
  uint32_t post_linked(const std::string& subject, uint32_t reply_to,
                       std::vector<uint32_t> replies) {
    MsgHeader h = reader_header("All", subject);
    h.reply_to = reply_to;
    for (size_t i = 0; i < replies.size(); ++i) h.replies[i] = replies[i];
    return post(h, "Text\r");
  }
};

TEST_F(MarkThread, ADeletedReplyIsSkippedAndTheRestMarked) {
  open_area(kAreaSquish, kKindEchomail);
  // 1 has the replies 2 and 3, 3 has the reply 4; 5 is another thread. The links point back
  // and forth, as real threads do.
  post_linked("Root", 0, {2, 3});
  post_linked("Gone", 1, {});
  post_linked("Middle", 1, {4});
  post_linked("Leaf", 3, {});
  post_linked("Other", 0, {});
  ASSERT_EQ(msg_delete(area_, 2), 0);
  std::unique_ptr<MessageRecord> leaf = load(3);
  ASSERT_EQ(leaf->header.subject, "Leaf");
  auto bottom_row = [] {
    std::string row;
    for (int column = 0; column < screen_cols(); ++column)
      row += static_cast<char>(screen_cell(screen_rows() - 1, column) & 0xFF);
    return row;
  };
  const std::string before = bottom_row();
  console().add_key('x');
  mark_thread(record_, area_, *leaf);
  ASSERT_TRUE(record_.marks);
  EXPECT_EQ(record_.marks->ids(), (std::vector<uint32_t>{1, 3, 4}));
  EXPECT_TRUE(console().showed(" \xFE 3 messages were marked. Press any key."));
  // The status line came back as it was before.
  EXPECT_EQ(bottom_row(), before);
}

}  // namespace
}  // namespace ketlo::testing
