// Printing through a fake printer command and writing to files, in every output mode.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "config/config.h"
#include "core/memory.h"
#include "core/report.h"
#include "layer_util.h"
#include "message/text_lines.h"
#include "output/print_or_write.h"
#include "output/printer.h"
#include "output/write_message_text.h"
#include "platform/key_codes.h"
#include "scoped_env.h"
#include "screen_test_util.h"
#include "temp_dir.h"
#include "ui/ui_hooks.h"

namespace ketlo::testing {
namespace {

namespace fs = std::filesystem;

// Each test gets a message with lines of different kinds, which the output modes keep or drop, and
// a bin directory of its own where fake_printer puts its commands. File tests go through write_to,
// which queues the keys the prompts will read.
class PrintWriteTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    install_screen_handlers();
    bin_ = dir_.file("bin");
    fs::create_directory(bin_);
    const char* path = std::getenv("PATH");
    // The test's directory comes first so that a fake lpr hides a real one. The old PATH stays
    // behind it because the fake printer's script needs cat, and other tests need tr.
    path_.emplace("PATH", bin_ + ":" + (path ? path : ""));
    record_.description = "Test echo";
    record_.tag = "TEST";
    record_.kind = kKindEchomail;
    record_.base_type = kAreaMsg | kAreaEchomail;
    MsgHeader& h = message_.header;
    h.from = "Jane Doe";
    h.to = "All";
    h.subject = "Greetings";
    h.orig = {1, 234, 5, 0};
    message_.lines = {{"\x01MSGID: 1:234/5 abcd", kLineControl},
                      {"Hello there.", kLineNormal},
                      {"> quoted", kLineQuote},
                      {"--- Tosser 1.0", kLineTear},
                      {" * Origin: Somewhere (1:234/5)", kLineOrigin},
                      {"SEEN-BY: 234/5", kLineControl}};
  }
  void TearDown() override {
    set_report_handler(nullptr);
    set_fatal_handler(nullptr);
    set_out_of_memory_screen({});
    ScreenTest::TearDown();
  }

  // A printer command in the test's PATH that keeps what it is given.
  void fake_printer(const std::string& name, int exit_code = 0) {
    // The script appends, so output of several printouts adds up in the same file; a test that
    // prints twice removes the file in between. The exit code lets a test play a printer that
    // takes the text and then fails.
    const std::string path =
        dir_.write("bin/" + name,
                   "#!/bin/sh\ncat >> " + printed() + "\nexit " + std::to_string(exit_code) + "\n");
    ::chmod(path.c_str(), 0755);
  }
  std::string printed() const { return dir_.file("printed"); }

  // Writes the message to `name` typed into the field (after clearing what it held).
  void write_to(const std::string& name, int mode, std::initializer_list<int> answers = {}) {
    // All keys must be queued before print_or_write runs, since it reads them while it works:
    // first those for the name field, then the answers to whatever questions or boxes follow.
    console().add_key(kKeyCtrlY);
    console().type(name);
    console().add_key(kKeyEnter);
    console().add_keys(answers);
    // The first flag chooses the printer over a file, the second the marked messages over the one
    // passed in.
    print_or_write(&message_, record_, nullptr, false, false, mode);
  }

  TempDir dir_;
  std::string bin_;
  std::optional<ScopedEnv> path_;  // the test's bin first
  AreaRecord record_;
  MessageRecord message_;
};

TEST_F(PrintWriteTest, ThePrintoutGoesToThePrinterCommandWithAFormFeed) {
  fake_printer("lpr");
  // No printer device is set here, so the text goes to lpr. The two control lines are left out,
  // and the form feed after the last line is added by printing; files do not get one.
  print_or_write(&message_, record_, nullptr, true, false, kOutputText);
  EXPECT_EQ(read_file(printed()),
            "Hello there.\n> quoted\n--- Tosser 1.0\n * Origin: Somewhere (1:234/5)\n\f");

  config().printer_device = "myprint -P office";
  fake_printer("myprint");
  fs::remove(printed());
  print_or_write(&message_, record_, nullptr, true, false, kOutputHeader);
  EXPECT_EQ(read_file(printed()).substr(0, 7), "Date : ");
}

// A program named without "|" runs as the printer, whether by its path or on PATH: it is
// never appended to. After "|" the rest of the line is a shell command.
TEST_F(PrintWriteTest, AnExecutableRunsAsThePrinterAndABarStartsAShellCommand) {
  fake_printer("myprint");
  const std::string program = bin_ + "/myprint";
  // A path could also name a device file that is written to directly, so the script's own text is
  // kept to compare after both printouts.
  const std::string before = read_file(program);
  config().printer_device = program + " -P office";
  EXPECT_EQ(printer_ready(nullptr), 1);
  print_or_write(&message_, record_, nullptr, true, false, kOutputTextPlain);
  EXPECT_EQ(read_file(printed()), "Hello there.\n> quoted\n\f");
  fs::remove(printed());
  config().printer_device = program;
  print_or_write(&message_, record_, nullptr, true, false, kOutputTextPlain);
  EXPECT_EQ(read_file(printed()), "Hello there.\n> quoted\n\f");
  EXPECT_EQ(read_file(program), before) << "the program itself is left alone";

  fs::remove(printed());
  // The capitals in the result show that tr ran, and the quotes, the redirection and the second
  // command after the semicolon show that a shell read the whole line.
  config().printer_device = "| tr a-z A-Z > '" + printed() + "'; exit 0";
  EXPECT_EQ(printer_ready(nullptr), 1);
  print_or_write(&message_, record_, nullptr, true, false, kOutputTextPlain);
  EXPECT_EQ(read_file(printed()), "HELLO THERE.\n> QUOTED\n\f");
  EXPECT_FALSE(console().showed("Printer not ready."));
}

// A printer command that ends without reading its input fails the printout with a box; it
// does not end the program (by SIGPIPE).
TEST_F(PrintWriteTest, ACommandThatStopsReadingFailsThePrintout) {
  message_.lines.clear();
  // 20000 lines of 61 bytes with their line feeds make 1,220,000 bytes, far more than a pipe
  // usually buffers. A short message could fit in the buffer and the write would succeed although
  // nobody reads it.
  for (int i = 0; i < 20000; ++i) message_.lines.push_back({std::string(60, 'x'), kLineNormal});
  config().printer_device = "|exit 0";
  console().add_key(kKeyEnter);
  print_or_write(&message_, record_, nullptr, true, false, kOutputTextPlain);
  EXPECT_TRUE(console().showed("Error flushing output file!"));
}

TEST_F(PrintWriteTest, AMissingOrFailingPrinterCommandIsNotReady) {
  config().printer_device = "no-such-printer-command";
  EXPECT_EQ(printer_ready(nullptr), 0);
  console().add_key(kKeyEnter);  // the box's key
  print_or_write(&message_, record_, nullptr, true, false, kOutputText);
  EXPECT_TRUE(console().showed("Printer not ready."));

  // Without this the box from the first half would still count as shown and satisfy the last
  // check.
  console().forget_frames();
  config().printer_device = "PRN";
  fake_printer("lpr", 1);
  // Ready only means that the command can be found. PRN leads to the fake lpr, whose exit code 1
  // comes to light when the printout runs and then brings up the same box.
  EXPECT_EQ(printer_ready(nullptr), 1);
  console().add_key(kKeyEnter);
  print_or_write(&message_, record_, nullptr, true, false, kOutputText);
  EXPECT_TRUE(console().showed("Printer not ready."));
}

TEST_F(PrintWriteTest, ADevicePathIsWrittenAsAFileAndNeverCreated) {
  // The file must exist beforehand, because a device path that is missing counts as a printer that
  // is not ready. It is not executable, so it is written to instead of run.
  const std::string device = dir_.write("lp0", "");
  config().printer_device = device;
  print_or_write(&message_, record_, nullptr, true, false, kOutputTextPlain);
  EXPECT_EQ(read_file(device), "Hello there.\n> quoted\n\f");

  config().printer_device = dir_.file("missing-device");
  console().add_key(kKeyEnter);
  print_or_write(&message_, record_, nullptr, true, false, kOutputText);
  EXPECT_TRUE(console().showed("Printer not ready."));
  EXPECT_FALSE(fs::exists(dir_.file("missing-device")));
}

TEST_F(PrintWriteTest, TheFourModesWriteTheirParts) {
  const std::string rule(80, '\xC4');
  const std::string header_start = "Date : ";
  // The name in 36 columns, the address at the end of the next 29.
  const std::string from_line =
      "From : Jane Doe                                                  1:234/5\n";
  const std::string to_line = "To   : All                                 \n";
  const std::string subject_line =
      "Subj : Greetings                                                             \n";
  const std::string body = "Hello there.\n> quoted\n";
  const std::string tear_origin = "--- Tosser 1.0\n * Origin: Somewhere (1:234/5)\n";

  write_to(dir_.file("whole"), kOutputWhole);
  const std::string whole = read_file(dir_.file("whole"));
  // Only the whole mode has the area line, between two blank lines; the D begins the date line of
  // the header.
  EXPECT_EQ(whole.substr(0, 20), "\nArea : Test echo\n\nD");
  EXPECT_NE(whole.find(from_line + to_line + subject_line + rule + "\n\n" + body + tear_origin),
            std::string::npos)
      << whole;
  EXPECT_EQ(whole.find("MSGID"), std::string::npos);  // control lines hidden

  // The flag stays set for the rest of the test, so the header, text and plain modes below are
  // checked with kludges switched on and still leave them out.
  config().option_flags |= opt_show_kludges;
  write_to(dir_.file("kludges"), kOutputWhole);
  const std::string kludges = read_file(dir_.file("kludges"));
  // The control byte 0x01 in front of MSGID is written as a visible @. SEEN-BY has no such byte
  // and appears unchanged, in its own place after the origin line.
  EXPECT_NE(kludges.find(rule + "\n\n@MSGID: 1:234/5 abcd\n" + body), std::string::npos);
  EXPECT_NE(kludges.find(tear_origin + "SEEN-BY: 234/5\n"), std::string::npos);

  // The other modes never show control lines.
  write_to(dir_.file("header"), kOutputHeader);
  const std::string header = read_file(dir_.file("header"));
  EXPECT_EQ(header.substr(0, 7), header_start);
  // The header ends with the rule of 80 characters, its line feed and a blank line, so the last 82
  // bytes are compared.
  EXPECT_EQ(header.substr(header.size() - rule.size() - 2), rule + "\n\n");

  write_to(dir_.file("text"), kOutputText);
  EXPECT_EQ(read_file(dir_.file("text")), body + tear_origin);
  write_to(dir_.file("plain"), kOutputTextPlain);
  EXPECT_EQ(read_file(dir_.file("plain")), body);
}

TEST_F(PrintWriteTest, NetmailAndNewsHeadersShowTheirOwnSecondLine) {
  record_.kind = kKindNetmail;
  message_.header.to = "Gate";
  message_.header.dest = {1, 1, 1, 0};
  message_.header.dest_address_text = "user@example.org";
  write_to(dir_.file("net"), kOutputHeader);
  // When the header carries a destination address as text, that is the recipient shown, and the
  // name and network address move into the brackets as the gateway.
  EXPECT_NE(read_file(dir_.file("net")).find("To   : user@example.org (via Gate, 1:1/1)\n"),
            std::string::npos);
  record_.kind = kKindNews;
  message_.organization = "The Org";
  write_to(dir_.file("news"), kOutputHeader);
  EXPECT_NE(read_file(dir_.file("news")).find("Org  : The Org                             \n"),
            std::string::npos);
}

// Enter and y both append, N overwrites and Esc leaves the file alone. The steps share one file,
// so each expected text builds on the one before.
TEST_F(PrintWriteTest, AnExistingFileIsAppendedToOrOverwrittenAsTheUserSays) {
  const std::string file = dir_.write("out", "old\n");
  write_to(file, kOutputTextPlain, {kKeyEnter});
  EXPECT_EQ(read_file(file), "old\nHello there.\n> quoted\n");
  write_to(file, kOutputTextPlain, {'y'});
  EXPECT_EQ(read_file(file), "old\nHello there.\n> quoted\nHello there.\n> quoted\n");
  // The x is skipped and the question stays open until N answers it; the earlier text is then gone
  // and the message stands there once.
  write_to(file, kOutputTextPlain, {'x', 'N'});  // other keys do not count
  EXPECT_EQ(read_file(file), "Hello there.\n> quoted\n");
  write_to(file, kOutputTextPlain, {kKeyEsc});
  EXPECT_EQ(read_file(file), "Hello there.\n> quoted\n");
  EXPECT_TRUE(console().showed("File already exists! Append?"));
}

TEST_F(PrintWriteTest, NewFilesFollowTheUmaskAndAPlantedLinkIsNeverWrittenThrough) {
  // The mask belongs to the whole process, so it is put back right after the write. Of the usual
  // 0666 for a new file, 027 leaves 0640: read and write for the owner, read for the group.
  const mode_t old_mask = ::umask(027);
  write_to(dir_.file("fresh"), kOutputText);
  ::umask(old_mask);
  EXPECT_EQ(fs::status(dir_.file("fresh")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  const std::string target = dir_.write("target", "precious\n");
  fs::create_symlink(target, dir_.file("planted"));
  // Choosing to append does not help with a symbolic link: opening it fails with a box and the
  // file it points to keeps its text.
  write_to(dir_.file("planted"), kOutputText, {kKeyEnter, kKeyEnter});
  EXPECT_TRUE(console().showed("Error opening output file!"));
  EXPECT_EQ(read_file(target), "precious\n");
}

TEST_F(PrintWriteTest, NamesFromMacrosStayInTheirDirectoryAndPrinterNamesPrint) {
  message_.header.subject = "../../escape";
  write_to(dir_.file("[subject].txt"), kOutputTextPlain);
  // The slashes that come from the subject turn into underscores, so ../../escape becomes
  // .._.._escape, while those typed as part of the directory still separate directories.
  EXPECT_EQ(read_file(dir_.file(".._.._escape.txt")), "Hello there.\n> quoted\n");

  fake_printer("lpr");
  // LPT1 typed as a file name means the printer, hence the form feed in the result and no file of
  // that name in the current directory.
  write_to("LPT1", kOutputTextPlain);
  EXPECT_EQ(read_file(printed()), "Hello there.\n> quoted\n\f");
  EXPECT_FALSE(fs::exists("LPT1"));
}

TEST_F(PrintWriteTest, MarkedMessagesAreWrittenInOrder) {
  MsgBaseInit init;
  msgbase_open(init, dir_.path(), 0, dir_.path());
  record_.path = dir_.file("area");
  MsgArea* area = area_open(record_.path, kAreaOpenOrCreate, record_.base_type);
  ASSERT_NE(area, nullptr);
  std::vector<uint32_t> uids;
  // Stored text ends its lines with a carriage return; the written file has line feeds instead.
  for (const char* text : {"First\r", "Second\r", "Third\r"}) {
    MsgHeader h;
    h.from = "Writer";
    h.subject = "S";
    const uint32_t number = testing::store(area, h, text);
    ASSERT_NE(number, 0u);
    // Marks hold UIDs, not message numbers, so each number is converted as soon as the message is
    // stored.
    uids.push_back(number_to_uid(area, number));
  }
  // With nothing marked, a box takes the place of the file name prompt, and Enter is all it needs.
  console().add_key(kKeyEnter);
  print_or_write(nullptr, record_, area, false, true, kOutputTextPlain);
  EXPECT_TRUE(console().showed("There are no tagged messages!"));

  record_.marks = std::make_unique<MarkList>();
  // The third message is marked before the first, yet the file has First before Third: the output
  // follows the order of the area, not that of marking.
  record_.marks->add(uids[2]);
  record_.marks->add(uids[0]);
  console().add_key(kKeyCtrlY);
  console().type(dir_.file("marked"));
  console().add_key(kKeyEnter);
  print_or_write(nullptr, record_, area, false, true, kOutputTextPlain);
  EXPECT_EQ(read_file(dir_.file("marked")), "First\nThird\n");

  // From the reader, with marks, the user is asked; No writes the current message only.
  console().add_key(kKeyCtrlY);
  console().type(dir_.file("current"));
  console().add_keys({kKeyEnter, 'n'});
  print_or_write(&message_, record_, area, false, false, kOutputTextPlain);
  EXPECT_EQ(read_file(dir_.file("current")), "Hello there.\n> quoted\n");
  area_close(area);
  msgbase_close();
}

}  // namespace
}  // namespace ketlo::testing
