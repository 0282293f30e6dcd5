// Squish bases shared with other processes: the lock on byte 0 of the .sqd file, taken the way
// the other programs take it (a classic fcntl lock), keeps Ketlo from writing; two processes
// appending at once lose nothing.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>

#include "msgbase/squish.h"
#include "msgbase/squish_util.h"
#include "peer_lock_util.h"
#include "platform/clock.h"
#include "platform/file.h"

namespace ketlo::testing {
namespace {

class SquishLock : public ::testing::Test {
 protected:
  void SetUp() override {
    open_layer_with_locks(dir_.path());
    ASSERT_EQ(msgbase_settings().share_ok, 1);
    base_ = dir_.file("shared");
  }
  TempDir dir_;
  std::string base_;
};

TEST_F(SquishLock, WritesWaitForAPeersLockAndChangeNothing) {
  MsgArea* area = area_open(base_, kAreaOpenOrCreate, kSquishEcho);
  ASSERT_TRUE(area);
  for (const char* s : {"one", "two"}) ASSERT_NE(store(area, squish_header("A", "B", s), s), 0u);
  const std::string sqd = read_file(base_ + ".sqd"), sqi = read_file(base_ + ".sqi");

  PeerLock peer(base_ + ".sqd", 0);
  ASSERT_TRUE(peer.held());
  EXPECT_EQ(area_lock(area), -1);
  EXPECT_EQ(msgbase_error(), kErrCantLock);
  EXPECT_STREQ(msgbase_error_text(msgbase_error()), "Can't lock file");
  EXPECT_FALSE(area->locked);
  EXPECT_EQ(store(area, squish_header("A", "B", "three"), "3"), 0u);
  EXPECT_EQ(msg_delete(area, 1), -1);
  EXPECT_EQ(msgbase_error(), kErrCantLock);
  MsgHandle* m = msg_open(area, kMsgReadRewrite, 1);
  ASSERT_TRUE(m);
  MsgHeader h;
  ASSERT_EQ(msg_read(m, &h, 0, 0, nullptr, 0, nullptr), 0);
  h.attr |= kAttrReceived;
  EXPECT_EQ(msg_write(m, 0, &h, nullptr, 0, 0, 0, nullptr), -1);
  EXPECT_EQ(msgbase_error(), kErrCantLock);
  msg_close(m);
  EXPECT_EQ(high_water_set(area, 2), -1);
  EXPECT_EQ(read_file(base_ + ".sqd"), sqd);
  EXPECT_EQ(read_file(base_ + ".sqi"), sqi);

  // Reading needs no lock.
  std::optional<StoredMessage> one = load(area, 1);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->header.subject, "one");

  peer.release();
  EXPECT_EQ(store(area, squish_header("A", "B", "three"), "3"), 3u);
  EXPECT_EQ(msg_delete(area, 1), 0);
  EXPECT_EQ(area_close(area), 0);
  EXPECT_EQ(check_base(base_), "");
}

TEST_F(SquishLock, LockIsHeldOnlyBetweenLockAndUnlock) {
  MsgArea* area = area_open(base_, kAreaOpenOrCreate, kSquishEcho);
  ASSERT_TRUE(area);
  auto held = [&] { return !peer_lock_possible(base_ + ".sqd", 0); };
  EXPECT_FALSE(held());
  ASSERT_EQ(area_lock(area), 0);
  EXPECT_TRUE(held());
  ASSERT_EQ(area_unlock(area), 0);
  EXPECT_FALSE(held());
  ASSERT_EQ(store(area, squish_header("A", "B", "s"), "t"), 1u);
  EXPECT_FALSE(held());
  EXPECT_EQ(area_close(area), 0);
}

// One writer process: appends `count` messages, each in its own lock, waiting for the lock
// when the other writer has it; then waits until the base holds `expected` messages and reads
// them all. Exit code 0 when everything read back as written.
int writer(const std::string& dir, const std::string& base, const std::string& name, int count,
           uint32_t expected) {
  open_layer_with_locks(dir);
  if (msgbase_settings().share_ok != 1) return 10;
  MsgArea* area = area_open(base, kAreaOpenOrCreate, kSquishEcho);
  if (!area) return 11;
  for (int i = 0; i < count; ++i) {
    const std::string subject = name + " " + std::to_string(i);
    const std::string text = "Text of " + subject + "\r";
    uint64_t start = monotonic_ms();
    while (area_lock(area) != 0) {
      if (msgbase_error() != kErrCantLock || monotonic_ms() - start > 60000) return 12;
      sleep_ms(1);
    }
    MsgHandle* m = msg_open(area, kMsgCreate, 0);
    MsgHeader h = squish_header(name, "All", subject);
    if (!m || msg_write(m, 0, &h, text.data(), text.size(), text.size(), 0, nullptr) != 0 ||
        msg_close(m) != 0 || area_unlock(area) != 0)
      return 13;
  }
  uint64_t start = monotonic_ms();
  for (;;) {
    if (area_lock(area) == 0) {
      uint32_t now = area->num_msg;
      area_unlock(area);
      if (now == expected) break;
    }
    if (monotonic_ms() - start > 60000) return 14;
    sleep_ms(5);
  }
  for (uint32_t n = 1; n <= expected; ++n) {
    std::optional<StoredMessage> m = load(area, n);
    if (!m || m->text != "Text of " + m->header.subject + "\r") return 15;
  }
  return area_close(area) == 0 ? 0 : 16;
}

TEST_F(SquishLock, TwoProcessesAppendingLoseNothing) {
  constexpr int kEach = 200;
  MsgArea* area = area_open(base_, kAreaOpenCreate, kSquishEcho);
  ASSERT_TRUE(area);
  ASSERT_EQ(area_close(area), 0);
  std::vector<pid_t> children;
  for (const char* name : {"first", "second"}) {
    // Each its own lock-test directory: two lock tests in one directory at once would make
    // one of them fail.
    const std::string own = dir_.file(name);
    ASSERT_EQ(make_directory(own), 0);
    pid_t pid = fork();
    if (pid == 0) _exit(writer(own, base_, name, kEach, 2 * kEach));
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = -1;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  EXPECT_EQ(check_base(base_), "");
  area = area_open(base_, kAreaOpenExisting, kSquishEcho);
  ASSERT_TRUE(area);
  ASSERT_EQ(area->num_msg, 2u * kEach);
  std::set<std::string> subjects;
  for (uint32_t n = 1; n <= area->num_msg; ++n) {
    std::optional<StoredMessage> m = load(area, n);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->text, "Text of " + m->header.subject + "\r");
    subjects.insert(m->header.subject);
  }
  EXPECT_EQ(subjects.size(), 2u * kEach);
  EXPECT_EQ(subjects.count("first 199"), 1u);
  EXPECT_EQ(subjects.count("second 0"), 1u);
  EXPECT_EQ(read_base_header(base_).uid, 2u * kEach + 1);
  EXPECT_EQ(area_close(area), 0);
}

}  // namespace
}  // namespace ketlo::testing
