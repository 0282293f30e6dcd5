/*
 * Checks how child processes are started, either through a shell from one command string or
 * directly from a list of arguments, and how text is split into words or quoted for the shell.
 * There is no fixture, so a test that changes the process's own state has to restore it itself.
 */
#include "platform/process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "temp_dir.h"

namespace ketlo {
namespace {

TEST(Process, ShellAndDirectStartsReturnExitCodes) {
  EXPECT_EQ(run_through_shell("exit 7"), 7);
  EXPECT_EQ(run_direct({"sh", "-c", "exit 3"}), 3);
  EXPECT_EQ(run_direct({"true"}), 0);
  EXPECT_NE(run_direct({"/nonexistent/program"}), 0);
  EXPECT_EQ(run_direct({}), -1);
}

TEST(Process, ChildrenGetTheBreakSignalsBack) {
  // A signal set to SIG_IGN stays ignored across exec, so without a reset in the child the kill
  // would do nothing and the result would be 0.
  signal(SIGINT, SIG_IGN);
  // The child's own SIGINT ends it (128 + 2) instead of being ignored as it is here.
  EXPECT_EQ(run_direct({"sh", "-c", "kill -INT $$; exit 0"}), 130);
  signal(SIGINT, SIG_DFL);
}

TEST(Process, SplitsCommandWords) {
  auto words = split_command_words("  editor  -x \"two words\" last");
  ASSERT_EQ(words.size(), 4u);
  EXPECT_EQ(words[0], "editor");
  EXPECT_EQ(words[2], "two words");
  EXPECT_EQ(words[3], "last");
  EXPECT_TRUE(split_command_words("   ").empty());
}

TEST(Process, QuotedTextReachesTheShellUnchanged) {
  testing::TempDir dir;
  const std::string hostile = "a'b; rm -rf / $(echo x) `id` \"q\"";
  const std::string out = dir.file("out");
  ASSERT_EQ(run_through_shell("printf %s " + shell_quote(hostile) + " > " + shell_quote(out)), 0);
  EXPECT_EQ(testing::read_file(out), hostile);
}

}  // namespace
}  // namespace ketlo
