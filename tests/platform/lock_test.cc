#include "platform/lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/file.h"
#include "temp_dir.h"

namespace ketlo {
namespace {

using testing::TempDir;

// Runs fn in a child process and returns its exit status (fn's result).
template <typename Fn>
int in_child(Fn fn) {
  pid_t pid = fork();
  if (pid == 0) _exit(fn());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A pipe pair to hand the child's progress to the parent and back.
struct Signal {
  int fds[2];
  Signal() { EXPECT_EQ(pipe(fds), 0); }
  ~Signal() {
    close(fds[0]);
    close(fds[1]);
  }
  void send() { EXPECT_EQ(write(fds[1], "x", 1), 1); }
  void wait() {
    char c;
    EXPECT_EQ(read(fds[0], &c, 1), 1);
  }
};

class Lock : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.write("base.sqd", std::string(512, 'x'));
    fd_ = file_open(path_, FileAccess::read_write);
    ASSERT_GE(fd_, 0);
  }
  void TearDown() override { file_close(fd_); }

  // In a child: 0 when the byte could be locked (and released), 1 when refused.
  int child_tries(int64_t offset) {
    return in_child([&] {
      int fd = file_open(path_, FileAccess::read_write);
      if (lock_byte(fd, offset) != 0) return 1;
      unlock_byte(fd, offset);
      return 0;
    });
  }

  TempDir dir_;
  std::string path_;
  int fd_ = -1;
};

TEST_F(Lock, SecondProcessIsRefusedUntilReleased) {
  ASSERT_EQ(lock_byte(fd_, 0), 0);
  EXPECT_EQ(child_tries(0), 1);
  EXPECT_EQ(child_tries(1), 0);  // only the one byte is held
  ASSERT_EQ(unlock_byte(fd_, 0), 0);
  EXPECT_EQ(child_tries(0), 0);
}

TEST_F(Lock, HudsonOffsetPastTheEndOfTheFile) {
  ASSERT_EQ(lock_byte(fd_, 407 + 4096), 0);
  EXPECT_EQ(child_tries(407 + 4096), 1);
}

TEST_F(Lock, ClosingAnotherDescriptorKeepsTheLock) {
  ASSERT_EQ(lock_byte(fd_, 0), 0);
  int other = file_open(path_, FileAccess::read);
  ASSERT_GE(other, 0);
  file_close(other);  // a classic POSIX lock would be dropped here
  EXPECT_EQ(child_tries(0), 1);
  EXPECT_EQ(byte_locked_elsewhere(fd_, 0), 0);  // our own lock is no other holder's
}

TEST_F(Lock, RespectsClassicPosixLockOfAnotherProcess) {
  Signal locked, done;
  pid_t pid = fork();
  if (pid == 0) {
    int fd = ::open(path_.c_str(), O_RDWR);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    if (fcntl(fd, F_SETLK, &fl) != 0) _exit(2);
    locked.send();
    done.wait();
    _exit(0);
  }
  locked.wait();
  EXPECT_NE(lock_byte(fd_, 0), 0);
  EXPECT_EQ(byte_locked_elsewhere(fd_, 0), 1);
  done.send();
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(lock_byte(fd_, 0), 0);  // released when the peer ended
}

}  // namespace
}  // namespace ketlo
