// The kill-point run: each operation that changes a base (post and delete through ketmsg, a
// mass delete and a move through the message list's code) is killed before its Nth call of
// each file-changing system call in turn, for every N until it runs through, on a small base
// of every format. After each kill: the area opens, ketmsg lists it without an error, every
// message the operation does not take is there byte for byte, each message it takes or makes
// is whole or absent (never twice), and the area takes a new post that leaves all of it there.
// For JAM and *.MSG a real tosser, crashmail, reads the killed bases too and must see the same
// messages. The counts of kill points and the time of each run go to the test's output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "crashmail_util.h"
#include "ftn_packet_util.h"
#include "killpoint_formats.h"
#include "layer_util.h"
#include "msgbase/dates.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

namespace fs = std::filesystem;

// Every call that can change a file or a directory entry.
const char* const kSyscalls[] = {"openat",    "write", "pwrite64", "ftruncate", "rename",
                                 "renameat2", "link",  "unlink",   "mkdir"};
constexpr int kMaxPoints = 400;  // per call: far more than any operation here makes

const std::string kKetmsg = KETLO_BINARY_DIR "/ketmsg";
const std::string kDriver = KETLO_BINARY_DIR "/tests/killpoint_driver";

enum class Op { post, remove, remove_many, move };
struct OpInfo {
  Op op;
  const char* name;
};
const OpInfo kOps[] = {{Op::post, "post"},
                       {Op::remove, "delete"},
                       {Op::remove_many, "delete-many"},
                       {Op::move, "move"}};

std::string subject_of(uint32_t i) {
  return "Message " + std::to_string(i);
}

MsgHeader header_for(const std::string& subject) {
  MsgHeader h;
  h.from = "Kill Point";
  h.to = "All";
  h.subject = subject;
  h.orig = {2, 280, 5, 0};
  h.dest = {2, 280, 1, 0};
  h.attr = kAttrLocal;
  TimeFields when{.second = 0, .minute = 30, .hour = 12, .day = 3, .month = 4, .years = 124};
  h.date_written = time_from_fields(when);
  return h;
}

// A message as the comparisons see it: everything it holds but the arrival time and the
// identifiers, which a store gives anew. The date written comes first, on a line of its own.
std::string as_compared(const StoredMessage& m) {
  const MsgHeader& h = m.header;
  return std::to_string(h.date_written) + '\n' + h.from + '\n' + h.to + '\n' + h.subject + '\n' +
         std::to_string(h.attr) + '\n' + m.control + '\n' + m.text;
}

// A post takes the time it runs as the date written and for the serial number of its MSGID:
// two runs differ in both.
std::string without_date(const std::string& compared) {
  std::string out = compared.substr(compared.find('\n'));
  const size_t msgid = out.find("\x01MSGID: ");
  if (msgid != std::string::npos) out.erase(msgid, out.find('\n', msgid) - msgid);
  return out;
}

// The messages of an area by subject, each kept as many times as it is there; `unreadable`
// counts the numbers that did not read although the area counts them, `miscounted` tells
// that the area's count and the messages read differ.
struct Contents {
  std::multimap<std::string, std::string> messages;
  uint32_t unreadable = 0;
  bool miscounted = false;
};

class KillPoints : public ::testing::TestWithParam<std::tuple<KillFormat, OpInfo>> {
 protected:
  void SetUp() override {
    if (access(kStrace.c_str(), X_OK) != 0) GTEST_SKIP() << "strace is not installed";
    const fs::path base = fs::path(dir_.path());
    seed_ = (base / "seed").string();
    work_ = (base / "work").string();
    clean_ = (base / "clean").string();
    fs::create_directories(seed_);
    make_seed();
  }

  const KillFormat& format() const { return std::get<0>(GetParam()); }
  Op op() const { return std::get<1>(GetParam()).op; }

  std::string area_arg(const std::string& dir, int which) const {
    return std::string(format().name) + ":" + area_record_of(format(), dir, which).path;
  }

  std::vector<std::string> command(const std::string& dir) const {
    std::vector<std::string> hudson;
    if (format().format == kAreaHudson) hudson = {"--hudson", dir};
    std::vector<std::string> args;
    switch (op()) {
      case Op::post:
        args = {kKetmsg};
        args.insert(args.end(), hudson.begin(), hudson.end());
        args.insert(args.end(), {"post", area_arg(dir, kSourceArea), "--from", "Kill Point", "--to",
                                 "All", "--subject", "New"});
        break;
      case Op::remove:
        args = {kKetmsg};
        args.insert(args.end(), hudson.begin(), hudson.end());
        args.insert(args.end(), {"delete", area_arg(dir, kSourceArea), "3"});
        break;
      case Op::remove_many:
        args = {kDriver, format().name, dir, "delete-many"};
        break;
      case Op::move:
        args = {kDriver, format().name, dir, "move"};
        break;
    }
    return args;
  }

  // Runs argv with the post's text on standard input and no output; the wait status.
  int run(const std::vector<std::string>& argv) const {
    const std::string input = dir_.write("input", "A new message.\nIts second line.\n");
    const pid_t child = start_quietly(argv, input);
    int status = 0;
    waitpid(child, &status, 0);
    return status;
  }

  void open_layer(const std::string& dir) const { open_layer_with_locks(dir, dir); }

  // The messages from number `first` on (from 2, the counts compare nothing).
  Contents contents(const std::string& dir, int which, uint32_t first = 1) const {
    Contents out;
    open_layer(dir);
    const AreaRecord record = area_record_of(format(), dir, which);
    MsgArea* area = area_open(record.path, kAreaOpenExisting, record.base_type);
    if (!area) return out;
    uint32_t read = 0;
    for (uint32_t n = first; n <= area->high_msg; ++n) {
      if (std::optional<StoredMessage> m = load(area, n)) {
        out.messages.emplace(m->header.subject, as_compared(*m));
        ++read;
      }
    }
    out.unreadable = area->num_msg > read ? area->num_msg - read : 0;
    out.miscounted = area->num_msg != read;
    area_close(area);
    return out;
  }

  void make_seed() {
    open_layer(seed_);
    for (int which : {kSourceArea, kTargetArea}) {
      const AreaRecord record = area_record_of(format(), seed_, which);
      MsgArea* area = area_open(record.path, kAreaOpenOrCreate, record.base_type);
      ASSERT_NE(area, nullptr) << msgbase_error_text(msgbase_error());
      for (uint32_t i = 1; which == kSourceArea && i <= kKillMessages; ++i)
        ASSERT_NE(store(area, header_for(subject_of(i)), "Text of " + subject_of(i) + "\r"), 0u);
      ASSERT_EQ(area_close(area), 0);
    }
  }

  static void copy_dir(const std::string& from, const std::string& to) {
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
  }

  // The area's messages and the target's together, by subject.
  static Contents both(const Contents& source, const Contents& target) {
    Contents all = source;
    all.messages.insert(target.messages.begin(), target.messages.end());
    all.unreadable += target.unreadable;
    return all;
  }
  Contents both(const std::string& dir) const {
    return both(contents(dir, kSourceArea), contents(dir, kTargetArea));
  }

  // The checks after one kill; the first failure as a text, else empty.
  std::string check_after_kill(const Contents& before, const Contents& done) const {
    const Contents source = contents(work_, kSourceArea);
    const Contents target = contents(work_, kTargetArea);
    // A JAM area takes its count from the base header as it opens (counting from the index
    // would read every header): a kill before that header is written leaves it wrong until the
    // next write, which the new post below checks.
    if (format().format != kAreaJam && source.unreadable + target.unreadable > 0)
      return "messages counted that do not read";
    const std::vector<std::string> list_args = [&] {
      std::vector<std::string> a = {kKetmsg};
      if (format().format == kAreaHudson) a.insert(a.end(), {"--hudson", work_});
      a.insert(a.end(), {"list", area_arg(work_, kSourceArea)});
      return a;
    }();
    const int listed = run(list_args);
    if (!WIFEXITED(listed) || WEXITSTATUS(listed) != 0) return "ketmsg list fails";
    for (const Contents* area : {&source, &target}) {
      for (const auto& [subject, bytes] : area->messages) {
        if (area->messages.count(subject) > 1) return subject + " is there twice";
        auto was = before.messages.find(subject);
        auto now = done.messages.find(subject);
        const bool as_before = was != before.messages.end() && was->second == bytes;
        const bool as_after =
            now != done.messages.end() &&
            (now->second == bytes ||
             (was == before.messages.end() && without_date(now->second) == without_date(bytes)));
        if (!as_before && !as_after) return subject + " is not as before nor as after";
      }
    }
    // What the operation leaves where it was must be there; what it moves, in one of the two.
    for (const auto& [subject, bytes] : before.messages) {
      const bool kept = done.messages.count(subject) > 0;
      const bool found = source.messages.count(subject) + target.messages.count(subject) > 0;
      if (kept && !found) return subject + " is lost";
    }
    return check_new_post(source);
  }

  // The area takes a new message, and keeps what it had.
  std::string check_new_post(const Contents& source) const {
    open_layer(work_);
    const AreaRecord record = area_record_of(format(), work_, kSourceArea);
    MsgArea* area = area_open(record.path, kAreaOpenExisting, record.base_type);
    if (!area) return "the area does not open for a new post";
    const uint32_t stored = store(area, header_for("After"), "Posted after the kill.\r");
    area_close(area);
    if (stored == 0) return "a new post is refused";
    Contents after = contents(work_, kSourceArea);
    if (after.unreadable > 0 || after.messages.count("After") != 1)
      return "the new post does not read";
    if (after.miscounted) return "the count is wrong after a new post";
    after.messages.erase("After");
    if (after.messages != source.messages) return "a new post changes the other messages";
    return "";
  }

  // Kills the operation before the Nth call of each file-changing call in turn, for every N
  // until it runs through, and runs check after each kill on the killed base in work_; each
  // failing check is a failure of the test. The count of points and the time go to the output.
  void kill_at_every_point(const char* what, const std::function<std::string()>& check) const {
    const auto start = std::chrono::steady_clock::now();
    int points = 0;
    std::vector<std::string> failures;
    for (const char* call : kSyscalls) {
      for (int n = 1; n <= kMaxPoints; ++n) {
        copy_dir(seed_, work_);
        std::vector<std::string> argv = {
            kStrace,
            "-f",
            "-qq",
            "-o",
            "/dev/null",
            "-e",
            std::string("trace=") + call,
            "-e",
            std::string("inject=") + call + ":signal=KILL:when=" + std::to_string(n)};
        const std::vector<std::string> op = command(work_);
        argv.insert(argv.end(), op.begin(), op.end());
        const int status = run(argv);
        const bool killed =
            WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 137);
        if (!killed) {
          EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << call << " #" << n;
          break;
        }
        ++points;
        const std::string failure = check();
        if (!failure.empty())
          failures.push_back(std::string(call) + " #" + std::to_string(n) + ": " + failure);
      }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("kill points %s %s %s: %d, failures %zu, %.1f s\n", format().name,
                std::get<1>(GetParam()).name, what, points, failures.size(), seconds);
    for (const std::string& f : failures) ADD_FAILURE() << f;
  }

  // crashmail scans the killed area, one of its echo areas, for local mail to send: it must
  // export one message for each the layer reads there (every message of the run is local and
  // unsent), none more, none less. In a *.MSG echo area a tosser never sends 1.msg, the place
  // of the high-water mark; in this local area it is the first message, read by Ketlo only.
  std::string check_with_crashmail() const {
    const uint32_t first = format().format == kAreaMsg ? 2 : 1;
    std::multiset<std::string> read;
    for (const auto& [subject, bytes] : contents(work_, kSourceArea, first).messages)
      read.insert(subject);
    const std::string site = (fs::path(dir_.path()) / "crashmail").string();
    fs::remove_all(site);
    fs::create_directories(site);
    CrashmailSite crashmail(site, {{"KILL.AREA", format().format == kAreaJam ? "JAM" : "MSG",
                                    area_record_of(format(), work_, kSourceArea).path}});
    crashmail.run("SCAN");
    std::multiset<std::string> exported;
    for (const std::string& bytes : crashmail.exported_packets()) {
      const std::optional<Packet> packet = packet_parse(bytes);
      if (!packet) return "crashmail writes an unreadable packet";
      for (const PacketMessage& m : packet->messages) exported.insert(m.subject);
    }
    if (exported == read) return "";
    return "crashmail exports [" + joined(exported) + "], Ketlo reads [" + joined(read) + "]";
  }

  static std::string joined(const std::multiset<std::string>& subjects) {
    std::string out;
    for (const std::string& s : subjects) out += (out.empty() ? "" : ", ") + s;
    return out;
  }

  TempDir dir_;
  std::string seed_, work_, clean_;
};

TEST_P(KillPoints, EveryKillLeavesABaseThatOpensWithNothingLost) {
  const Contents before = both(seed_);
  ASSERT_EQ(before.messages.size(), kKillMessages);
  copy_dir(seed_, clean_);
  const int clean_status = run(command(clean_));
  ASSERT_TRUE(WIFEXITED(clean_status) && WEXITSTATUS(clean_status) == 0) << "the run unkilled";
  const Contents done = both(clean_);
  ASSERT_NE(contents(clean_, kSourceArea).messages, contents(seed_, kSourceArea).messages)
      << "the operation changes nothing";
  kill_at_every_point("checked", [&] { return check_after_kill(before, done); });
}

std::string case_name(const ::testing::TestParamInfo<std::tuple<KillFormat, OpInfo>>& info) {
  std::string name = std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(AllFormats, KillPoints,
                         ::testing::Combine(::testing::ValuesIn(kKillFormats),
                                            ::testing::ValuesIn(kOps)),
                         case_name);

// A real tosser reads each killed base as the layer does: crashmail's scan for local mail to
// send exports exactly the messages Ketlo reads there. crashmail runs under an emulator (a
// scan takes a good part of a second), so this takes the two formats it reads and the two
// operations every other one is built from, at every kill point.
using KillPointsSeenByCrashmail = KillPoints;

TEST_P(KillPointsSeenByCrashmail, ItsScanExportsTheMessagesKetloReads) {
  if (crashmail_root().empty()) GTEST_SKIP() << crashmail_missing();
  kill_at_every_point("seen by crashmail", [&] { return check_with_crashmail(); });
}

const KillFormat kCrashmailFormats[] = {kKillFormats[1], kKillFormats[2]};  // JAM and *.MSG
const OpInfo kCrashmailOps[] = {kOps[0], kOps[1]};                          // post and delete

INSTANTIATE_TEST_SUITE_P(CrashmailFormats, KillPointsSeenByCrashmail,
                         ::testing::Combine(::testing::ValuesIn(kCrashmailFormats),
                                            ::testing::ValuesIn(kCrashmailOps)),
                         case_name);

}  // namespace
}  // namespace ketlo::testing
