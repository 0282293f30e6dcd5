// Bases that may be read but not written (a read-only mount stands for a CD-ROM copy or the
// files of another owner, which even root cannot change there): every format opens them for
// reading only, reads their messages and refuses each change with its code, and never creates
// a base there instead. A writable base opens as before.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "format_param.h"
#include "layer_util.h"
#include "msgbase/jam.h"
#include "msgbase/jam_records.h"
#include "msgbase/msgbase.h"
#include "read_only_mount.h"

namespace ketlo::testing {
namespace {

class ReadOnlyBase : public ::testing::TestWithParam<Format> {
 protected:
  void SetUp() override {
    if (!mount_.mounted()) GTEST_SKIP() << FullDisk::skip_reason();
    open_layer_with_locks(mount_.path(), mount_.path());
  }

  uint16_t type() const { return GetParam().type; }
  bool hudson() const { return (type() & kAreaHudson) != 0; }
  std::string name() const { return hudson() ? "1" : mount_.file("base"); }
  MsgArea* open(int mode = kAreaOpenOrCreate) const { return area_open(name(), mode, type()); }
  static MsgHeader header(const std::string& subject) {
    MsgHeader h;
    h.from = "Writer";
    h.to = "Reader";
    h.subject = subject;
    h.orig = h.dest = {2, 5020, 1, 0};
    return h;
  }
  // A base of two messages, closed, on the mount made read-only afterwards.
  void make_read_only_base() {
    MsgArea* area = open();
    ASSERT_NE(area, nullptr) << msgbase_error_text(msgbase_error());
    EXPECT_EQ(area->read_only, 0);
    ASSERT_NE(store(area, header("first"), "the first text\r"), 0u);
    ASSERT_NE(store(area, header("second"), "the second text\r"), 0u);
    ASSERT_EQ(area_close(area), 0);
    ASSERT_TRUE(mount_.make_read_only());
  }

  ReadOnlyMount mount_;
};

TEST_P(ReadOnlyBase, IsReadWholeAndRefusesEveryChange) {
  make_read_only_base();
  for (int mode : {kAreaOpenExisting, kAreaOpenOrCreate}) {
    MsgArea* area = open(mode);
    ASSERT_NE(area, nullptr) << mode << ": " << msgbase_error_text(msgbase_error());
    EXPECT_EQ(area->read_only, 1);
    ASSERT_EQ(area->num_msg, 2u);
    const uint32_t first = uid_to_number(area, 1, kUidAtLeast);
    for (auto [number, subject] : {std::pair{first, "first"}, {area->high_msg, "second"}}) {
      const std::optional<StoredMessage> read = load(area, number);
      ASSERT_TRUE(read) << subject << ": " << msgbase_error_text(msgbase_error());
      EXPECT_EQ(read->header.subject, subject);
      EXPECT_EQ(read->text, std::string("the ") + subject + " text\r");
    }

    EXPECT_EQ(msg_open(area, kMsgCreate, 0), nullptr);
    EXPECT_EQ(msgbase_error(), kErrWrite);
    EXPECT_EQ(msg_open(area, kMsgReadRewrite, static_cast<int32_t>(first)), nullptr);
    EXPECT_EQ(msgbase_error(), kErrWrite);
    EXPECT_EQ(msg_delete(area, first), -1);
    EXPECT_EQ(msgbase_error(), kErrWrite);
    EXPECT_EQ(high_water_set(area, 1), -1);
    EXPECT_EQ(msgbase_error(), kErrWrite);
    EXPECT_EQ(area_lock(area), -1);
    EXPECT_EQ(msgbase_error(), kErrCantLock);
    EXPECT_EQ(area->num_msg, 2u);
    EXPECT_EQ(area_close(area), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, ReadOnlyBase,
                         ::testing::Values(Format{"Msg", kAreaMsg | kAreaEchomail},
                                           Format{"Squish", kAreaSquish | kAreaEchomail},
                                           Format{"Jam", kAreaJam | kAreaEchomail},
                                           Format{"Hudson", kAreaHudson | kAreaEchomail}),
                         [](const auto& info) { return std::string(info.param.name); });

// Where writing is refused a base that is not there is neither created nor opened (Hudson
// boards are parts of the one base, so they are not among them).
TEST(ReadOnlyMissingBase, IsNotOpened) {
  ReadOnlyMount mount;
  if (!mount.mounted()) GTEST_SKIP() << FullDisk::skip_reason();
  ASSERT_TRUE(mount.make_read_only());
  open_layer_with_locks(mount.path());
  for (uint16_t type : {kAreaMsg, kAreaSquish, kAreaJam})
    for (int mode : {kAreaOpenExisting, kAreaOpenOrCreate})
      EXPECT_EQ(area_open(mount.file("missing"), mode, type), nullptr) << type << " " << mode;
  EXPECT_TRUE(std::filesystem::is_empty(mount.path()));
}

// JAM keeps the last-read records in the base's own .jlr: read-only, a user's record is read,
// a user without one (or a base without the file) has read nothing, and no record is added.
TEST(ReadOnlyJam, LastReadRecordsAreReadAndNoneIsAdded) {
  ReadOnlyMount mount;
  if (!mount.mounted()) GTEST_SKIP() << FullDisk::skip_reason();
  open_layer_with_locks(mount.path());
  const uint32_t sysop = jam_crc("sysop"), guest = jam_crc("guest");
  for (const char* base : {"kept", "nofile"}) {
    MsgArea* area = area_open(mount.file(base), kAreaOpenOrCreate, kAreaJam);
    ASSERT_NE(area, nullptr);
    ASSERT_NE(store(area, MsgHeader{}, "text\r"), 0u);
    ASSERT_EQ(jam_lastread_set(area, 1, 1, sysop), 0);
    ASSERT_EQ(area_close(area), 0);
  }
  std::filesystem::remove(mount.file("nofile.jlr"));
  ASSERT_TRUE(mount.make_read_only());

  MsgArea* kept = area_open(mount.file("kept"), kAreaOpenExisting, kAreaJam);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(jam_lastread_get(kept, sysop, 0), 1);
  EXPECT_EQ(jam_lastread_get(kept, guest, 0), 0);
  EXPECT_EQ(msgbase_error(), kErrNone);
  EXPECT_EQ(std::filesystem::file_size(mount.file("kept.jlr")), uintmax_t{kJamLastreadSize});
  EXPECT_EQ(area_close(kept), 0);

  MsgArea* without = area_open(mount.file("nofile"), kAreaOpenExisting, kAreaJam);
  ASSERT_NE(without, nullptr) << msgbase_error_text(msgbase_error());
  EXPECT_EQ(without->num_msg, 1u);
  EXPECT_EQ(jam_lastread_get(without, sysop, 0), 0);
  EXPECT_EQ(area_close(without), 0);
}

}  // namespace
}  // namespace ketlo::testing
