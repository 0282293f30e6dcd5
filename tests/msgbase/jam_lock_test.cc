// JAM bases shared with other processes: the lock on byte 0 of .jhr as other programs take it
// (classic fcntl locks), and writers that append at the same time.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>

#include "msgbase/jam.h"
#include "msgbase/jam_util.h"
#include "msgbase/squish_util.h"
#include "peer_lock_util.h"
#include "platform/clock.h"
#include "platform/file.h"

namespace ketlo::testing {
namespace {

// One string of all four files, each followed by "|", lets a single comparison catch a change in
// any of them.
std::string base_files(const std::string& base) {
  std::string all;
  for (const char* ext : {".jhr", ".jdt", ".jdx", ".jlr"}) all += read_file(base + ext) + "|";
  return all;
}

// Message 1 is stored before the foreign lock is taken, so the refused delete has an existing
// target and can fail only for the lock.
TEST(JamLock, LockHeldByAnotherProgramIsRespected) {
  TempDir dir;
  open_layer_with_locks(dir.path());
  ASSERT_EQ(msgbase_settings().share_ok, 1);
  std::string base = dir.file("area");
  MsgArea* area = area_open(base, kAreaOpenOrCreate, kJamEcho);
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(store(area, simple_header("A", "All", "Before"), "x"), 1u);
  std::string before = base_files(base);
  {
    // The block bounds the foreign lock: the store after it can succeed only because the PeerLock
    // is gone by then.
    PeerLock tosser(base + ".jhr", 0);
    ASSERT_TRUE(tosser.held());
    EXPECT_EQ(area_lock(area), -1);
    EXPECT_EQ(msgbase_error(), kErrCantLock);
    EXPECT_STREQ(msgbase_error_text(msgbase_error()), "Can't lock file");
    // A refused lock must not be counted as held.
    EXPECT_EQ(area->locked, 0);
    EXPECT_EQ(store(area, simple_header("A", "All", "During"), "x"), 0u);
    EXPECT_EQ(msg_delete(area, 1), -1);
    EXPECT_EQ(msgbase_error(), kErrCantLock);
    EXPECT_EQ(base_files(base), before);
  }
  // The number is 2, not 3: the store refused above used up no number and left no gap.
  EXPECT_EQ(store(area, simple_header("A", "All", "After"), "x"), 2u);
  area_close(area);
}

// A user's first last-read record is appended when it is stored, under the area lock: while
// another program holds it, storing fails; reading never writes.
TEST(JamLock, LastreadRecordIsAppendedOnlyUnderTheLock) {
  TempDir dir;
  open_layer_with_locks(dir.path());
  std::string base = dir.file("area");
  MsgArea* area = area_open(base, kAreaOpenOrCreate, kJamEcho);
  ASSERT_NE(area, nullptr);
  const uint32_t user = jam_crc("Sysop");
  {
    PeerLock tosser(base + ".jhr", 0);
    ASSERT_TRUE(tosser.held());
    EXPECT_EQ(jam_lastread_get(area, user, 1), 0);
    EXPECT_EQ(file_size(base + ".jlr"), 0);
    EXPECT_EQ(jam_lastread_set(area, 5, 5, user), -1);
    EXPECT_EQ(msgbase_error(), kErrCantLock);
    EXPECT_EQ(file_size(base + ".jlr"), 0);
  }
  EXPECT_EQ(jam_lastread_get(area, user, 1), 0);
  EXPECT_EQ(file_size(base + ".jlr"), 0);
  // Neither the failed set nor the reads may leave the area lock behind.
  EXPECT_EQ(area->locked, 0);
  EXPECT_TRUE(peer_lock_possible(base + ".jhr", 0));
  ASSERT_EQ(jam_lastread_set(area, 5, 5, user), 0);
  // One record takes 16 bytes, so exactly one was appended.
  EXPECT_EQ(file_size(base + ".jlr"), 16);
  EXPECT_EQ(jam_lastread_get(area, user, 1), 5);
  area_close(area);
}

TEST(JamLock, OwnLockStopsOtherPrograms) {
  TempDir dir;
  open_layer_with_locks(dir.path());
  std::string base = dir.file("area");
  MsgArea* area = area_open(base, kAreaOpenOrCreate, kJamEcho);
  ASSERT_NE(area, nullptr);
  EXPECT_TRUE(peer_lock_possible(base + ".jhr", 0));
  ASSERT_EQ(area_lock(area), 0);
  EXPECT_FALSE(peer_lock_possible(base + ".jhr", 0));
  ASSERT_EQ(area_unlock(area), 0);
  EXPECT_TRUE(peer_lock_possible(base + ".jhr", 0));
  area_close(area);
}

// With share_ok at 0, area_lock still reports success, but byte 0 stays free for other processes.
// The setting is changed after open_layer_with_locks, because that call leaves it at 1.
TEST(JamLock, WithoutShareOkNoLockIsTaken) {
  TempDir dir;
  open_layer_with_locks(dir.path());
  msgbase_settings().share_ok = 0;
  std::string base = dir.file("area");
  MsgArea* area = area_open(base, kAreaOpenOrCreate, kJamEcho);
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(area_lock(area), 0);
  EXPECT_TRUE(peer_lock_possible(base + ".jhr", 0));
  ASSERT_EQ(area_unlock(area), 0);
  area_close(area);
}

// One writer process: 200 messages, each under its own lock, retrying a refused lock.
int append_messages(const std::string& base, int writer) {
  // Each failure has its own return value, which becomes the exit status the parent checks: 1 for
  // opening, 2 for a store error other than a refused lock, 3 for running out of attempts, 4 for
  // closing.
  MsgArea* area = area_open(base, kAreaOpenOrCreate, kJamEcho);
  if (!area) return 1;
  for (int i = 0; i < 200; ++i) {
    std::string tag = "writer " + std::to_string(writer) + " message " + std::to_string(i);
    MsgHeader h = simple_header("Writer " + std::to_string(writer), "All", tag);
    uint32_t number = 0;
    // Number 0 means nothing was stored. With 1 ms between attempts, a writer waits at least 20
    // seconds for one message before it gives up.
    for (int attempt = 0; attempt < 20000 && number == 0; ++attempt) {
      number = store(area, h, tag + "\r");
      if (number == 0 && msgbase_error() != kErrCantLock) return 2;
      if (number == 0) sleep_ms(1);
    }
    if (number == 0) return 3;
  }
  return area_close(area) == 0 ? 0 : 4;
}

// The base is created and closed before the fork, so both writers open an existing one and do not
// race to create it. Each child opens its own handle.
TEST(JamLock, TwoWritersAppendingLeaveEveryMessageIntact) {
  TempDir dir;
  open_layer_with_locks(dir.path());
  std::string base = dir.file("area");
  MsgArea* created = area_open(base, kAreaOpenOrCreate, kJamEcho);
  ASSERT_NE(created, nullptr);
  area_close(created);

  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = ::fork();
    // _exit ends the child here without running the TempDir destructor or flushing output buffers
    // copied from the parent.
    if (writers[w] == 0) ::_exit(append_messages(base, w));
  }
  for (pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child killed by a signal has no exit status to compare, so this is checked first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }

  MsgArea* area = area_open(base, kAreaOpenExisting, kJamEcho);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->num_msg, 400u);
  EXPECT_EQ(area->high_msg, 400u);
  // Each successful store is one write session and raises the counter by one: 2 writers times 200
  // messages.
  EXPECT_EQ(jam_mod_counter(area), 400u);
  std::set<std::string> seen;
  for (uint32_t n = 1; n <= 400; ++n) {
    auto m = load(area, n);
    ASSERT_TRUE(m) << n << ": " << msgbase_error_text(msgbase_error());
    EXPECT_EQ(m->header.msg_number, n);
    // Subject and text were built from the same tag, so a header joined to the other writer's text
    // shows up here.
    EXPECT_EQ(m->text, m->header.subject + "\r");
    seen.insert(m->header.subject);
  }
  // 400 different tags mean that no message was overwritten or stored twice.
  EXPECT_EQ(seen.size(), 400u);
  area_close(area);
}

}  // namespace
}  // namespace ketlo::testing
