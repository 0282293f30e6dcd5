// The Hudson base shared with other processes: the lock on byte 407 of msginfo.bbs as other
// programs take it (a classic fcntl lock), the signal file that asks a holder to let go, and
// two writers appending at the same time.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "manual_clock.h"
#include "msgbase/hudson.h"
#include "msgbase/hudson_util.h"
#include "msgbase/jam_util.h"
#include "peer_lock_util.h"

namespace ketlo::testing {
namespace {

// Another program holding the base lock, in a child process. It reports on `events`:
// 'L' once it holds the byte, 'S' once it sees mbunlock.now, 'U' when it let go (only when
// asked to let go on the signal). It ends when the test closes its end of `stop`.
class ForeignHolder {
 public:
  ForeignHolder(const std::string& dir, bool let_go_on_signal) {
    int events[2], stop[2];
    if (pipe(events) != 0 || pipe(stop) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(events[0]);
      close(stop[1]);
      run(dir, let_go_on_signal, events[1], stop[0]);
    }
    close(events[1]);
    close(stop[0]);
    events_ = events[0];
    stop_ = stop[1];
  }
  ~ForeignHolder() {
    close(stop_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    close(events_);
  }
  // The next event, or 0 when none arrives within the time.
  char next_event(int timeout_ms) {
    pollfd p{events_, POLLIN, 0};
    char c = 0;
    if (poll(&p, 1, timeout_ms) == 1 && read(events_, &c, 1) == 1) return c;
    return 0;
  }

 private:
  [[noreturn]] static void run(const std::string& dir, bool let_go, int events, int stop) {
    int fd = peer_lock_take(dir + "/msginfo.bbs", kHudsonLockOffset);
    if (fd < 0) _exit(1);
    (void)!write(events, "L", 1);
    const std::string signal = dir + "/mbunlock.now";
    bool seen = false;
    pollfd p{stop, POLLIN, 0};
    while (poll(&p, 1, 10) == 0) {
      if (seen || access(signal.c_str(), F_OK) != 0) continue;
      seen = true;
      (void)!write(events, "S", 1);
      if (!let_go) continue;
      close(fd);
      (void)!write(events, "U", 1);
    }
    _exit(0);
  }

  pid_t pid_ = -1;
  int events_ = -1;
  int stop_ = -1;
};

std::map<std::string, std::string> snapshot(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    files[entry.path().filename().string()] = read_file(entry.path().string());
  return files;
}

class HudsonLock : public ::testing::Test {
 protected:
  void SetUp() override {
    open_layer_with_locks(dir_.path(), dir_.path());
    ASSERT_EQ(msgbase_settings().share_ok, 1);
    MsgArea* area = area_open("1", kAreaOpenOrCreate, kHudsonEchoArea);
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(store(area, simple_header("A", "B", "before"), "text"), 1u);
    ASSERT_EQ(area_close(area), 0);
  }
  TempDir dir_;
};

// The retries run on a manual clock: the count of the waits and what was on disk during them
// show the decisions without twelve seconds of waiting.
TEST_F(HudsonLock, ForeignLockRefusesTheWriteAfterRetries) {
  auto before = snapshot(dir_);
  ForeignHolder holder(dir_.path(), false);
  ASSERT_EQ(holder.next_event(5000), 'L');
  MsgArea* area = area_open("1", kAreaOpenOrCreate, kHudsonEchoArea);
  ASSERT_NE(area, nullptr);  // reading needs no lock

  ManualClock clock;
  size_t asked_to_let_go = 0;  // waits with the signal file there
  clock.on_sleep = [&](int) {
    asked_to_let_go += std::filesystem::exists(dir_.file("mbunlock.now"));
  };
  EXPECT_EQ(store(area, simple_header("A", "B", "refused"), "text"), 0u);
  EXPECT_EQ(msgbase_error(), kErrCantLock);
  EXPECT_STREQ(msgbase_error_text(msgbase_error()), "Can't lock file");
  // 12 tries of a second each, the byte tried again every 20 ms, the holder asked throughout.
  EXPECT_EQ(clock.sleeps(), std::vector<int>(12 * 50, 20));
  EXPECT_EQ(asked_to_let_go, clock.sleeps().size());
  EXPECT_EQ(area->locked, 0);
  EXPECT_EQ(area->num_msg, 1u);
  EXPECT_EQ(area_close(area), 0);
  // Nothing was written, and the signal file is gone once nobody waits.
  EXPECT_EQ(snapshot(dir_), before);
}

TEST_F(HudsonLock, HolderThatLetsGoOnTheSignalMakesRoom) {
  ForeignHolder holder(dir_.path(), true);
  ASSERT_EQ(holder.next_event(5000), 'L');
  MsgArea* area = area_open("1", kAreaOpenOrCreate, kHudsonEchoArea);
  ASSERT_NE(area, nullptr);
  // The first wait lasts until the holder has seen the signal and let go: the next try must
  // take the byte.
  ManualClock clock;
  std::string events;
  clock.on_sleep = [&](int) {
    if (events.empty()) events = {holder.next_event(5000), holder.next_event(5000)};
  };
  EXPECT_EQ(msg_delete(area, 1), 0) << msgbase_error_text(msgbase_error());
  EXPECT_EQ(events, "SU");
  EXPECT_EQ(clock.sleeps(), std::vector<int>{20});
  EXPECT_EQ(area->num_msg, 0u);
  EXPECT_FALSE(std::filesystem::exists(dir_.file("mbunlock.now")));
  EXPECT_EQ(area_close(area), 0);
  EXPECT_EQ(info_on_disk(dir_.path()).total, 0);
}

TEST_F(HudsonLock, IndexAheadOfTheCountsWhileAnotherWrites) {
  // A writer has added its index entry but not yet its count.
  patch_bytes(dir_.file("msgidx.bbs"), 3, std::string("\x02\x00\x01", 3));
  ForeignHolder holder(dir_.path(), false);
  ASSERT_EQ(holder.next_event(5000), 'L');
  MsgArea* area = area_open("1", kAreaOpenOrCreate, kHudsonEchoArea);
  ASSERT_NE(area, nullptr) << msgbase_error_text(msgbase_error());
  EXPECT_EQ(area->num_msg, 1u);  // what the counts announce
  EXPECT_EQ(area_close(area), 0);
}

// With nobody writing, an index ahead of the counts is what a writer killed before msginfo.bbs
// left: its entry is written last, so the message is whole and shown.
TEST_F(HudsonLock, IndexAheadOfTheCountsWithNoWriterShowsTheIndex) {
  patch_bytes(dir_.file("msgidx.bbs"), 3, std::string("\x02\x00\x01", 3));
  MsgArea* area = area_open("1", kAreaOpenOrCreate, kHudsonEchoArea);
  ASSERT_NE(area, nullptr) << msgbase_error_text(msgbase_error());
  EXPECT_EQ(area->num_msg, 2u);
  EXPECT_EQ(area_close(area), 0);
}

constexpr int kPerWriter = 200;

std::string body_of(char writer, int i) {
  std::string text = "Writer " + std::string(1, writer) + " message " + std::to_string(i) + "\r";
  while (text.size() < 600) text += "padding so that each message spans three text records\r";
  return text;
}

// One writer process: kPerWriter messages, alternating between boards 1 and 2.
[[noreturn]] void write_messages(char writer) {
  MsgArea* boards[2] = {area_open("1", kAreaOpenOrCreate, kHudsonEchoArea),
                        area_open("2", kAreaOpenOrCreate, kHudsonEchoArea)};
  if (!boards[0] || !boards[1]) _exit(2);
  for (int i = 0; i < kPerWriter; ++i) {
    MsgHeader h = simple_header(std::string(1, writer), "All", std::to_string(i));
    if (store(boards[i % 2], h, body_of(writer, i)) == 0) _exit(3);
  }
  _exit(area_close(boards[0]) == 0 && area_close(boards[1]) == 0 ? 0 : 4);
}

TEST_F(HudsonLock, TwoWritersKeepEveryMessage) {
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = fork();
    if (writers[w] == 0) write_messages(static_cast<char>('A' + w));
  }
  for (pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  HudsonInfo info = info_on_disk(dir_.path());
  EXPECT_EQ(info.high, 2 * kPerWriter + 1);
  EXPECT_EQ(info.total, 2 * kPerWriter + 1);
  EXPECT_EQ(info.boards[0], kPerWriter + 1);
  EXPECT_EQ(info.boards[1], kPerWriter);
  std::set<uint32_t> numbers;
  std::set<std::string> seen;
  for (int board = 1; board <= 2; ++board) {
    MsgArea* area = area_open(std::to_string(board), kAreaOpenOrCreate, kHudsonEchoArea);
    ASSERT_NE(area, nullptr);
    for (uint32_t n = board == 1 ? 2 : 1; n <= area->num_msg; ++n) {
      auto got = load(area, n);
      ASSERT_TRUE(got) << msgbase_error_text(msgbase_error());
      int i = std::stoi(got->header.subject);
      char writer = got->header.from[0];
      EXPECT_EQ(i % 2, board - 1);
      EXPECT_EQ(got->text, body_of(writer, i));
      numbers.insert(got->header.msg_number);
      seen.insert(got->header.from + got->header.subject);
    }
    EXPECT_EQ(area_close(area), 0);
  }
  EXPECT_EQ(seen.size(), 2u * kPerWriter);
  EXPECT_EQ(numbers.size(), 2u * kPerWriter);
  EXPECT_EQ(std::filesystem::file_size(dir_.file("echomail.bbs")), 2u * (2 * kPerWriter + 1));
}

}  // namespace
}  // namespace ketlo::testing
