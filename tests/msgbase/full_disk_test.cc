// Every format on a disk that fills up while a message is written: a new message that cannot
// be completed leaves no trace (no message, no count, no export entry, no stray file), a
// replacement that cannot be completed leaves the original whole, and once there is room
// again the base takes messages as before.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "format_param.h"
#include "full_disk.h"
#include "layer_util.h"
#include "msgbase/msg.h"
#include "msgbase/msgbase.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

class FullDiskWrite : public ::testing::TestWithParam<Format> {
 protected:
  void SetUp() override {
    if (!disk_.mounted()) GTEST_SKIP() << FullDisk::skip_reason();
    open_layer_with_locks(disk_.path(), disk_.path());
    area_ = open();
    ASSERT_NE(area_, nullptr) << msgbase_error_text(msgbase_error());
    ASSERT_NE(store(area_, header("first"), "the first text"), 0u);
    number_ = area_->cur_msg;
  }
  void TearDown() override {
    if (area_) area_close(area_);
  }

  uint16_t type() const { return GetParam().type; }
  std::string name() const {
    if (type() & kAreaHudson) return "1";
    return disk_.file(type() & kAreaMsg ? "msgarea" : "base");
  }
  MsgArea* open() const { return area_open(name(), kAreaOpenOrCreate, type()); }
  void reopen() {
    ASSERT_EQ(area_close(area_), 0);
    area_ = open();
    ASSERT_NE(area_, nullptr);
  }
  static MsgHeader header(const std::string& subject) {
    MsgHeader h;
    h.from = "Writer";
    h.to = "All";
    h.subject = subject;
    h.orig = h.dest = {2, 5020, 1, 0};
    h.attr = kAttrLocal;
    h.date_written = h.date_arrived = 0x5A000000;
    strlist_add(h.seenby_list, "5020/1");
    return h;
  }
  // The files of the base's directory but the filler, with their sizes, where the format has
  // files of its own only there (*.MSG) or the export lists (Hudson).
  std::string listing() const {
    std::string out;
    const std::string dir = type() & kAreaMsg ? disk_.file("msgarea") : disk_.path();
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      const std::string file = entry.path().filename().string();
      if (file == ".filler") continue;
      if ((type() & kAreaHudson) && file.find("mail.bbs") == std::string::npos) continue;
      if (!(type() & (kAreaMsg | kAreaHudson))) continue;
      out += file + ":" + std::to_string(entry.file_size()) + " ";
    }
    return out;
  }
  // Writes a message of `size` bytes in mode 0 (number 0: a new one) in several pieces, as
  // the writer appends a long text; the result of the last step that failed, or 0.
  int write_long(int32_t number, size_t size) {
    if (area_lock(area_) != 0) return -1;
    MsgHandle* m = msg_open(area_, kMsgCreate, number);
    if (!m) return area_unlock(area_), -1;
    const std::string piece(4000, 'z');
    MsgHeader h = header("long");
    int result = msg_write(m, 0, &h, piece.data(), 4000, static_cast<uint32_t>(size), 0, nullptr);
    for (size_t done = 4000; result == 0 && done < size; done += 4000)
      result = msg_write(m, 1, nullptr, piece.data(), 4000, 0, 0, nullptr);
    if (msg_close(m) != 0) result = -1;
    uint16_t code = msgbase_error();
    area_unlock(area_);
    set_msgbase_error(code);
    return result;
  }
  void expect_only_the_first() {
    EXPECT_EQ(area_->num_msg, 1u);
    std::optional<StoredMessage> first = load(area_, number_);
    ASSERT_TRUE(first) << msgbase_error_text(msgbase_error());
    EXPECT_EQ(first->header.subject, "first");
    EXPECT_EQ(first->text, "the first text");
  }

  FullDisk disk_{512};
  MsgArea* area_ = nullptr;
  uint32_t number_ = 0;
};

TEST_P(FullDiskWrite, NewMessageThatDoesNotFitLeavesNoTrace) {
  const std::string files = listing();
  disk_.fill(8192);
  EXPECT_NE(write_long(0, 200000), 0);
  EXPECT_EQ(msgbase_error(), kErrDiskFull);
  EXPECT_EQ(area_->num_msg, 1u);
  reopen();
  expect_only_the_first();
  EXPECT_EQ(listing(), files);  // no half message file, no export entry

  disk_.empty();
  ASSERT_EQ(write_long(0, 20000), 0) << msgbase_error_text(msgbase_error());
  reopen();
  EXPECT_EQ(area_->num_msg, 2u);
  std::optional<StoredMessage> second = load(area_, area_->high_msg);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->text, std::string(20000, 'z'));
}

TEST_P(FullDiskWrite, ReplacementThatDoesNotFitKeepsTheOriginal) {
  disk_.fill(8192);
  EXPECT_NE(write_long(static_cast<int32_t>(area_->high_msg), 200000), 0);
  reopen();
  expect_only_the_first();

  disk_.empty();
  ASSERT_EQ(write_long(static_cast<int32_t>(area_->high_msg), 20000), 0);
  reopen();
  EXPECT_EQ(area_->num_msg, 1u);
  std::optional<StoredMessage> replaced = load(area_, area_->high_msg);
  ASSERT_TRUE(replaced);
  EXPECT_EQ(replaced->header.subject, "long");
  EXPECT_EQ(replaced->text, std::string(20000, 'z'));
}

INSTANTIATE_TEST_SUITE_P(Formats, FullDiskWrite,
                         ::testing::Values(Format{"Msg", kAreaMsg | kAreaEchomail},
                                           Format{"Squish", kAreaSquish | kAreaEchomail},
                                           Format{"Jam", kAreaJam | kAreaEchomail},
                                           Format{"Hudson", kAreaHudson | kAreaEchomail}),
                         [](const auto& info) { return std::string(info.param.name); });

// A new *.MSG message is never visible half written: until msg_close the directory holds no
// file of its number, afterwards the whole file with its closing NUL.
TEST(MsgPublishing, NewMessageAppearsOnlyWhenComplete) {
  TempDir dir;
  open_layer_with_locks(dir.path());
  MsgArea* area = area_open(dir.path(), kAreaOpenOrCreate, kAreaMsg | kAreaEchomail);
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(area_lock(area), 0);
  MsgHandle* m = msg_open(area, kMsgCreate, 0);
  ASSERT_NE(m, nullptr);
  MsgHeader h;
  h.subject = "half";
  ASSERT_EQ(msg_write(m, 0, &h, "text", 4, 8, 0, nullptr), 0);
  ASSERT_EQ(msg_write(m, 1, nullptr, "more", 4, 0, 0, nullptr), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("2.msg")));
  EXPECT_EQ(area->num_msg, 0u);
  ASSERT_EQ(msg_close(m), 0);
  ASSERT_EQ(area_unlock(area), 0);
  EXPECT_EQ(area->cur_msg, 2u);
  const std::string bytes = read_file(dir.file("2.msg"));
  EXPECT_EQ(bytes.substr(bytes.size() - 9), std::string("textmore\0", 9));
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
    ++files;
  EXPECT_EQ(files, 1u);  // no temporary file left behind
  EXPECT_EQ(area_close(area), 0);
}

// Another program that writes the number meanwhile keeps its file; the new message takes the
// next number.
TEST(MsgPublishing, NumberTakenMeanwhileIsNeverReplaced) {
  TempDir dir;
  open_layer_with_locks(dir.path());
  MsgArea* area = area_open(dir.path(), kAreaOpenOrCreate, kAreaMsg | kAreaEchomail);
  ASSERT_NE(area, nullptr);
  MsgHandle* m = msg_open(area, kMsgCreate, 0);
  ASSERT_NE(m, nullptr);
  MsgHeader h;
  h.subject = "mine";
  ASSERT_EQ(msg_write(m, 0, &h, "mine", 4, 4, 0, nullptr), 0);
  const std::string theirs(200, 't');
  dir.write("2.msg", theirs);  // a tosser's message, written while ours is open
  ASSERT_EQ(msg_close(m), 0);
  EXPECT_EQ(area->cur_msg, 3u);
  EXPECT_EQ(read_file(dir.file("2.msg")), theirs);
  std::optional<StoredMessage> mine = load(area, 3);
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->header.subject, "mine");
  EXPECT_EQ(area_close(area), 0);
}

}  // namespace
}  // namespace ketlo::testing
