// Deleting several messages in one call: a Squish base ends byte for byte as after the same
// deletes one by one, and stays whole when one of the frames turns out damaged; the other
// formats delete the same messages as one by one. A single Squish delete that fails halfway
// never leaves the index naming a free frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "msgbase/squish_util.h"

namespace ketlo::testing {
namespace {

constexpr uint32_t kMessages = 8;

std::string subject(uint32_t i) {
  return "Message " + std::to_string(i);
}

// An area of `type` at path with messages 1..kMessages, left closed.
void make_area(const std::string& path, uint16_t type) {
  MsgArea* area = area_open(path, kAreaOpenCreate, type);
  ASSERT_NE(area, nullptr) << msgbase_error_text(msgbase_error());
  for (uint32_t i = 1; i <= kMessages; ++i)
    ASSERT_NE(store(area, squish_header("From", "To", subject(i)), "Text of " + subject(i) + "\r"),
              0u);
  ASSERT_EQ(area_close(area), 0);
}

// The subjects of every message the area holds, checking each reads whole.
std::vector<std::string> subjects(MsgArea* area) {
  std::vector<std::string> out;
  for (uint32_t n = 1; n <= area->high_msg; ++n) {
    std::optional<StoredMessage> m = load(area, n);
    if (!m) continue;
    EXPECT_EQ(m->text, "Text of " + m->header.subject + "\r");
    out.push_back(m->header.subject);
  }
  return out;
}

std::vector<std::string> subjects_without(const std::vector<uint32_t>& gone) {
  std::vector<std::string> out;
  for (uint32_t i = 1; i <= kMessages; ++i)
    if (std::find(gone.begin(), gone.end(), i) == gone.end()) out.push_back(subject(i));
  return out;
}

// The .sqd file without the base name its header keeps (the two bases compared differ in it).
std::string sqd_without_name(const std::string& base) {
  std::string bytes = read_file(base + ".sqd");
  if (bytes.size() >= 104) bytes.replace(24, 80, 80, '\0');
  return bytes;
}

// The numbers of the area's messages, in order.
std::vector<uint32_t> message_numbers(MsgArea* area) {
  std::vector<uint32_t> out;
  for (uint32_t n = 1; n <= area->high_msg; ++n)
    if (number_to_uid(area, n) != 0 && uid_to_number(area, number_to_uid(area, n), kUidExact) == n)
      out.push_back(n);
  return out;
}

class DeleteMany : public ::testing::Test {
 protected:
  void SetUp() override {
    MsgBaseInit init;
    init.default_zone = 2;
    msgbase_open(init, dir_.path(), 0, "");
  }
  TempDir dir_;
};

// First, middle, last, all, adjacent and scattered numbers; in any order, with repeats.
const std::vector<std::vector<uint32_t>> kCases = {
    {1}, {4}, {8}, {1, 2, 3, 4, 5, 6, 7, 8}, {3, 4, 5}, {1, 4, 8}, {8, 1, 8, 4}, {7, 8},
};

TEST_F(DeleteMany, SquishBaseEndsAsAfterDeletesOneByOne) {
  for (const std::vector<uint32_t>& numbers : kCases) {
    SCOPED_TRACE(::testing::PrintToString(numbers));
    const std::string single = dir_.file("single"), many = dir_.file("many");
    make_area(single, kSquishEcho);
    make_area(many, kSquishEcho);

    std::vector<uint32_t> descending(numbers);
    std::sort(descending.begin(), descending.end(), std::greater<>());
    descending.erase(std::unique(descending.begin(), descending.end()), descending.end());
    MsgArea* area = area_open(single, kAreaOpenExisting, kSquishEcho);
    ASSERT_NE(area, nullptr);
    for (uint32_t n : descending) ASSERT_EQ(msg_delete(area, n), 0);
    ASSERT_EQ(area_close(area), 0);

    area = area_open(many, kAreaOpenExisting, kSquishEcho);
    ASSERT_NE(area, nullptr);
    uint32_t deleted = 99;
    ASSERT_EQ(msg_delete_many(area, numbers, deleted), 0);
    EXPECT_EQ(deleted, descending.size());
    EXPECT_EQ(area->num_msg, kMessages - descending.size());
    EXPECT_EQ(subjects(area), subjects_without(numbers));
    ASSERT_EQ(area_close(area), 0);

    EXPECT_TRUE(sqd_without_name(many) == sqd_without_name(single));
    EXPECT_TRUE(read_file(many + ".sqi") == read_file(single + ".sqi"));
    EXPECT_EQ(check_base(many), "");

    // Reopened, the base reads whole and takes a new message into the freed room.
    area = area_open(many, kAreaOpenExisting, kSquishEcho);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(subjects(area), subjects_without(numbers));
    ASSERT_NE(store(area, squish_header("From", "To", "New"), "Text of New\r"), 0u);
    EXPECT_EQ(subjects(area).back(), "New");
    ASSERT_EQ(area_close(area), 0);
    EXPECT_EQ(check_base(many), "");
  }
}

TEST_F(DeleteMany, SquishNumbersOutsideTheAreaDeleteNothing) {
  const std::string base = dir_.file("area");
  make_area(base, kSquishEcho);
  MsgArea* area = area_open(base, kAreaOpenExisting, kSquishEcho);
  ASSERT_NE(area, nullptr);
  uint32_t deleted = 99;
  EXPECT_EQ(msg_delete_many(area, {2, kMessages + 1}, deleted), -1);
  EXPECT_EQ(msgbase_error(), kErrNoMessage);
  EXPECT_EQ(deleted, 0u);
  EXPECT_EQ(msg_delete_many(area, {}, deleted), 0);
  EXPECT_EQ(subjects(area), subjects_without({}));
  ASSERT_EQ(area_close(area), 0);
}

// The third message's frame lost its signature: a call that takes it fails before it changes
// anything; one that takes its neighbour fails on the chains, and leaves a base that reads.
TEST_F(DeleteMany, SquishDamagedFrameLeavesTheBaseAsItWas) {
  const std::string base = dir_.file("area");
  make_area(base, kSquishEcho);
  patch_bytes(base + ".sqd", read_index_file(base)[2].frame, "XXXX");
  const std::string index = read_file(base + ".sqi");
  const std::string data = read_file(base + ".sqd");

  MsgArea* area = area_open(base, kAreaOpenExisting, kSquishEcho);
  ASSERT_NE(area, nullptr);
  uint32_t deleted = 99;
  EXPECT_EQ(msg_delete_many(area, {2, 3, kMessages}, deleted), -1);
  EXPECT_EQ(msgbase_error(), kErrBadFile);
  EXPECT_EQ(deleted, 0u);
  EXPECT_EQ(area->num_msg, kMessages);
  ASSERT_EQ(area_close(area), 0);
  EXPECT_TRUE(read_file(base + ".sqi") == index);
  EXPECT_TRUE(read_file(base + ".sqd") == data);

  area = area_open(base, kAreaOpenExisting, kSquishEcho);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(subjects(area), subjects_without({3}));
  // Deleting its neighbour fails on the chains, after the index lost the records: both
  // messages are gone, and the index names no frame of the free chain.
  ASSERT_EQ(msg_delete_many(area, {2, kMessages}, deleted), -1);
  EXPECT_EQ(deleted, 2u);
  ASSERT_EQ(area_close(area), 0);
  area = area_open(base, kAreaOpenExisting, kSquishEcho);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(subjects(area), subjects_without({2, 3, kMessages}));
  const std::vector<uint32_t> free_frames = free_chain(base);
  for (const SquishIndexRecord& record : read_index_file(base))
    EXPECT_EQ(std::count(free_frames.begin(), free_frames.end(), record.frame), 0);
  ASSERT_EQ(area_close(area), 0);
}

// A single delete whose frame cannot join the free chain (the chain's last frame lost its
// signature) has already taken the message out of the index: the index never names a frame
// marked free, and the count kept in the base header agrees with the index.
TEST_F(DeleteMany, SquishSingleDeleteThatCannotFreeItsFrameLeavesNoIndexToIt) {
  const std::string base = dir_.file("area");
  make_area(base, kSquishEcho);
  MsgArea* area = area_open(base, kAreaOpenExisting, kSquishEcho);
  ASSERT_NE(area, nullptr);
  const uint32_t fifth = read_index_file(base)[4].frame;
  ASSERT_EQ(msg_delete(area, 5), 0);
  patch_bytes(base + ".sqd", fifth, "XXXX");
  EXPECT_EQ(msg_delete(area, 6), -1);  // the old seventh message
  ASSERT_EQ(area_close(area), 0);

  area = area_open(base, kAreaOpenExisting, kSquishEcho);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->num_msg, kMessages - 2);
  EXPECT_EQ(subjects(area), subjects_without({5, 7}));  // every record left reads whole
  ASSERT_EQ(area_close(area), 0);
}

// The formats that delete one by one: the same messages go, the others keep their numbers.
TEST_F(DeleteMany, OtherFormatsDeleteTheSameMessages) {
  int areas_made = 0;
  for (uint16_t type : {uint16_t{kAreaJam | kAreaEchomail}, uint16_t{kAreaMsg | kAreaEchomail}}) {
    for (const std::vector<uint32_t>& numbers : kCases) {
      SCOPED_TRACE(::testing::PrintToString(numbers) + " type " + std::to_string(type));
      const std::string path = dir_.file("area" + std::to_string(++areas_made));
      make_area(path, type);
      MsgArea* area = area_open(path, kAreaOpenExisting, type);
      ASSERT_NE(area, nullptr);
      // Message i of the area by its number there (*.MSG echo areas keep 1 free).
      const std::vector<uint32_t> all = message_numbers(area);
      ASSERT_EQ(all.size(), kMessages);
      std::vector<uint32_t> chosen;
      for (uint32_t i : numbers) chosen.push_back(all[i - 1]);
      uint32_t deleted = 99;
      ASSERT_EQ(msg_delete_many(area, chosen, deleted), 0);
      EXPECT_EQ(subjects(area), subjects_without(numbers));
      ASSERT_EQ(area_close(area), 0);
    }
  }
}

}  // namespace
}  // namespace ketlo::testing
