// Two posts into a base that does not exist yet: the first poster is held up (strace delays
// every system call on one of the base's files) while the second creates the base and posts.
// Both posts land, whichever file the first was at, in every format.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "killpoint_formats.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

const std::string kKetmsg = KETLO_BINARY_DIR "/ketmsg";

struct Case {
  const char* format;
  const char* held_at;  // the file (in the directory) whose calls hold the first poster up
};

const Case kCases[] = {
    {"squish", "area.sqd"},   {"squish", "area.sqi"}, {"jam", "area.jhr"},
    {"jam", "area.jdx"},      {"msg", "area"},        {"hudson", "msginfo.bbs"},
    {"hudson", "msgidx.bbs"},
};

// A child ended by a signal gives 128, so it cannot pass for one that exited with 0.
int exit_code(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

class SecondCreator : public ::testing::TestWithParam<Case> {};

TEST_P(SecondCreator, BothPostsLand) {
  if (access(kStrace.c_str(), X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  TempDir dir;
  const KillFormat& format = *kill_format(GetParam().format);
  const AreaRecord area = area_record_of(format, dir.path(), kSourceArea);
  std::vector<std::string> ketmsg = {kKetmsg};
  // The Hudson option goes before the command word, and both the posts and the listing below start
  // from this prefix.
  if (format.format == kAreaHudson) ketmsg.insert(ketmsg.end(), {"--hudson", dir.path()});
  // Only builds the argument list and runs nothing, so the same command can be started directly or
  // put behind strace.
  auto post = [&](const std::string& subject) {
    std::vector<std::string> argv = ketmsg;
    argv.insert(argv.end(), {"post", std::string(format.name) + ":" + area.path, "--from", "Poster",
                             "--to", "All", "--subject", subject});
    return argv;
  };
  const std::string input = dir.write("input", "Some text.\n");
  // With -P, strace picks out the calls on the one file, and %file narrows them to calls that take
  // a file name, such as an open. Each of these takes effect at once but returns 300000
  // microseconds (0.3 s) late, so the first poster stands still just after touching the file. -f
  // extends this to any child processes.
  std::vector<std::string> held = {kStrace,
                                   "-f",
                                   "-qq",
                                   "-o",
                                   "/dev/null",
                                   "-P",
                                   dir.file(GetParam().held_at),
                                   "-e",
                                   "trace=%file",
                                   "-e",
                                   "inject=%file:delay_exit=300000"};
  const std::vector<std::string> first = post("First");
  held.insert(held.end(), first.begin(), first.end());
  const pid_t slow = start_quietly(held, input);
  // Half of one delay: a first poster that has reached the file by now is still held there when
  // the second starts.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  // The second poster is waited for before the slow one, whose exit status is collected
  // afterwards.
  EXPECT_EQ(exit_code(start_quietly(post("Second"), input)), 0);
  EXPECT_EQ(exit_code(slow), 0);

  std::vector<std::string> list = ketmsg;
  list.insert(list.end(), {"list", std::string(format.name) + ":" + area.path});
  const std::string listing = dir.file("listing");
  pid_t lister = fork();
  if (lister == 0) {
    int out = ::open(listing.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The listing goes to a file through standard output, which the parent reads only after the
    // child has ended.
    dup2(out, 1);
    std::vector<char*> args;
    for (const std::string& a : list) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // Reached only when execv fails; _exit leaves without running the exit handlers copied from
    // the test process, and the parent sees 127 instead of 0.
    _exit(127);
  }
  EXPECT_EQ(exit_code(lister), 0);
  const std::string listed = read_file(listing);
  // The tabs on both sides make the subject match as a whole field.
  EXPECT_NE(listed.find("\tFirst\t"), std::string::npos) << listed;
  EXPECT_NE(listed.find("\tSecond\t"), std::string::npos) << listed;
}

INSTANTIATE_TEST_SUITE_P(AllFormats, SecondCreator, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name =
                               std::string(info.param.format) + "_" + info.param.held_at;
                           // Test names may hold only letters, digits and underscores, so
                           // "squish_area.sqd" becomes "squish_area_sqd".
                           for (char& c : name)
                             if (c == '.') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace ketlo::testing
