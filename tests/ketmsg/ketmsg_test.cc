// The ketmsg program, run as users' scripts run it: its output, its errors, and that damaged
// bases of every format end in an error, never in a crash or a hang.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "msgbase/jam.h"
#include "peer_lock_util.h"
#include "platform/process.h"
#include "temp_dir.h"
#include "time_zone.h"

namespace ketlo::testing {
namespace {

// The code stays -1 until a run has filled it in, a value that none of the tests expects.
struct Result {
  int code = -1;
  std::string out, err;
};

// The start of a command that runs ketmsg in dir, where the only configuration in the places
// ketmsg looks is one in dir/.config/ketlo, so that the user's own never counts. `runner` comes
// before the program (timeout(1), whose exit code 124 reveals a hang); the shell hands its
// process over, so that without a runner the shell's process is ketmsg's.
std::string ketmsg_in(const std::string& dir, const std::string& runner = "timeout 30 ") {
  return "cd " + shell_quote(dir) +
         " && exec env -u KETLO_CONFIG XDG_CONFIG_HOME=" + shell_quote(dir + "/.config") + " " +
         runner + shell_quote(std::string(KETLO_BINARY_DIR) + "/ketmsg");
}

// The command line that runs ketmsg with the words (each quoted), standard input from a file
// of the directory, the output and errors into files there.
std::string ketmsg_command(const TempDir& dir, const std::vector<std::string>& words,
                           const std::string& input, const std::string& runner = "timeout 30 ") {
  std::string command = ketmsg_in(dir.path(), runner);
  for (const std::string& word : words) command += " " + shell_quote(word);
  const std::string in = dir.write(".stdin", input);
  return command + " <" + shell_quote(in) + " >" + shell_quote(dir.file(".stdout")) + " 2>" +
         shell_quote(dir.file(".stderr"));
}

Result result_of(const TempDir& dir, int code) {
  return {code, read_file(dir.file(".stdout")), read_file(dir.file(".stderr"))};
}

// Runs ketmsg, bounded by timeout(1).
Result ketmsg(const TempDir& dir, const std::vector<std::string>& words,
              const std::string& input = "") {
  return result_of(dir, run_through_shell(ketmsg_command(dir, words, input)));
}

// ketmsg started in the background without a runner, watched while it runs; killed when it is
// still running after 30 seconds.
class BackgroundKetmsg {
 public:
  BackgroundKetmsg(const TempDir& dir, const std::vector<std::string>& words,
                   const std::string& input)
      : dir_(dir) {
    const std::string command = ketmsg_command(dir, words, input, "");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~BackgroundKetmsg() { finish(); }
  BackgroundKetmsg(const BackgroundKetmsg&) = delete;
  BackgroundKetmsg& operator=(const BackgroundKetmsg&) = delete;

  // Waits until ketmsg sleeps between two tries of a lock; false when it ended first. Its only
  // sleep is that one, and it sleeps only after a refusal.
  bool seen_waiting() {
    for (int i = 0; i < 30000 && !ended(); ++i) {
      if (sleeping()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  Result finish() {
    for (int i = 0; i < 30000 && !ended(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!ended()) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status_, 0);
      pid_ = -1;
    }
    return result_of(dir_, WIFEXITED(status_) ? WEXITSTATUS(status_) : -1);
  }

 private:
  bool ended() {
    if (pid_ > 0 && ::waitpid(pid_, &status_, WNOHANG) == pid_) pid_ = -1;
    return pid_ <= 0;
  }
  // In a sleep call now, as the kernel shows the process's current system call.
  bool sleeping() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/syscall");
    long call = -1;
    if (!(in >> call)) return false;
#ifdef SYS_nanosleep
    if (call == SYS_nanosleep) return true;
#endif
    return call == SYS_clock_nanosleep;
  }

  const TempDir& dir_;
  pid_t pid_ = -1;
  int status_ = -1;
};

// Runs ketmsg in the locale with standard output on a terminal (a pseudo-terminal in raw mode,
// so that the bytes arrive as they were written) and gives what the terminal received.
std::string on_terminal(const TempDir& dir, const std::vector<std::string>& words,
                        const std::string& locale) {
  int master = -1, terminal = -1;
  if (openpty(&master, &terminal, nullptr, nullptr, nullptr) != 0) return "no pseudo-terminal";
  struct termios mode {};
  tcgetattr(terminal, &mode);
  cfmakeraw(&mode);
  tcsetattr(terminal, TCSANOW, &mode);
  std::string command = "export LC_ALL=" + locale + " && " + ketmsg_in(dir.path());
  for (const std::string& word : words) command += " " + shell_quote(word);
  run_through_shell(command + " </dev/null >" + shell_quote(ttyname(terminal)));
  std::string received;
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  struct pollfd ready = {master, POLLIN, 0};
  char buffer[4096];
  for (ssize_t got; poll(&ready, 1, 100) > 0 && (got = read(master, buffer, sizeof buffer)) > 0;)
    received.append(buffer, static_cast<size_t>(got));
  close(master);
  close(terminal);
  return received;
}

// These files are shared by all tests; those that damage a base work on a copy.
std::string fixture(const std::string& path) {
  return std::string(KETLO_TEST_DATA) + "/" + path;
}

TEST(KetmsgList, OneTabSeparatedLinePerMessage) {
  TempDir dir;
  Result run = ketmsg(dir, {"list", "msg:" + fixture("msg/netmail"), "--kind", "netmail"});
  EXPECT_EQ(run.code, 0) << run.err;
  // The columns are number, unique id, from, to, subject, attributes and date. Attributes are
  // parted by spaces, so that the tab remains the only column separator.
  EXPECT_EQ(
      run.out,
      "1\t1\tPoint Six\tPoint Seven\tInter-zone point to point\tpvt fwd\t2026-12-06 07:07:06\n"
      "2\t2\tUplink Sysop\tSysop Test\tIntra-zone hello\tpvt\t2026-12-06 08:08:08\n");
  EXPECT_EQ(run.err, "");
}

// Overwrites bytes of a file in place.
void patch(const std::string& path, int64_t offset, const std::string& bytes) {
  // Opening for reading and writing keeps the rest of the file; opening for output alone would
  // truncate it. A file that does not exist is not created either.
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(offset);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The first field of every line: the numbers listed.
std::vector<std::string> listed_numbers(const std::string& out) {
  std::vector<std::string> numbers;
  // Relies on each line ending in a newline: after the last one `at` equals out.size() and the
  // loop ends. Empty output gives an empty list.
  for (size_t at = 0; at < out.size(); at = out.find('\n', at) + 1)
    numbers.push_back(out.substr(at, out.find('\t', at) - at));
  return numbers;
}

// One unreadable message in the middle of a format that numbers without gaps: reported on
// standard error, the others listed, exit 1.
TEST(KetmsgList, GoesOnPastABadMessageAndExitsWith1) {
  // The damage is a plain function pointer, so the lambdas below capture nothing and learn the
  // place of the copy from their argument.
  struct Case {
    const char* format;
    const char* fixture;  // folder whose files are copied
    const char* area;     // the base inside the copy, or the Hudson board
    void (*damage)(const std::string& copy);
    const char* bad;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {"squish",
       "squish",
       "echo",
       [](const std::string& copy) {  // index record 2 pointing at frame 0
         // Squish index records are 12 bytes long, so the second begins at byte 12, and its first
         // four bytes are the frame offset.
         patch(copy + "/echo.sqi", 12, std::string(4, '\0'));
       },
       "2",
       {"1", "3", "4", "5", "6"}},
      {"hudson",
       "hudson/peer",
       "1",
       [](const std::string& copy) {  // the header of message 2 numbered otherwise
         // An index record is three bytes: the message number, low byte first, and the board. The
         // explicit length 3 is needed because the pattern contains a zero byte. Record n of the
         // index belongs to the 187-byte header record n, whose first two bytes are the number; E7
         // 03 makes it 999, which no longer agrees with the index.
         const std::string index = read_file(copy + "/msgidx.bbs");
         for (size_t record = 0; record * 3 < index.size(); ++record)
           if (index.substr(record * 3, 3) == std::string("\x02\x00\x01", 3))
             patch(copy + "/msghdr.bbs", static_cast<int64_t>(record * 187), "\xE7\x03");
       },
       "2",
       {"1", "3", "4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    TempDir dir;
    const std::string copy = dir.file("copy");
    std::filesystem::create_directory(copy);
    // Only the regular files directly in the folder are copied, made writable so that patch can
    // open them.
    for (const auto& entry : std::filesystem::directory_iterator(fixture(c.fixture)))
      if (entry.is_regular_file())
        copy_writable(entry.path(), copy + "/" + entry.path().filename().string());
    c.damage(copy);
    std::vector<std::string> words = {"list", std::string(c.format) + ":" + copy, "--kind",
                                      "echomail"};
    // A Hudson base is named by its board number and its directory goes into --hudson, as in
    // "hudson:1 --hudson COPY". A Squish base is named by path, as in "squish:COPY/echo".
    if (std::string(c.format) == "hudson") {
      words[1] = std::string("hudson:") + c.area;
      words.insert(words.end(), {"--hudson", copy});
    } else {
      words[1] += std::string("/") + c.area;
    }
    Result run = ketmsg(dir, words);
    // The exit code reports the bad message even though the others were listed.
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find(std::string("message ") + c.bad + ": "), std::string::npos) << run.err;
    EXPECT_EQ(listed_numbers(run.out), c.listed) << run.out;
  }
}

// A JAM message whose stored text length claims 2 GB (inside a sparse text file of 3 GB, so
// that cutting it to the file does not help) is listed with the others: list shows headers,
// and exits 0. show prints its header and reports the text, exit 1.
TEST(KetmsgShow, JamMessageWithADamagedTextLengthShowsItsHeader) {
  TempDir dir;
  const std::string copy = dir.file("copy");
  std::filesystem::create_directory(copy);
  for (const char* ext : {".jhr", ".jdt", ".jdx", ".jlr"})
    copy_writable(fixture(std::string("jam/echo") + ext), copy + "/echo" + ext);
  const std::string index = read_file(copy + "/echo.jdx");
  ASSERT_GE(index.size(), 16u);
  const uint32_t second = static_cast<uint8_t>(index[12]) | static_cast<uint8_t>(index[13]) << 8 |
                          static_cast<uint8_t>(index[14]) << 16 |
                          static_cast<uint32_t>(static_cast<uint8_t>(index[15])) << 24;
  patch(copy + "/echo.jhr", second + 64, std::string("\0\0\0\x80", 4));  // text length
  std::filesystem::resize_file(copy + "/echo.jdt", 3ull << 30);
  const std::string area = "jam:" + copy + "/echo";

  Result list = ketmsg(dir, {"list", area, "--kind", "echomail"});
  EXPECT_EQ(list.code, 0) << list.err;
  const std::vector<std::string> numbers = listed_numbers(list.out);
  ASSERT_GE(numbers.size(), 2u);
  EXPECT_EQ(numbers[1], "2");

  Result show = ketmsg(dir, {"show", area, "2", "--kind", "echomail"});
  EXPECT_EQ(show.code, 1);
  EXPECT_NE(show.out.find("Subject: "), std::string::npos) << show.out;
  EXPECT_NE(show.err.find("message 2: Bad file (corrupted)"), std::string::npos) << show.err;
}

TEST(KetmsgShow, HeaderKludgesTextAndTrailingLines) {
  TempDir dir;
  Result run = ketmsg(dir, {"show", "msg:" + fixture("msg/echo"), "5", "--kind", "echomail"});
  EXPECT_EQ(run.code, 0) << run.err;
  // Control lines are shown with a leading @. The Attr line is printed even when no attribute is
  // set.
  EXPECT_EQ(run.out,
            "From: Dmitri Ivanov, 2:5020/1\n"
            "To: All, 2:5020/9999\n"
            "Subject: Short note\n"
            "Date: 2026-12-04 23:59:58\n"
            "Arrived: 2026-12-22 12:00:20\n"
            "Attr: \n"
            "@MSGID: 2:5020/1 6d3e0004\n"
            "Just a short note.\n"
            "\n"
            "--- mkshared 1.0\n"
            " * Origin: Dmitri (2:5020/1)\n"
            "SEEN-BY: 5020/1 9999\n"
            "PATH: 5020/1\n");
}

TEST(KetmsgPost, StoresStandardInputWithMsgidAndShowsItBack) {
  TempDir dir;
  ScopedTimeZone zone("EST5");  // ketmsg inherits TZ
  const std::string area = "msg:" + dir.file("net");
  Result posted = ketmsg(
      dir,
      {"--zone", "1", "post", area, "--kind", "netmail", "--from", "Me", "--to", "You", "--subject",
       "Hello", "--orig", "2:5020/9999.3", "--dest", "1:234/5", "--attr", "pvt,dir"},
      "line one\r\nline two\n");
  ASSERT_EQ(posted.code, 0) << posted.err;
  EXPECT_EQ(posted.out, "2\n");
  EXPECT_TRUE(std::filesystem::exists(dir.file("net/2.msg")));

  Result shown = ketmsg(dir, {"--zone", "1", "show", area, "2", "--kind", "netmail"});
  EXPECT_EQ(shown.code, 0) << shown.err;
  const std::string& out = shown.out;
  EXPECT_EQ(out.substr(0, out.find("Date:")),
            "From: Me, 2:5020/9999.3\nTo: You, 1:234/5\nSubject: Hello\n");
  EXPECT_NE(out.find("\nAttr: pvt loc dir\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n@INTL 1:234/5 2:5020/9999\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n@MSGID: 2:5020/9999.3 "), std::string::npos) << out;
  EXPECT_NE(out.find("\n@TZUTC: -0500\n"), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() - 18), "line one\nline two\n");

  Result listed = ketmsg(dir, {"list", area});
  EXPECT_EQ(listed.out.rfind("2\t2\tMe\tYou\tHello\tpvt loc dir\t", 0), 0u) << listed.out;
}

// Every way of ending lines stores the same lines, empty ones included: each line end (LF,
// CR LF or CR) becomes one CR, and a last line without an end gets one.
TEST(KetmsgPost, EveryKindOfLineEndStoresTheSameLines) {
  const char* const inputs[] = {
      "para one\n\npara two\n",         "para one\r\n\r\npara two\r\n", "para one\r\rpara two\r",
      "para one\n\npara two",           "para one\r\n\npara two\r",     "para one\n\r\npara two",
      "para one\r\n\r\npara two\r\n\n",
  };
  for (const char* input : inputs) {
    SCOPED_TRACE(::testing::PrintToString(std::string(input)));
    TempDir dir;
    Result posted =
        ketmsg(dir, {"post", "msg:" + dir.file("local"), "--from", "A", "--to", "B"}, input);
    ASSERT_EQ(posted.code, 0) << posted.err;
    std::string stored =
        read_file(dir.file("local/" + posted.out.substr(0, posted.out.size() - 1) + ".msg"));
    stored = stored.substr(stored.find("para one"));
    stored.erase(stored.find_last_not_of('\0') + 1);
    const bool extra_empty_line = std::string(input).ends_with("\n\n");
    EXPECT_EQ(stored, std::string("para one\r\rpara two\r") + (extra_empty_line ? "\r" : ""));
  }
}

// A message that tries to set the window title (OSC 0), the clipboard (OSC 52) and colours
// through a C1 CSI, raw and in UTF-8: on a terminal the controls are shown as the reader's
// pictures (or "?" where the terminal takes no UTF-8), into a pipe and with --raw they pass.
TEST(KetmsgOutput, ControlCharactersReachATerminalOnlyWithRaw) {
  TempDir dir;
  const std::string area = "jam:" + dir.file("base");
  const std::string title = "\x1b]0;pwned\x07";
  const std::string body =
      "\x1b]52;c;SGVsbG8=\x07 \xc2\x9b"
      "31m \x9b"
      "1m \xd0\x81\xc3\xa9\ttab\n";
  ASSERT_EQ(ketmsg(dir, {"post", area, "--from", "A", "--to", "B", "--subject", title}, body).code,
            0);
  const std::vector<std::string> list = {"list", area}, show = {"show", area, "1"};

  const std::string listed = on_terminal(dir, list, "C.UTF-8");
  EXPECT_NE(listed.find("\t\u2190]0;pwned\u2022\t"), std::string::npos) << listed;
  const std::string shown = on_terminal(dir, show, "C.UTF-8");
  EXPECT_NE(shown.find("\u2190]52;c;SGVsbG8=\u2022 \u00a2"
                       "31m \u00a2"
                       "1m \u0401\u00e9\ttab\n"),
            std::string::npos)
      << shown;
  const std::string plain = on_terminal(dir, show, "C");
  EXPECT_NE(plain.find("?]52;c;SGVsbG8=? \xc2?31m ?1m \xd0?\xc3\xa9\ttab"), std::string::npos)
      << plain;
  for (const std::string& out : {listed, shown, plain}) {
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
    EXPECT_EQ(out.find('\x07'), std::string::npos);
    EXPECT_EQ(out.find("\xc2\x9b"), std::string::npos);
    EXPECT_EQ(out.find(" \x9b"), std::string::npos);
  }

  std::vector<std::string> raw = show;
  raw.push_back("--raw");
  EXPECT_NE(on_terminal(dir, raw, "C.UTF-8").find(body.substr(0, body.size() - 1)),
            std::string::npos);
  EXPECT_NE(ketmsg(dir, show).out.find(body), std::string::npos);
  EXPECT_NE(ketmsg(dir, list).out.find("\t" + title + "\t"), std::string::npos);
}

TEST(KetmsgDelete, RemovesTheMessageAndReportsAMissingOne) {
  TempDir dir;
  const std::string area = "msg:" + dir.file("local");
  // Two messages are needed to see that deleting the first leaves the second with its number.
  for (const char* subject : {"one", "two"})
    ASSERT_EQ(
        ketmsg(dir, {"post", area, "--from", "A", "--to", "B", "--subject", subject}, "x").code, 0);
  EXPECT_EQ(ketmsg(dir, {"delete", area, "1"}).code, 0);
  Result listed = ketmsg(dir, {"list", area});
  // The first 16 characters run up to the tab after "loc"; the date behind them varies.
  EXPECT_EQ(listed.out.substr(0, 16), "2\t2\tA\tB\ttwo\tloc\t");
  // Number 1 stays free after the delete, so a second delete of it fails instead of hitting
  // message 2.
  Result missing = ketmsg(dir, {"delete", area, "1"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.err, dir.file("local") + ": File/Message doesn't exist\n");
}

// Another program holding the base's lock: post and delete wait for it up to --wait seconds
// and then fail with the layer's message; a lock let go while they wait is taken.
TEST(KetmsgLockWait, PostAndDeleteWaitForALockHeldElsewhere) {
  struct Case {
    const char* format;
    const char* lock_file;  // the extension whose byte 0 the base's lock is
  };
  for (const Case& c : {Case{"squish", ".sqd"}, Case{"jam", ".jhr"}}) {
    SCOPED_TRACE(c.format);
    TempDir dir;
    const std::string area = std::string(c.format) + ":" + dir.file("base");
    const std::vector<std::string> post = {"post", area, "--from", "A", "--to", "B"};
    ASSERT_EQ(ketmsg(dir, post, "one\n").code, 0);

    PeerLock holder(dir.file("base") + c.lock_file, 0);
    ASSERT_TRUE(holder.held());
    std::vector<std::string> words = post;
    words.insert(words.end(), {"--wait", "1"});
    Result refused = ketmsg(dir, words, "two\n");
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("Can't lock file"), std::string::npos) << refused.err;
    Result kept = ketmsg(dir, {"delete", area, "1", "--wait", "0"});
    EXPECT_EQ(kept.code, 1);
    EXPECT_NE(kept.err.find("Can't lock file"), std::string::npos) << kept.err;

    // The lock is let go only once ketmsg is seen waiting for it.
    words.back() = "30";
    BackgroundKetmsg waiting(dir, words, "three\n");
    EXPECT_TRUE(waiting.seen_waiting());
    holder.release();
    Result waited = waiting.finish();
    EXPECT_EQ(waited.code, 0) << waited.err;
    Result listed = ketmsg(dir, {"list", area});
    EXPECT_EQ(listed_numbers(listed.out), (std::vector<std::string>{"1", "2"}));
  }
}

// Scripts posting at the same moment: every post arrives.
TEST(KetmsgLockWait, ParallelPostsAllArrive) {
  for (const char* format : {"squish", "jam"}) {
    SCOPED_TRACE(format);
    TempDir dir;
    const std::string area = std::string(format) + ":" + dir.file("base");
    // The base is created before the scripts start, so they compete only for adding messages and
    // not for creating the files.
    ASSERT_EQ(ketmsg(dir, {"post", area, "--from", "A", "--to", "B"}, "first\n").code, 0);
    // The helper ketmsg() cannot be used here, because parallel calls would share its .stdin,
    // .stdout and .stderr files. What post prints is thrown away, so the only text that can reach
    // the output file is "lost" from a post that failed.
    const std::string post = shell_quote(std::string(KETLO_BINARY_DIR) + "/ketmsg") + " post " +
                             shell_quote(area) +
                             " --from A --to B </dev/null >/dev/null || echo lost";
    // Four background loops of five posts each run side by side, and the final wait keeps the
    // shell alive until all of them have ended.
    const std::string script =
        "for s in 1 2 3 4; do (for i in 1 2 3 4 5; do " + post + "; done) & done; wait";
    const std::string lost = dir.file("lost");
    // A plain wait returns 0 whatever the jobs returned, so this status reveals a timeout but not
    // a failed post. Failed posts are found in the file, checked next.
    EXPECT_EQ(
        run_through_shell("timeout 120 sh -c " + shell_quote(script) + " >" + shell_quote(lost)),
        0);
    EXPECT_EQ(read_file(lost), "");
    // The first message and 4 x 5 posts make 21. Counting them also catches a post that reported
    // success but was overwritten by another.
    EXPECT_EQ(listed_numbers(ketmsg(dir, {"list", area}).out).size(), 21u);
  }
}

// Listing or showing a base that is not there is an error and leaves nothing behind.
TEST(KetmsgErrors, ReadingAMissingBaseCreatesNothing) {
  for (const char* format : {"msg", "squish", "jam", "hudson"}) {
    SCOPED_TRACE(format);
    TempDir dir;
    const std::string bases = dir.file("bases");
    // A directory of its own, because ketmsg() writes its working files into dir and dir would
    // never be empty.
    std::filesystem::create_directory(bases);
    const bool hudson = std::string(format) == "hudson";
    const std::string area =
        std::string(format) + ":" + (hudson ? std::string("1") : bases + "/missing");
    // The words are taken by value because the Hudson case appends its option to them.
    for (std::vector<std::string> words :
         {std::vector<std::string>{"list", area}, std::vector<std::string>{"show", area, "1"}}) {
      if (hudson) words.insert(words.end(), {"--hudson", bases});
      EXPECT_EQ(ketmsg(dir, words).code, 1) << words[0];
    }
    // Checked after both commands, so neither list nor show may have left a file or directory
    // behind.
    EXPECT_TRUE(std::filesystem::is_empty(bases));
  }
}

// Errors of the base name it; command lines that are not understood end with 2 before any
// base is touched.
TEST(KetmsgErrors, BadCommandLinesAndMissingAreas) {
  TempDir dir;
  // The refused posts all name this one area, so a single check after the loop proves that none of
  // them created it.
  const std::string post = "msg:" + dir.file("new");
  // err_start is only the beginning of the expected message. The rest, such as the usage text or
  // the remaining attribute words, may change without breaking the test.
  struct Case {
    std::vector<std::string> words;
    int code;
    std::string err_start;
  } cases[] = {
      {{"list", "msg:" + dir.file("none")}, 1, dir.file("none") + ": File/Message doesn't exist\n"},
      {{"show", "msg:" + fixture("msg/echo"), "2"},
       1,
       fixture("msg/echo") + ": File/Message doesn't exist\n"},
      {{"list", "hudson:1", "--hudson", dir.file("nowhere")},
       1,
       dir.file("nowhere") + " board 1: Can't open"},
      {{"list"}, 2, "usage: ketmsg"},
      {{"list", "zip:" + dir.path()}, 2, "unknown format \"zip\""},
      {{"list", dir.path()}, 2, "missing FORMAT:"},
      {{"show", "msg:" + dir.path(), "x"}, 2, "bad message number \"x\""},
      {{"post", post, "--to", "B"}, 2, "post needs --from and --to"},
      {{"post", post, "--from", "A", "--to", "B", "--attr", "pvt zz"},
       2,
       "unknown attribute in \"pvt zz\"; the words are:\npvt cra rcv snt f/a fil "},
      {{"post", post, "--from", "A", "--to", "B", "--orig", "x"}, 2, "bad address \"x\""},
      {{"post", post, "--from", "A", "--to", "B", "--kind", "echomail"},
       2,
       "post to a netmail or echomail area needs --orig ADDR"},
      {{"post", post, "--from", "A", "--to", "B", "--kind", "netmail", "--dest", "2:5020/1"},
       2,
       "post to a netmail or echomail area needs --orig ADDR"},
      {{"post", post, "--from", "A", "--to", "B", "--origin", "Home"},
       2,
       "--origin needs --orig ADDR"},
      {{"--zone", "0", "list", "msg:" + dir.path()}, 2, "bad zone \"0\""},
      {{"list", "msg:" + dir.path(), "--kind", "fax"}, 2, "unknown kind \"fax\""},
  };
  for (const Case& c : cases) {
    Result run = ketmsg(dir, c.words);
    EXPECT_EQ(run.code, c.code) << c.words[0] << " " << run.err;
    // substr cuts the message to the expected length; a message that is too short simply compares
    // unequal.
    EXPECT_EQ(run.err.substr(0, c.err_start.size()), c.err_start) << run.err;
    EXPECT_EQ(run.out, "");
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("new"))) << "a refused post wrote nothing";
}

TEST(KetmsgInformation, HelpDocumentsTheListColumnsAndVersionNamesTheProgram) {
  TempDir dir;
  Result help = ketmsg(dir, {"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out.rfind("usage: ketmsg", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("number, unique id, from, to, subject, attributes"), std::string::npos);
  EXPECT_EQ(help.err, "");
  Result version = ketmsg(dir, {"list", "--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out.rfind("ketmsg from Ketlo 1.12+, compiled on ", 0), 0u) << version.out;
}

// --origin ends the text as an echomail message of the reader ends: the tear line and an
// origin line of at most 79 characters; without it the text is stored as given.
TEST(KetmsgPost, OriginAddsTheTearAndOriginLines) {
  TempDir dir;
  const std::string area = "squish:" + dir.file("echo");
  // Longer than can fit. " * Origin: " takes 11 characters and " (2:5020/1.7)" takes 13, so 79 -
  // 11 - 13 = 55 of the 90 are kept. The address is never shortened, only the text before it.
  const std::string long_origin(90, 'o');
  struct Case {
    std::string input, origin, tail;
  } cases[] = {
      {"Text\n", "My Point", "Text\n--- Ketlo/386 1.12+\n * Origin: My Point (2:5020/1.7)\n"},
      {"No line end", "Home", "No line end\n--- Ketlo/386 1.12+\n * Origin: Home (2:5020/1.7)\n"},
      {"Text\n", long_origin, "\n * Origin: " + std::string(79 - 11 - 13, 'o') + " (2:5020/1.7)\n"},
  };
  // The cases post into the same base, so the message number to show rises by one with each of
  // them, starting at 1.
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input + c.origin);
    Result posted = ketmsg(dir,
                           {"post", area, "--kind", "echomail", "--from", "A", "--to", "All",
                            "--subject", "S", "--orig", "2:5020/1.7", "--origin", c.origin},
                           c.input);
    ASSERT_EQ(posted.code, 0) << posted.err;
    Result shown = ketmsg(dir, {"show", area, std::to_string(++number), "--kind", "echomail"});
    // Guards the subtraction below: with output shorter than the tail it would wrap around and
    // substr would throw.
    ASSERT_GE(shown.out.size(), c.tail.size());
    EXPECT_EQ(shown.out.substr(shown.out.size() - c.tail.size()), c.tail);
  }
}

// Copies the files of a base into dir with one of them cut to length bytes.
void damaged_copy(const std::vector<std::string>& files, size_t cut_index, size_t length,
                  const std::string& dir) {
  std::filesystem::create_directories(dir);
  for (size_t i = 0; i < files.size(); ++i) {
    std::string target = dir + "/" + std::filesystem::path(files[i]).filename().string();
    copy_writable(files[i], target);
    // The cut is made on the copy after copying, so the fixture keeps its length. All other files
    // of the base stay whole, which leaves them contradicting the short one.
    if (i == cut_index) std::filesystem::resize_file(target, length);
  }
}

TEST(KetmsgDamage, TruncatedBasesOfEveryFormatGiveErrorsNotCrashes) {
  struct Base {
    std::string format;
    std::vector<std::string> files;
    std::string name;  // the base inside the copy: base path, directory or board
  };
  const std::string hudson = fixture("hudson/peer/");
  const Base bases[] = {
      {"msg", {fixture("msg/echo/1.msg"), fixture("msg/echo/7.msg")}, ""},
      {"squish", {fixture("squish/echo.sqd"), fixture("squish/echo.sqi")}, "echo"},
      {"jam",
       {fixture("jam/echo.jhr"), fixture("jam/echo.jdt"), fixture("jam/echo.jdx"),
        fixture("jam/echo.jlr")},
       "echo"},
      {"hudson",
       {hudson + "msginfo.bbs", hudson + "msgidx.bbs", hudson + "msghdr.bbs", hudson + "msgtxt.bbs",
        hudson + "msgtoidx.bbs"},
       "1"},
  };
  for (const Base& base : bases) {
    for (size_t cut = 0; cut < base.files.size(); ++cut) {
      const size_t size = std::filesystem::file_size(base.files[cut]);
      // Nothing, a single byte, cuts inside the data, and all but the last byte. size - 1 requires
      // that no fixture file is empty.
      for (size_t length : {size_t{0}, size_t{1}, size / 3, size / 2, size - 1}) {
        TempDir dir;
        const std::string copy = dir.file("base");
        damaged_copy(base.files, cut, length, copy);
        const bool board = base.format == "hudson";
        // An empty name means that the copied directory itself is the area, as for *.MSG, giving
        // "msg:COPY". Squish and JAM give "squish:COPY/echo" and "jam:COPY/echo", Hudson just
        // "hudson:1".
        const std::string area =
            base.format + ":" +
            (board ? base.name : copy + (base.name.empty() ? "" : "/" + base.name));
        for (std::vector<std::string> words :
             {std::vector<std::string>{"list", area, "--kind", "echomail"},
              std::vector<std::string>{"show", area, "1", "--kind", "echomail"},
              std::vector<std::string>{"show", area, "7", "--kind", "echomail"}}) {
          if (board) words.insert(words.end(), {"--hudson", copy});
          Result run = ketmsg(dir, words);
          // Both codes are right, since a cut may miss the part a command reads. What must not
          // come back is 124 from timeout for a hang, or 2, which would mean that the command line
          // was wrong and the base never read.
          EXPECT_TRUE(run.code == 0 || run.code == 1)
              << base.files[cut] << " cut to " << length << ": " << words[0] << " exited "
              << run.code << "\n"
              << run.err;
        }
      }
    }
  }
}

// The subjects of the messages listed (the fifth column).
std::vector<std::string> listed_subjects(const std::string& out) {
  std::vector<std::string> subjects;
  for (size_t at = 0; at < out.size(); at = out.find('\n', at) + 1) {
    size_t start = at;
    // Each round steps past one tab, so after four of them start is at the subject: in
    // "2\t2\tMe\tYou\tHello\tpvt" it lands on "Hello".
    for (int column = 0; column < 4; ++column) start = out.find('\t', start) + 1;
    subjects.push_back(out.substr(start, out.find('\t', start) - start));
  }
  return subjects;
}

// search lists what message_matches accepts, on each format.
TEST(KetmsgSearch, ListsTheMatchingMessagesOfEveryFormat) {
  // Matching ignores case unless --case is given: "catalog" finds "Catalog" too. With --word,
  // "cat" no longer matches inside "catalog". Several conditions must all hold, so of Ann's two
  // messages only "Plans" remains. Text between slashes is a regular expression, and four digits
  // occur only in "2026".
  const struct {
    const char* name;
    std::vector<std::string> words;
    std::vector<std::string> expected;
  } searches[] = {
      {"body word", {"--body", "catalog"}, {"Hello", "Cats"}},
      {"whole word", {"--body", "cat", "--word"}, {"Cats"}},
      {"case", {"--body", "Catalog", "--case"}, {"Cats"}},
      {"not in the body", {"--not", "catalog"}, {"Plans"}},
      {"from and subject", {"--from", "ann", "--subject", "plans"}, {"Plans"}},
      {"regular expression", {"--body", "/[0-9]{4}/"}, {"Hello"}},
      {"kludges", {"--kludges", "msgid"}, {"Hello", "Cats", "Plans"}},
      {"nothing", {"--body", "zebra"}, {}},
  };
  for (const char* format : {"msg", "squish", "jam"}) {
    TempDir dir;
    const std::string area = std::string(format) + ":" + dir.file("area");
    // Sender, subject and body of each message. The subjects differ, so they serve as the names of
    // the messages in the expected results.
    const std::vector<std::vector<std::string>> posts = {{"Bob", "Hello", "the catalog of 2026\r"},
                                                         {"Ann", "Cats", "a cat in the Catalog\r"},
                                                         {"Ann", "Plans", "nothing here\r"}};
    for (const auto& post : posts)
      ASSERT_EQ(ketmsg(dir,
                       {"post", area, "--kind", "echomail", "--orig", "2:5020/1", "--from", post[0],
                        "--to", "All", "--subject", post[1]},
                       post[2])
                    .code,
                0);
    for (const auto& search : searches) {
      SCOPED_TRACE(std::string(format) + ": " + search.name);
      std::vector<std::string> words = {"search", area};
      words.insert(words.end(), search.words.begin(), search.words.end());
      const Result run = ketmsg(dir, words);
      // Finding nothing is not an error: the "zebra" search also ends with 0, with an empty list.
      EXPECT_EQ(run.code, 0) << run.err;
      EXPECT_EQ(listed_subjects(run.out), search.expected) << run.out;
    }
  }
}

// A configuration directory holding ketlo.cfg with the lines and one area.
std::string config_dir(const TempDir& dir, const std::string& name, const std::string& lines) {
  std::filesystem::create_directories(dir.file(name));
  dir.write(name + "/ketlo.cfg", lines + "NETAREA \"Netmail\" NETMAIL " + dir.file("net") + "\n");
  return dir.file(name);
}

// --new-only reads the JAM record of the user: the name --user gives, else the first NAME of
// the configuration (-c DIR, or where ket386 looks for it). Without a name it refuses, instead
// of reading nobody's record and listing every match.
TEST(KetmsgSearch, NewOnlyReadsTheUsersJamRecord) {
  TempDir dir;
  const std::string area = "jam:" + dir.file("base");
  for (const char* subject : {"one", "two", "three"})
    ASSERT_EQ(
        ketmsg(dir, {"post", area, "--from", "A", "--to", "B", "--subject", subject}, "text\n")
            .code,
        0);
  // Joe has read up to message 2, Ann up to message 1.
  std::string records;
  for (const auto& [name, last] : {std::pair{"Joe User", 2u}, std::pair{"Ann Other", 1u}}) {
    const uint32_t crc = jam_crc(name);
    for (uint32_t field : {crc, crc, last, last})
      for (int shift = 0; shift < 32; shift += 8) records += static_cast<char>(field >> shift);
  }
  dir.write("base.jlr", records);
  const std::string joe = config_dir(dir, "joe", "NAME \"Joe User\"\n");
  const std::string nameless = config_dir(dir, "nameless", "");
  const struct {
    std::vector<std::string> options;
    int code;
    std::vector<std::string> listed;
  } cases[] = {
      {{"-c", joe}, 0, {"three"}},
      {{"--user", "Ann Other"}, 0, {"two", "three"}},
      {{"-c" + joe, "--user", "Ann Other"}, 0, {"two", "three"}},
      {{}, 2, {}},
      {{"-c", nameless}, 2, {}},
      {{"-c", dir.file("nowhere")}, 2, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    std::vector<std::string> words = {"search", area, "--body", "text", "--new-only"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    const Result run = ketmsg(dir, words);
    EXPECT_EQ(run.code, c.code) << run.err;
    EXPECT_EQ(listed_subjects(run.out), c.listed) << run.out;
    EXPECT_EQ(run.err.empty(), c.code == 0) << run.err;
  }
  // The configuration where ket386 looks for it.
  std::filesystem::create_directories(dir.file(".config/ketlo"));
  copy_writable(joe + "/ketlo.cfg", dir.file(".config/ketlo/ketlo.cfg"));
  EXPECT_EQ(listed_subjects(ketmsg(dir, {"search", area, "--body", "text", "--new-only"}).out),
            std::vector<std::string>{"three"});
}

// An address without a zone is in the zone of --zone, else of the configuration's first
// address, else in zone 2.
TEST(KetmsgPost, AnAddressWithoutAZoneTakesTheConfigurationsZone) {
  TempDir dir;
  const std::string zone3 = config_dir(dir, "zone3", "ADDRESS 3:633/1\n");
  const std::string area = "msg:" + dir.file("net");
  const struct {
    std::vector<std::string> options;
    const char* from;
  } cases[] = {
      {{}, "From: A, 2:633/2\n"},
      {{"-c", zone3}, "From: A, 3:633/2\n"},
      {{"-c", zone3, "--zone", "4"}, "From: A, 4:633/2\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    std::vector<std::string> words = {"post",  area,     "--kind", "netmail", "--orig",
                                      "633/2", "--from", "A",      "--to",    "B"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    const Result posted = ketmsg(dir, words, "text\n");
    ASSERT_EQ(posted.code, 0) << posted.err;
    const Result shown = ketmsg(
        dir, {"show", area, posted.out.substr(0, posted.out.size() - 1), "--kind", "netmail"});
    EXPECT_EQ(shown.out.rfind(c.from, 0), 0u) << shown.out;
  }
}

TEST(KetmsgSearch, RefusesSearchesItCannotRun) {
  TempDir dir;
  // No condition at all, a search text of 21 characters, and a regular expression with an unclosed
  // parenthesis. Each is treated as a bad command line, hence 2 and not 1.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"search", "msg:" + dir.path()},
        {"search", "msg:" + dir.path(), "--body", std::string(21, 'x')},
        {"search", "msg:" + dir.path(), "--body", "/a(/"}}) {
    const Result run = ketmsg(dir, words);
    EXPECT_EQ(run.code, 2) << words.back();
    EXPECT_NE(run.err, "");
  }
}

}  // namespace
}  // namespace ketlo::testing
