// Deleting from the reader: the message shown, with and without confirmation, the marked
// messages, the recount and the netmail semaphore.
#include "reader/delete_messages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/config.h"
#include "core/reader_results.h"
#include "message/area_recount.h"
#include "platform/file.h"
#include "platform/key_codes.h"
#include "reader/reader_hooks.h"
#include "reader/reader_view_util.h"

namespace ketlo::testing {
namespace {

class DeleteCommand : public ReaderViewTest {
 protected:
  void SetUp() override {
    open_area(kAreaSquish, kKindEchomail);
    config().option_flags &= ~opt_confirm_delete;
    // The hook runs the real recount besides counting its calls, so the tests can check both that
    // it was asked for and the totals it leaves in record_.
    reader_hooks().recount = [this](AreaRecord& record, MsgArea* area) {
      ++recounts_;
      area_recount(record, area, kRecountForReading);
    };
  }
  // Creates the list on first use. Marks hold UIDs, not message numbers, because numbers in a
  // Squish area shift down when an earlier message is deleted.
  void mark(uint32_t number) {
    if (!record_.marks) record_.marks = std::make_unique<MarkList>();
    record_.marks->add(uid_of(number));
  }
  // Reads every number from 1 to high_msg, which suits Squish because its numbers close up after a
  // deletion and leave no gaps.
  std::vector<std::string> subjects() {
    std::vector<std::string> out;
    for (uint32_t n = 1; n <= area_->high_msg; ++n) out.push_back(load(n)->header.subject);
    return out;
  }
  int recounts_ = 0;
};

TEST_F(DeleteCommand, WithoutConfirmationTheMessageGoesAtOnceAndTheNextIsShown) {
  post_many(3);
  console().add_key(kKeyDel);
  // The result is the number to show next: with message 2 gone, Message 3 has become number 2.
  EXPECT_EQ(view(2), 2);
  EXPECT_EQ(subjects(), (std::vector<std::string>{"Message 1", "Message 3"}));
  EXPECT_EQ(recounts_, 1);
  EXPECT_EQ(record_.msg_count, 2);
  EXPECT_EQ(record_.high_msg, 2);
  // The last message: its predecessor is shown.
  console().add_key(kKeyDel);
  EXPECT_EQ(view(2), 1);
}

TEST_F(DeleteCommand, DeletingTheOnlyMessageLeavesTheArea) {
  post_many(1);
  console().add_key(kKeyDel);
  // Nothing is left to show, so the reader leaves the area. With kReaderPersonal the same
  // situation gives kReaderNext instead, as checked below.
  EXPECT_EQ(view(1), kReaderLeaveArea);
  EXPECT_EQ(area_->num_msg, 0u);
  post_many(1);
  console().add_key(kKeyDel);
  EXPECT_EQ(view(1, kReaderPersonal), kReaderNext);
}

TEST_F(DeleteCommand, ConfirmationAsksFirst) {
  post_many(2);
  config().option_flags |= opt_confirm_delete;
  console().add_keys({kKeyDel, 'n'});
  EXPECT_EQ(view(1), 1);
  EXPECT_EQ(area_->num_msg, 2u);
  EXPECT_TRUE(console().showed("Delete current message. Are you sure? [y/N]"));
  console().add_keys({kKeyDel, 'y'});
  // Again 1, but for another reason than after the 'n': Message 1 is gone and Message 2 has taken
  // its number.
  EXPECT_EQ(view(1), 1);
  EXPECT_EQ(subjects(), (std::vector<std::string>{"Message 2"}));
}

TEST_F(DeleteCommand, MarkedMessagesGoTogetherAndTheMarksAreEmptied) {
  post_many(5);
  mark(2);
  mark(4);
  console().add_keys({kKeyDel, 'y'});
  // Message 3, the one on screen, is not marked and survives. One of the two deleted messages
  // stood before it, so its number drops from 3 to 2.
  EXPECT_EQ(view(3), 2);
  EXPECT_TRUE(console().showed("Process marked messages? [y/N]"));
  EXPECT_EQ(subjects(), (std::vector<std::string>{"Message 1", "Message 3", "Message 5"}));
  EXPECT_TRUE(record_.marks->empty());
}

TEST_F(DeleteCommand, AnsweringNoToTheMarksDeletesTheMessageShownAndItsMark) {
  post_many(4);
  mark(2);
  mark(3);
  console().add_keys({kKeyDel, 'n'});
  // Only Message 3 goes, and Message 4 moves into its number.
  EXPECT_EQ(view(3), 3);
  EXPECT_EQ(subjects(), (std::vector<std::string>{"Message 1", "Message 2", "Message 4"}));
  // The mark of the deleted message is dropped while the other stays. Message 2 lies before the
  // deletion, so its number still leads to the same UID.
  EXPECT_EQ(record_.marks->ids(), (std::vector<uint32_t>{uid_of(2)}));
}

TEST_F(DeleteCommand, ConfirmedMarkedDeleteCanStillBeRefused) {
  post_many(3);
  mark(1);
  config().option_flags |= opt_confirm_delete;
  // The first answer chooses the marked messages, the second refuses the confirmation. Both the
  // messages and the mark must then be left as they were.
  console().add_keys({kKeyDel, 'y', 'n'});
  EXPECT_EQ(view(2), 2);
  EXPECT_TRUE(console().showed("Delete marked messages. Are you sure? [y/N]"));
  EXPECT_EQ(area_->num_msg, 3u);
  EXPECT_EQ(record_.marks->size(), 1u);
}

TEST_F(DeleteCommand, NetmailTouchesTheSemaphore) {
  open_area(kAreaMsg, kKindNetmail);  // and no recount hook: the handle says when it is empty
  config().option_flags &= ~opt_confirm_delete;
  config().netmail_semaphore = dir_.file("netmail.now");
  const uint32_t first = post(reader_header(), "One\r");
  post(reader_header(), "Two\r");
  console().add_key(kKeyDel);
  EXPECT_GT(view(first), 0);
  EXPECT_TRUE(file_exists(dir_.file("netmail.now")));
}

}  // namespace
}  // namespace ketlo::testing
