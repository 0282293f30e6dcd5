// ket386 ended by a fatal signal in a real terminal: the terminal comes back, the last-read
// pointer of the area being read is stored, and the exit code still tells of the mail written
// before (or, without any, the program dies of the signal).
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/tmux_util.h"
#include "msgbase/msgbase.h"
#include "platform/process.h"

namespace ketlo {
namespace {

using testing::TmuxSession;

using CrashTest = testing::DemoCopyTest;

// The first identifier in FIDO.GENERAL's last-read file (the user's, at offset 0), 0 if none.
uint32_t general_lastread(const testing::TempDir& dir) {
  std::ifstream in(dir.file("squish/general.sql"), std::ios::binary);
  unsigned char bytes[4] = {};
  if (!in.read(reinterpret_cast<char*>(bytes), 4)) return 0;
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

#if defined(__SANITIZE_ADDRESS__)
// There the signal's earlier handling is the sanitizer's: it reports the fault and exits with 1.
constexpr int kDiedOfSegv = 1;
#else
constexpr int kDiedOfSegv = 128 + SIGSEGV;
#endif

TEST_F(CrashTest, AFatalSignalGivesBackTheTerminalAndKeepsLastReadAndTheExitCode) {
  struct Case {
    int signal_number;
    bool write_first;
    int status;
  };
  const Case cases[] = {
      {SIGSEGV, true, 0x02}, {SIGTERM, true, 0x02}, {SIGSEGV, false, kDiedOfSegv}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal_number)) + (c.write_first ? " after a reply" : ""));
    std::filesystem::remove_all(dir_.path());
    std::filesystem::create_directory(dir_.path());
    SetUp();  // a fresh copy of the demo
    const std::string pid_file = dir_.file("ket386.pid");
    TmuxSession session("sh -c 'echo $$ > " + pid_file + " && exec \"$0\"' " +
                            shell_quote(std::string(KETLO_BINARY_DIR) + "/ket386") + " 2> " +
                            shell_quote(dir_.file("stderr")),
                        dir_.path());
    ASSERT_TRUE(wait_for_scanned_list(session)) << session.capture();
    session.send_keys("Down Enter");
    ASSERT_TRUE(session.wait_for("From :")) << session.capture();
    if (c.write_first) {
      session.send_keys("M-q");
      ASSERT_TRUE(session.wait_for("> ")) << session.capture();
      session.send_text("Answer before the fault");
      session.send_keys("Enter F2");
      ASSERT_TRUE(session.wait_for("From :")) << session.capture();
    }
    session.send_keys("Right");
    ASSERT_TRUE(session.wait_for("Current:     2")) << session.capture();
    std::ifstream pid_in(pid_file);
    int pid = 0;
    ASSERT_TRUE(pid_in >> pid);
    ASSERT_EQ(::kill(pid, c.signal_number), 0);
    EXPECT_EQ(session.wait_exit(), c.status);
    EXPECT_EQ(session.stty_after(), session.stty_before());
    std::ifstream errors(dir_.file("stderr"));
    const std::string said((std::istreambuf_iterator<char>(errors)), {});
    EXPECT_NE(said.find("Ketlo ended on signal " + std::to_string(c.signal_number)),
              std::string::npos)
        << said;
    testing::open_layer_with_locks(dir_.path(), dir_.file("hudson"));
    MsgArea* general =
        area_open(dir_.file("squish/general"), kAreaOpenExisting, kAreaSquish | kAreaEchomail);
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general_lastread(dir_), number_to_uid(general, 2)) << "the message shown last";
    area_close(general);
    msgbase_close();
  }
}

}  // namespace
}  // namespace ketlo
