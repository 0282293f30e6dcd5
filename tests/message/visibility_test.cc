/*
 * Stores numbered messages in a netmail area under a temporary directory and checks which of them
 * the private-visibility option lets the user see. Tests that need the list of visible messages
 * run count() after the last post; the next and previous queries start from the cur_msg of the
 * open handle. Options and user names live in global program state, so the fixture resets it
 * before and after each test.
 */
#include "message/visibility.h"

#include <gtest/gtest.h>

#include "app/program_state.h"
#include "config/config.h"
#include "layer_util.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

class VisibilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_program_state();
    config().option_flags |= opt_private_visibility;
    // Eleven names, one more than the ten that count, so that mail to the last one can be shown to
    // stay hidden.
    for (int i = 1; i <= 11; ++i) config().names.push_back({"Name " + std::to_string(i), 0});
    area_.kind = kKindNetmail;
    handle_ = area_open(dir_.file("net"), kAreaOpenCreate, kAreaSquish | kAreaNetmail);
    ASSERT_NE(handle_, nullptr);
  }
  void TearDown() override {
    // TearDown also runs after the assertion in SetUp has failed, and handle_ is null then.
    if (handle_) area_close(handle_);
    reset_program_state();
  }

  uint32_t post(const char* from, const char* to, bool is_private) {
    MsgHeader header;
    header.from = from;
    header.to = to;
    header.subject = "s";
    header.attr = is_private ? uint32_t{kAttrPrivate} : 0u;
    uint32_t number = store(handle_, header, "text\r");
    EXPECT_NE(number, 0u);
    return number;
  }
  // Has to follow the last post: high_msg is read at this moment, and build_visible fills the list
  // that visible() returns.
  void count() {
    area_.low_msg = 1;
    area_.high_msg = static_cast<int32_t>(handle_->high_msg);
    build_visible(area_, handle_);
  }
  std::vector<uint32_t> visible() { return area_.visible->ids(); }

  TempDir dir_;
  AreaRecord area_;
  MsgArea* handle_ = nullptr;
};

TEST_F(VisibilityTest, PrivateMessagesOfOthersAreHidden) {
  post("Someone", "Else", true);   // 1 hidden
  post("Someone", "Else", false);  // 2 public
  post("Name 2", "Else", true);    // 3 from the user's second name
  post("Else", "name 1", true);    // 4 to the user, another case
  post("Else", "Name 11", true);   // 5 only ten names count
  count();
  EXPECT_EQ(visible(), (std::vector<uint32_t>{2, 3, 4}));
  EXPECT_EQ(MaySee(handle_, 1), 0);
  EXPECT_EQ(MaySee(handle_, 4), 1);
}

TEST_F(VisibilityTest, WhereHidingApplies) {
  EXPECT_EQ(hiding_applies(area_), 1);
  AreaRecord echo;
  echo.kind = kKindEchomail;
  AreaRecord news;
  news.kind = kKindNews;
  EXPECT_EQ(hiding_applies(echo), 0);
  EXPECT_EQ(hiding_applies(news), 0);
  config().option_flags &= ~opt_private_visibility;
  EXPECT_EQ(hiding_applies(area_), 0);
}

TEST_F(VisibilityTest, NextAndPreviousVisible) {
  post("A", "B", false);  // 1
  post("A", "B", true);   // 2 hidden
  post("A", "B", true);   // 3 hidden
  post("A", "B", false);  // 4
  post("A", "B", true);   // 5 hidden
  count();
  handle_->cur_msg = 1;
  EXPECT_EQ(has_next_visible(area_, handle_), 1);
  EXPECT_EQ(next_visible(area_, handle_), 4u);
  handle_->cur_msg = 4;
  EXPECT_EQ(has_next_visible(area_, handle_), 0);
  // The 5 returned here is itself a hidden message, so the number alone doesn't show that a next
  // one exists; has_next_visible does.
  EXPECT_EQ(next_visible(area_, handle_), 5u);  // none: the highest number
  EXPECT_EQ(prev_visible(area_, handle_), 1u);
  handle_->cur_msg = 1;
  EXPECT_EQ(prev_visible(area_, handle_), 1u);  // none: low_msg
}

// Both messages are private, yet with the option off the numbers alone decide, without count(): 1
// is followed by 2, and 2 by nothing.
TEST_F(VisibilityTest, WithoutHidingNextFollowsTheNumbers) {
  config().option_flags &= ~opt_private_visibility;
  post("A", "B", true);
  post("A", "B", true);
  handle_->cur_msg = 1;
  EXPECT_EQ(has_next_visible(area_, handle_), 1);
  handle_->cur_msg = 2;
  EXPECT_EQ(has_next_visible(area_, handle_), 0);
}

TEST_F(VisibilityTest, AnAreaOfHiddenMessagesHasNoneVisible) {
  post("A", "B", true);
  post("C", "D", true);
  count();
  EXPECT_TRUE(area_.visible->empty());
}

}  // namespace
}  // namespace ketlo::testing
