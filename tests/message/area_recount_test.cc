// The counters area_recount takes from an open area: the unread count is a count of messages,
// whatever gaps deletions leave in the numbers, and where private mail is hidden it counts the
// visible messages above the last one read.
#include "message/area_recount.h"

#include <gtest/gtest.h>

#include <string>

#include "app/program_state.h"
#include "config/config.h"
#include "layer_util.h"
#include "message/lastread.h"
#include "msgbase/jam.h"
#include "report_capture.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

class AreaRecountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_program_state();
    config().names = {NameEntry{"Joe User", jam_crc("Joe User")}};
    capture_reports();
    open_layer_with_locks(dir_.path());
  }
  void TearDown() override {
    if (handle_) area_close(handle_);
    set_report_handler(nullptr);
    reset_program_state();
  }

  void open(uint16_t format, uint16_t kind) {
    record_.path = format == kAreaMsg ? dir_.path() : dir_.file("area");
    record_.kind = kind;
    record_.base_type = format | kind_base_bit(kind);
    handle_ = area_open(record_.path, kAreaOpenCreate, record_.base_type);
    ASSERT_NE(handle_, nullptr) << msgbase_error_text(msgbase_error());
  }
  uint32_t post(const std::string& to, bool is_private = false) {
    MsgHeader header;
    header.from = "Someone";
    header.to = to;
    header.subject = "s";
    header.attr = is_private ? uint32_t{kAttrPrivate} : 0u;
    const uint32_t number = store(handle_, header, "text\r");
    EXPECT_NE(number, 0u);
    return number;
  }
  // Saves the message with this identifier as the last one read.
  void read_up_to(uint32_t uid) { lastread_save(record_, uid, uid, handle_); }
  int32_t unread(int scan_mode = kRecountForCounting) {
    area_recount(record_, handle_, scan_mode);
    return record_.unread;
  }

  TempDir dir_;
  AreaRecord record_;
  MsgArea* handle_ = nullptr;
};

// Five messages, the second deleted: *.MSG and JAM keep a gap in the numbers, Squish closes it.
// Reading the third leaves two.
TEST_F(AreaRecountTest, UnreadCountsMessagesNotNumbers) {
  for (uint16_t format : {kAreaMsg, kAreaSquish, kAreaJam}) {
    SCOPED_TRACE(format);
    lastread_reset();
    open(format, kKindEchomail);
    uint32_t uids[5];
    for (uint32_t& uid : uids) uid = number_to_uid(handle_, post("All"));
    ASSERT_EQ(msg_delete(handle_, uid_to_number(handle_, uids[1], kUidExact)), 0);
    EXPECT_EQ(unread(), 4);
    EXPECT_EQ(unread(kRecountForReading), 4);
    read_up_to(uids[2]);
    EXPECT_EQ(unread(), 2);
    EXPECT_EQ(unread(kRecountForReading), 2);
    read_up_to(uids[4]);
    EXPECT_EQ(unread(), 0);
    area_close(handle_);
    handle_ = nullptr;
  }
}

TEST_F(AreaRecountTest, HiddenPrivateMailIsNotCounted) {
  config().option_flags |= opt_private_visibility;
  open(kAreaSquish, kKindNetmail);
  post("Else", true);  // 1 hidden
  post("Joe User", true);
  post("All");
  EXPECT_EQ(unread(), 2);
  read_up_to(1);  // the hidden one: nothing visible was read
  EXPECT_EQ(unread(), 2);
  read_up_to(2);
  EXPECT_EQ(unread(), 1);
}

TEST_F(AreaRecountTest, AnAreaOfHiddenMessagesHasNothingUnread) {
  config().option_flags |= opt_private_visibility;
  open(kAreaJam, kKindNetmail);
  post("Else", true);
  post("Other", true);
  EXPECT_EQ(unread(), 0);
  EXPECT_EQ(record_.msg_count, 0);
}

}  // namespace
}  // namespace ketlo::testing
