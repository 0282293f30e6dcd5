// The contract every format keeps through the layer, whatever its numbering: walking the
// messages both ways, looking them up by identifier, deleting one, and writing inside the
// area lock. Run over *.MSG, Squish, JAM and Hudson; the format tests keep what only their
// format does (records on disk, renumbering, gaps, locks held by other programs).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format_param.h"
#include "layer_util.h"
#include "msgbase/msgbase.h"
#include "msgbase/uid_list.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

class Contract : public ::testing::TestWithParam<Format> {
 protected:
  void SetUp() override {
    open_layer_with_locks(dir_.path(), dir_.path());
    open();
    for (int i = 1; i <= 5; ++i) {
      MsgHeader h;
      h.from = "Writer";
      h.to = "All";
      h.subject = std::to_string(i);
      h.orig = h.dest = {2, 5020, 1, 0};
      const uint32_t number = store(area_, h, "Text " + std::to_string(i) + "\r");
      ASSERT_NE(number, 0u) << msgbase_error_text(msgbase_error());
      uids_.push_back(number_to_uid(area_, number));
    }
  }
  void TearDown() override {
    if (area_) area_close(area_);
  }

  void open() {
    if (area_) {
      ASSERT_EQ(area_close(area_), 0);
    }
    const uint16_t type = GetParam().type;
    const std::string name = area_format(type) == AreaFormat::hudson ? "1"
                             : area_format(type) == AreaFormat::msg  ? dir_.file("msgarea")
                                                                     : dir_.file("base");
    area_ = area_open(name, kAreaOpenOrCreate, type);
    ASSERT_NE(area_, nullptr) << msgbase_error_text(msgbase_error());
  }

  // The subject of the message `relative` (kMsgNext, kMsgPrevious or a number) opens, or ""
  // when none opens.
  std::string subject_of(int32_t relative) {
    MsgHandle* m = msg_open(area_, kMsgHeaderOnly, relative);
    if (!m) return "";
    MsgHeader h;
    msg_read(m, &h, 0, 0, nullptr, 0, nullptr);
    msg_close(m);
    return h.subject;
  }
  // The subjects from the first message on, walked with kMsgNext (or from the last one back
  // with kMsgPrevious); the walk ends on "no message" at the far end, where cur_msg stays.
  std::vector<std::string> walk(int32_t direction) {
    const uint32_t start = direction == kMsgNext ? uid_to_number(area_, 0, kUidAtLeast)
                                                 : uid_to_number(area_, UINT32_MAX, kUidAtMost);
    std::vector<std::string> subjects{subject_of(static_cast<int32_t>(start))};
    for (std::string s; !(s = subject_of(direction)).empty();) subjects.push_back(s);
    EXPECT_EQ(msgbase_error(), kErrNoMessage);
    const uint32_t end = area_->cur_msg;
    EXPECT_EQ(subject_of(direction), "");
    EXPECT_EQ(area_->cur_msg, end);
    return subjects;
  }

  TempDir dir_;
  MsgArea* area_ = nullptr;
  std::vector<uint32_t> uids_;  // of the messages "1" … "5"
};

using Subjects = std::vector<std::string>;

TEST_P(Contract, WalkingVisitsEveryMessageInOrderBothWays) {
  EXPECT_EQ(area_->num_msg, 5u);
  EXPECT_EQ(walk(kMsgNext), (Subjects{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(walk(kMsgPrevious), (Subjects{"5", "4", "3", "2", "1"}));
  open();  // another session sees the same
  EXPECT_EQ(area_->num_msg, 5u);
  EXPECT_EQ(walk(kMsgNext), (Subjects{"1", "2", "3", "4", "5"}));
}

TEST_P(Contract, IdentifiersLeadBackToTheirMessages) {
  EXPECT_EQ(area_uid_list(area_), uids_);
  for (size_t i = 0; i < uids_.size(); ++i) {
    const uint32_t number = uid_to_number(area_, uids_[i], kUidExact);
    ASSERT_NE(number, 0u);
    EXPECT_EQ(number_to_uid(area_, number), uids_[i]);
    EXPECT_EQ(subject_of(static_cast<int32_t>(number)), std::to_string(i + 1));
  }
  const uint32_t last = uid_to_number(area_, uids_.back(), kUidExact);
  EXPECT_EQ(uid_to_number(area_, uids_.back() + 1, kUidAtLeast), 0u);
  EXPECT_EQ(uid_to_number(area_, uids_.back() + 1, kUidAtMost), last);
  EXPECT_EQ(uid_to_number(area_, 0, kUidAtMost), 0u);
}

TEST_P(Contract, DeletingAMessageKeepsTheOthersAndTheirIdentifiers) {
  ASSERT_EQ(msg_delete(area_, uid_to_number(area_, uids_[2], kUidExact)), 0)
      << msgbase_error_text(msgbase_error());
  const std::vector<uint32_t> left = {uids_[0], uids_[1], uids_[3], uids_[4]};
  for (int session = 0; session < 2; ++session, open()) {
    EXPECT_EQ(area_->num_msg, 4u);
    EXPECT_EQ(uid_to_number(area_, uids_[2], kUidExact), 0u);
    EXPECT_EQ(uid_to_number(area_, uids_[2], kUidAtLeast),
              uid_to_number(area_, uids_[3], kUidExact));
    EXPECT_EQ(uid_to_number(area_, uids_[2], kUidAtMost),
              uid_to_number(area_, uids_[1], kUidExact));
    EXPECT_EQ(area_uid_list(area_), left);
    EXPECT_EQ(walk(kMsgNext), (Subjects{"1", "2", "4", "5"}));
    EXPECT_EQ(subject_of(static_cast<int32_t>(uid_to_number(area_, uids_[3], kUidExact))), "4");
  }
}

// Writing as the writer does: inside the area lock, which the area shows and gives back, also
// when the area is closed while locked. (Which formats refuse a write without the lock, and
// how they meet other programs' locks, the format tests show.)
TEST_P(Contract, MessagesAreWrittenInsideTheAreaLock) {
  ASSERT_EQ(area_lock(area_), 0);
  EXPECT_EQ(area_->locked, 1);
  MsgHandle* m = msg_open(area_, kMsgCreate, 0);
  ASSERT_NE(m, nullptr) << msgbase_error_text(msgbase_error());
  MsgHeader h;
  h.from = "Writer";
  h.to = "All";
  h.subject = "6";
  ASSERT_EQ(msg_write(m, 0, &h, "Text 6\r", 7, 7, 0, nullptr), 0);
  ASSERT_EQ(msg_close(m), 0);
  ASSERT_EQ(area_unlock(area_), 0);
  EXPECT_EQ(area_->locked, 0);
  EXPECT_EQ(area_->num_msg, 6u);

  ASSERT_EQ(area_lock(area_), 0);
  open();  // a locked area closes, and gives the lock back
  EXPECT_EQ(walk(kMsgNext), (Subjects{"1", "2", "3", "4", "5", "6"}));
  ASSERT_EQ(area_lock(area_), 0);
  EXPECT_EQ(area_->locked, 1);
  EXPECT_EQ(area_unlock(area_), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, Contract, ::testing::ValuesIn(kEchoFormats),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ketlo::testing
