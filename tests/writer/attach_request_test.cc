// The header screen's file lists driven by keys: requests typed with their passwords, files
// attached by name (copied into the attach directory in local areas), the refusals; copying a
// file; and the reader's file-request command from a message to the stored request.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/config.h"
#include "editor_util.h"
#include "layer_util.h"
#include "platform/key_codes.h"
#include "report_capture.h"
#include "temp_dir.h"
#include "ui/area_picker.h"
#include "ui/ui_settings.h"
#include "writer/attach_list.h"
#include "writer/compose_steps.h"
#include "writer/copy_file.h"
#include "writer/file_request.h"
#include "writer/identity.h"
#include "writer/request_list.h"

namespace ketlo::testing {
namespace {

// Most of the tests need an area where both lists are allowed, and netmail is that; Squish still
// refuses to hold both lists at once.
constexpr uint16_t kSquishNetmail = kAreaSquish | kAreaNetmail;

// Keys are queued before a screen is run, and the results are read from the record, the drawn rows
// and the captured reports. The lists are edited in the record itself, so a second call in a test
// goes on from what the first one left.
class FileListScreens : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    capture_reports();
  }
  void TearDown() override {
    set_report_handler(nullptr);
    // The picker set by the request test refers to a local area of that test, so it must not
    // outlive it.
    set_area_picker(nullptr);
    ScreenTest::TearDown();
  }
  // Flattens a list for comparison: the name, then "!" and the password if there is one. "FOO.ZIP"
  // with "secret" becomes "FOO.ZIP!secret", and an entry without extra data stays the bare name.
  static std::vector<std::string> texts(const StringList& list) {
    std::vector<std::string> out;
    for (const StringItem& item : list)
      out.push_back(item.text + (item.extra ? "!" + *item.extra : ""));
    return out;
  }

  TempDir dir;
  MessageRecord record;
};

TEST_F(FileListScreens, RequestsAreTypedWithPasswordsAndRemoved) {
  // The dialog opens at once on an empty list; Ins adds the second; Del removes the first.
  add_steps(console(), {"FOO.ZIP", kKeyEnter, "secret", kKeyEnter, kKeyIns, "BAR.ARJ", kKeyEnter,
                        kKeyEnter, kKeyCtrlEnter});
  edit_request_list(record, kSquishNetmail);
  // BAR.ARJ got a bare Enter at the password, which is kept as no password at all; an empty one
  // would show here as "BAR.ARJ!".
  EXPECT_EQ(texts(record.header.request_list),
            (std::vector<std::string>{"FOO.ZIP!secret", "BAR.ARJ"}));
  // The attribute follows the list: set while there are requests, cleared below when the last one
  // goes.
  EXPECT_TRUE(record.header.attr & kAttrFileRequest);
  EXPECT_NE(row_text(11).find("FOO.ZIP      secret"), std::string::npos) << row_text(11);

  // The list holds two entries now, so it opens without the dialog, and two Dels from the top
  // empty it.
  add_steps(console(), {kKeyHome, kKeyDel, kKeyDel, kKeyEsc});
  edit_request_list(record, kSquishNetmail);
  EXPECT_TRUE(record.header.request_list.empty());
  EXPECT_FALSE(record.header.attr & kAttrFileRequest) << "no request left";
  EXPECT_NE(row_text(11).find("- none -"), std::string::npos) << row_text(11);
  EXPECT_TRUE(captured_reports().empty());
}

// F1 in either list shows the lists' help page; the list goes on after it.
TEST_F(FileListScreens, F1ShowsTheHelpOfTheLists) {
  ui_settings().config_dir = KETLO_BINARY_DIR;  // the help file the build compiled
  strlist_add(record.header.request_list, "FOO.ZIP");
  strlist_add(record.header.attach_list, "/tmp/x");
  // Both lists are filled at the same time, which only a JAM area accepts; in another format the
  // edit would end with a refusal before reading a key.
  const uint16_t jam_netmail = kAreaJam | kAreaNetmail;
  for (auto edit : {edit_request_list, edit_attach_list}) {
    // Frames from the first list would shift the indexes used below, so each round starts with
    // none.
    console().forget_frames();
    add_steps(console(), {kKeyF1, kKeyEnter, kKeyDel, kKeyEsc});
    edit(record, jam_netmail);
    ASSERT_GE(console().at_key().size(), 2u);
    // The frames are those on show when a key was read: the first at F1, the second at the Enter
    // that closes the help, the third at Del with the list back.
    EXPECT_TRUE(console().at_key()[1].contains("Attached and requested files"));
    EXPECT_FALSE(console().at_key()[2].contains("Attached and requested files"));
  }
  EXPECT_TRUE(record.header.request_list.empty() && record.header.attach_list.empty())
      << "Del after the help still works";
}

TEST_F(FileListScreens, ListsRefusedWhereTheyCannotBeSent) {
  // The first three rows fail on the kind of area. The last two are netmail but already hold the
  // other list, which only JAM can store beside this one.
  const struct {
    bool attach;
    uint16_t type;
    bool other_list;
    const char* refusal;
  } cases[] = {
      {false, kAreaSquish | kAreaEchomail, false, "Requests can only be entered in netmail areas!"},
      {true, kAreaJam | kAreaEchomail, false, "Attaches can only be entered in netmail areas!"},
      {true, kAreaMsg | kAreaNews, false, "Attaches can only be entered in netmail areas!"},
      {false, kSquishNetmail, true, "Simultaneous attach & request only in JAM areas!"},
      {true, kAreaHudson | kAreaNetmail, true, "Simultaneous attach & request only in JAM areas!"},
  };
  for (const auto& c : cases) {
    MessageRecord r;
    // The list filled is the opposite of the one about to be edited: an attach case starts with a
    // request, and a request case with an attach.
    if (c.other_list) strlist_add(c.attach ? r.header.request_list : r.header.attach_list, "X.ZIP");
    captured_reports().clear();
    if (c.attach)
      edit_attach_list(r, c.type);
    else
      edit_request_list(r, c.type);
    // No keys are queued in this loop, since a refusal comes before any dialog. Exactly one report
    // is expected for each case.
    EXPECT_EQ(captured_reports(), std::vector<std::string>{c.refusal}) << c.refusal;
  }
  // JAM takes both: the dialog opens; Esc on it leaves the empty list.
  MessageRecord jam;
  strlist_add(jam.header.attach_list, "X.ZIP");
  add_steps(console(), {kKeyEsc});
  edit_request_list(jam, kAreaJam | kAreaNetmail);
  EXPECT_TRUE(jam.header.request_list.empty());
  // The Esc was used up, which shows that the dialog did open and the list was not refused
  // silently.
  EXPECT_EQ(console().keys_left(), 0u);
}

TEST_F(FileListScreens, LocalAttachesAreCopiedIntoTheAttachDirectory) {
  std::filesystem::create_directories(dir.file("attach"));
  // Only the local area uses this directory; the netmail case further down leaves the file where
  // it is.
  config().attach_copy_dir = dir.file("attach");
  // 2048 bytes is exactly the "2 kB" looked for in the attach pane at the end.
  const std::string source = dir.write("report.txt", std::string(2048, 'r'));
  const std::string missing = dir.file("nothere");
  // The dialog opens by itself on the empty list. The missing file is refused and adds nothing, so
  // Ins is needed to open the dialog again for the real one.
  add_steps(console(),
            {missing.c_str(), kKeyEnter, kKeyIns, source.c_str(), kKeyEnter, kKeyCtrlEnter});
  edit_attach_list(record, kAreaSquish | kAreaLocal);
  EXPECT_EQ(captured_reports(), std::vector<std::string>{"Cannot find file!"});
  // The entry names the copy, not the file that was typed, so the message does not depend on the
  // user's original.
  EXPECT_EQ(texts(record.header.attach_list),
            std::vector<std::string>{dir.file("attach/report.txt")});
  EXPECT_EQ(read_file(dir.file("attach/report.txt")), std::string(2048, 'r'));
  EXPECT_TRUE(record.header.attr & kAttrFileAttached);

  // In netmail the file itself is attached; the pane shows it with its size.
  MessageRecord net;
  add_steps(console(), {source.c_str(), kKeyEnter, kKeyCtrlEnter});
  edit_attach_list(net, kSquishNetmail);
  // The same typed name as before is now kept as the full source path, without a copy.
  EXPECT_EQ(texts(net.header.attach_list), std::vector<std::string>{source});
  show_attach_pane(net);
  EXPECT_NE(row_text(10).find("   2 kB"), std::string::npos) << row_text(10);
}

TEST_F(FileListScreens, CopyFileAsksBeforeOverwritingAndLeavesNoHalfCopy) {
  const std::string source = dir.write("a.txt", "new");
  const std::string target = dir.write("b.txt", "old");
  add_steps(console(), {"n"});
  // The target exists, so a question is asked; "n" counts as failure and the old content must
  // still be there.
  EXPECT_EQ(copy_file(source, target, false), -1);
  EXPECT_EQ(read_file(target), "old");
  add_steps(console(), {"y"});
  EXPECT_EQ(copy_file(source, target, false), 0);
  EXPECT_EQ(read_file(target), "new");
  EXPECT_EQ(read_file(source), "new");

  // The source is opened before the target is created, so a failure here leaves no empty c.txt
  // behind.
  EXPECT_EQ(copy_file(dir.file("missing"), dir.file("c.txt"), false), -1);
  // The declined overwrite above made no report; the only one comes from the missing source. Errno
  // 2 is "no such file or directory".
  ASSERT_EQ(captured_reports().size(), 1u);
  EXPECT_EQ(captured_reports()[0], "Can't open " + dir.file("missing") + " for reading. (Errno 2)");
  EXPECT_FALSE(std::filesystem::exists(dir.file("c.txt")));

  // With true as the last argument the source is deleted after the copy, which makes it a move.
  // The target is new, so no question is asked and no key is queued.
  EXPECT_EQ(copy_file(source, dir.file("moved.txt"), true), 0);
  EXPECT_FALSE(std::filesystem::exists(source));
  EXPECT_EQ(read_file(dir.file("moved.txt")), "new");
}

// Runs the whole command: names are gathered from the message, the user picks some, a netmail area
// is chosen, the header screen is passed, and the request is stored to the message's sender. The
// picker and the header screen are replaced by functions, so only the list of names needs keys.
TEST_F(FileListScreens, TheRequestCommandWritesTheChosenNamesToTheSender) {
  config().names.push_back({"Rita Roe"});
  own_addresses().list[0] = {2, 280, 1, 0};
  own_addresses().count = 1;
  reset_current_identity();
  open_layer_with_locks(dir.path());
  AreaRecord net;
  net.kind = kKindNetmail;
  net.tag = "NETMAIL";
  net.base_type = kSquishNetmail;
  net.path = dir.file("net");
  set_area_picker([&](AreaRecord*) { return &net; });
  int header_screens = 0;
  // Stands in for the header screen. It checks that the request attribute is already set on entry,
  // and returns 0 to let the message be stored unchanged.
  compose_steps().edit_header = [&](MsgArea*, MessageRecord& r, int netmail, int, int auto_aka,
                                    AreaRecord&) {
    ++header_screens;
    EXPECT_EQ(netmail, 1);
    EXPECT_EQ(auto_aka, 0);
    EXPECT_TRUE(r.header.attr & kAttrFileRequest);
    return 0;
  };
  AreaRecord echo;
  echo.kind = kKindEchomail;
  echo.tag = "ECHO";
  MessageRecord message;
  message.header.from = "Nobody Here";
  message.header.orig = {2, 280, 77, 0};
  message.header.subject = "New: FOO.ZIP";
  // Only NODELIST.Z12 is taken from this line: a name with a directory part such as "../up.zip" is
  // not offered. The control and tear lines that follow are not searched at all.
  message.lines.push_back({"Get NODELIST.Z12 and ../up.zip now.", kLineNormal});
  message.lines.push_back({"\x01PID: KLUDGE.ZIP", kLineControl});
  message.lines.push_back({"--- TEAR.ZIP", kLineTear});

  // Ctrl-PgDn keeps the names for the next message.
  add_steps(console(), {kKeyCtrlPgDn});
  EXPECT_EQ(request_files_from_text(message, echo, nullptr), -15);
  // The subject is searched first, then the body, which gives the order checked here.
  ASSERT_EQ(file_candidates().size(), 2u);
  EXPECT_EQ(file_candidates()[0].name, "FOO.ZIP");
  EXPECT_EQ(file_candidates()[1].name, "NODELIST.Z12");

  // The bar starts on FOO.ZIP; Down moves to NODELIST.Z12, Space marks it and Ctrl-Enter accepts.
  // FOO.ZIP stays unmarked and must not be requested.
  add_steps(console(), {kKeyDown, kKeySpace, kKeyCtrlEnter});
  EXPECT_EQ(request_files_from_text(message, echo, nullptr), -20);
  // Once the request is written the collected names are dropped, unlike after Ctrl-PgDn above.
  EXPECT_TRUE(file_candidates().empty());
  // One call in all: leaving the list with Ctrl-PgDn never reached the header screen.
  EXPECT_EQ(header_screens, 1);
  MsgArea* base = area_open(net.path, kAreaOpenOrCreate, net.base_type);
  ASSERT_NE(base, nullptr);
  ASSERT_EQ(base->num_msg, 1u);
  std::optional<StoredMessage> stored = load(base, 1);
  area_close(base);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->header.to, "SysOp") << "the sender is in no nodelist";
  EXPECT_EQ(stored->header.from, "Rita Roe");
  // The sender's address in the echomail message becomes the destination of the netmail.
  EXPECT_EQ(stored->header.dest, (NetAddress{2, 280, 77, 0}));
  EXPECT_EQ(stored->header.attr & (kAttrFileRequest | kAttrLocal), kAttrFileRequest | kAttrLocal);
  EXPECT_EQ(texts(stored->header.request_list), std::vector<std::string>{"NODELIST.Z12"});
  // The command marks the picked netmail area as written to, not the area the message was read in.
  EXPECT_EQ(net.written, 1);
}

}  // namespace
}  // namespace ketlo::testing
