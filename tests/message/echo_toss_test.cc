// What the tosser is told after the user wrote: the echo-toss log (each tag once), the JAM
// lists with the exact message, the netmail semaphore and the area's written flag.
#include "message/echo_toss.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/program_state.h"
#include "config/config.h"
#include "layer_util.h"
#include "report_capture.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

// Calls note_written_area and log_echo_tag on hand-built area records and reads back the files
// they leave in a temporary directory. The record's kind and format decide where a note goes: the
// echo-toss log, a JAM list, the semaphore or no file. The configuration is global, so SetUp
// resets it before it sets the log path, and a test changes single settings from there. Reports
// are captured, which lets a test check both an expected error and silence.
class EchoTossTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_program_state();
    config().echotoss_log = dir.file("echotoss.log");
    open_layer_with_locks(dir.path(), dir.path());
    capture_reports();
  }
  void TearDown() override {
    set_report_handler(nullptr);
    reset_program_state();
  }
  AreaRecord area(uint16_t kind, uint16_t format, const std::string& tag) {
    AreaRecord a;
    a.kind = kind;
    a.base_type = format | kind_base_bit(kind);
    a.tag = tag;
    // The tag doubles as the file name, so the JAM test can foretell the path its lists must hold:
    // tag JAMECHO gives the file JAMECHO in the test's directory.
    a.path = dir.file(tag);
    return a;
  }
  TempDir dir;
};

TEST_F(EchoTossTest, EachTagOnceWhateverItsCase) {
  AreaRecord echo = area(kKindEchomail, kAreaSquish, "FIDO.TEST");
  // Three notes and a lower-case repeat still make one line, in the spelling written first, and
  // written ends at 1 because it is a flag and not a count.
  for (int i = 0; i < 3; ++i) note_written_area(echo, nullptr);
  log_echo_tag("fido.test");
  AreaRecord news = area(kKindNews, kAreaMsg, "alt.test");
  note_written_area(news, nullptr);
  EXPECT_EQ(read_file(config().echotoss_log), "FIDO.TEST\nalt.test\n");
  EXPECT_EQ(echo.written, 1);
  EXPECT_TRUE(captured_reports().empty());
}

TEST_F(EchoTossTest, ALastLineWithoutLineEndDoesNotSwallowTheTag) {
  dir.write("echotoss.log", "OTHER.ECHO");
  log_echo_tag("MINE");
  EXPECT_EQ(read_file(config().echotoss_log), "OTHER.ECHO\nMINE\n");
}

TEST_F(EchoTossTest, LocalNetmailAndHudsonAreasStayOutOfTheLog) {
  AreaRecord local = area(kKindLocal, kAreaSquish, "LOCAL");
  AreaRecord net = area(kKindNetmail, kAreaMsg, "NETMAIL");
  // Hudson is kept out by its format alone: the kind is echomail, which gets a Squish area logged.
  AreaRecord hudson = area(kKindEchomail, kAreaHudson, "HUDSON.ECHO");
  note_written_area(local, nullptr);
  note_written_area(net, nullptr);
  note_written_area(hudson, nullptr);
  EXPECT_EQ(read_file(config().echotoss_log), "");
  EXPECT_EQ(local.written + net.written + hudson.written, 3);
}

TEST_F(EchoTossTest, NoLogConfiguredWritesNothing) {
  config().echotoss_log.clear();
  AreaRecord echo = area(kKindEchomail, kAreaSquish, "E");
  note_written_area(echo, nullptr);
  EXPECT_EQ(echo.written, 1);
  EXPECT_TRUE(captured_reports().empty());
}

TEST_F(EchoTossTest, UnopenableLogIsReported) {
  config().echotoss_log = dir.file("no/such/dir/log");
  log_echo_tag("E");
  ASSERT_EQ(captured_reports().size(), 1u);
  EXPECT_EQ(captured_reports()[0], "Error opening " + config().echotoss_log + "!");
}

TEST_F(EchoTossTest, NetmailTouchesTheSemaphore) {
  config().netmail_semaphore = dir.file("netmail.sem");
  AreaRecord net = area(kKindNetmail, kAreaSquish, "NET");
  note_written_area(net, nullptr);
  struct stat st {};
  ASSERT_EQ(::stat(config().netmail_semaphore.c_str(), &st), 0);
  AreaRecord echo = area(kKindEchomail, kAreaSquish, "E");
  ::unlink(config().netmail_semaphore.c_str());
  // The semaphore was removed just before, so a stat that succeeds now would mean this echomail
  // note made it again.
  note_written_area(echo, nullptr);
  EXPECT_NE(::stat(config().netmail_semaphore.c_str(), &st), 0) << "only netmail touches it";
}

TEST_F(EchoTossTest, JamAreasGoToTheJamListsWithTheStoredMessage) {
  config().jam_list_dir = dir.path();
  AreaRecord echo = area(kKindEchomail, kAreaJam, "JAMECHO");
  AreaRecord net = area(kKindNetmail, kAreaJam, "JAMNET");
  for (AreaRecord* a : {&echo, &net}) {
    MsgArea* base = area_open(a->path, kAreaOpenOrCreate, a->base_type);
    ASSERT_NE(base, nullptr);
    MsgHeader h;
    h.from = "Me";
    for (int i = 0; i < 2; ++i) {
      ASSERT_NE(store(base, h, "text\r"), 0u);
      // Noting follows each store at once, so each of the two messages gets its own list line,
      // with the numbers 1 and 2.
      note_written_area(*a, base);
    }
    area_close(base);
  }
  const std::string echo_path = dir.file("JAMECHO");
  const std::string net_path = dir.file("JAMNET");
  // A fresh JAM base numbers its messages from 1.
  EXPECT_EQ(read_file(dir.file("echomail.jam")), echo_path + " 1\n" + echo_path + " 2\n");
  EXPECT_EQ(read_file(dir.file("netmail.jam")), net_path + " 1\n" + net_path + " 2\n");
  EXPECT_EQ(read_file(config().echotoss_log), "") << "JAM lists replace the log";

  // An empty list directory sends JAM echomail back to the log, even for an area whose flag is
  // already set.
  config().jam_list_dir.clear();
  MsgArea* base = area_open(echo.path, kAreaOpenOrCreate, echo.base_type);
  note_written_area(echo, base);
  area_close(base);
  EXPECT_EQ(read_file(config().echotoss_log), "JAMECHO\n");
}

TEST_F(EchoTossTest, UnopenableJamListIsReportedWithErrno) {
  // The directory is never created, so opening the list fails with ENOENT, which is 2. The area
  // itself opens, since its base lies one level higher.
  config().jam_list_dir = dir.file("none");
  AreaRecord echo = area(kKindEchomail, kAreaJam, "J");
  MsgArea* base = area_open(echo.path, kAreaOpenOrCreate, echo.base_type);
  ASSERT_NE(base, nullptr);
  note_written_area(echo, base);
  area_close(base);
  ASSERT_EQ(captured_reports().size(), 1u);
  EXPECT_EQ(captured_reports()[0],
            "Error opening " + dir.file("none/echomail.jam") + " (errno: 2)!");
}

}  // namespace
}  // namespace ketlo::testing
