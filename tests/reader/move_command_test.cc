// The reader's move command: after a copy the same message is shown again, after a move its
// successor (or, in an emptied area, the reader leaves it).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/reader_results.h"
#include "layer_util.h"
#include "reader/reader_view_util.h"
#include "ui/area_picker.h"
#include "ui/keys.h"

namespace ketlo::testing {
namespace {

class MoveCommand : public ReaderViewTest {
 protected:
  void SetUp() override {
    open_area(kAreaSquish, kKindEchomail);
    target_.kind = kKindEchomail;
    target_.base_type = kAreaJam | kAreaEchomail;
    target_.tag = "TARGET";
    target_.path = dir_.file("target");
    // Answers with target_ at once, so the scripts need no keys for choosing an area. The lambda
    // holds this, so TearDown clears it before the fixture goes.
    set_area_picker([this](AreaRecord*) { return &target_; });
  }
  void TearDown() override {
    set_area_picker(nullptr);
    ReaderViewTest::TearDown();
  }
  // Counts through an open of its own, not from target_; a base that cannot be opened, such as one
  // not created yet, counts as 0.
  uint32_t target_count() {
    MsgArea* area = area_open(target_.path, kAreaOpenExisting, target_.base_type);
    if (!area) return 0;
    const uint32_t count = area->num_msg;
    area_close(area);
    return count;
  }
  AreaRecord target_;
};

TEST_F(MoveCommand, CopyStaysAndMoveShowsTheNextMessage) {
  post_many(3);
  console().add_keys({alt_key('m'), 'c'});
  EXPECT_EQ(view(2), 2);
  EXPECT_EQ(area_->num_msg, 3u);
  EXPECT_EQ(target_count(), 1u);

  console().add_keys({alt_key('m'), 'm'});
  // The same number as after the copy, but another message: with the second one gone, "Message 3"
  // has become number 2.
  EXPECT_EQ(view(2), 2);
  EXPECT_EQ(area_->num_msg, 2u);
  EXPECT_EQ(load(2)->header.subject, "Message 3");
  EXPECT_EQ(target_count(), 2u);
  EXPECT_EQ(record_.msg_count, 2) << "the area is counted again";
}

TEST_F(MoveCommand, MovingTheLastMessageLeavesTheArea) {
  post_many(1);
  // The capital letter is accepted as an answer too.
  console().add_keys({alt_key('m'), 'M'});
  EXPECT_EQ(view(1), kReaderLeaveArea);
  EXPECT_EQ(target_count(), 1u);
}

}  // namespace
}  // namespace ketlo::testing
