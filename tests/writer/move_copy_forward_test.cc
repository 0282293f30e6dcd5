// The reader's move command on real areas of every pair of formats: a copy and a move of the
// message shown (attributes, note, links and tails, the original deleted and the semaphore
// touched), all marked messages at once, and forwards with their note, the defused lines of
// the old text and the user's origin, typed into the real internal editor.
#include "writer/move_copy_forward.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "config/config.h"
#include "core/area.h"
#include "editor_util.h"
#include "format_pairs_util.h"
#include "layer_util.h"
#include "message/header_texts.h"
#include "message/message_load.h"
#include "msgbase/control.h"
#include "platform/file.h"
#include "platform/key_codes.h"
#include "report_capture.h"
#include "temp_dir.h"
#include "ui/area_picker.h"
#include "writer/area_texts.h"
#include "writer/compose_steps.h"
#include "writer/identity.h"
#include "writer/install_writer.h"

namespace ketlo::testing {
namespace {

// The attached files as each format keeps them: in the subject or in a list of their own.
std::string named_files(const MsgHeader& h) {
  std::string names;
  for (const std::string& name : list_texts(h.attach_list)) names += name;
  return names.empty() ? h.subject : names;
}

// Keeps the messages of an area in order, read back as the layer stores them.
std::vector<StoredMessage> all_messages(MsgArea* area) {
  std::vector<StoredMessage> out;
  for (uint32_t n = 1; n <= area->high_msg; ++n)
    if (std::optional<StoredMessage> m = load(area, n)) out.push_back(std::move(*m));
  return out;
}

// Two areas of the formats `formats` names in a temporary directory, the user Rita Roe at
// 2:280/1, the real writer with a header screen that addresses Bob Friend.
class MoveCommandTest : public EditorTest {
 protected:
  explicit MoveCommandTest(Pair formats) : formats_(formats) {}
  void SetUp() override {
    EditorTest::SetUp();
    config().config_dir = dir_.path();
    config().names = {NameEntry{"Rita Roe"}};
    own_addresses().list[0] = {2, 280, 1, 0};
    own_addresses().count = 1;
    reset_current_identity();
    open_layer_with_locks(dir_.path(), dir_.path());
    install_writer();
    compose_steps().edit_header = [](MsgArea*, MessageRecord& r, int, int, int, AreaRecord&) {
      r.header.to = "Bob Friend";
      return 0;
    };
    capture_reports();
  }
  void TearDown() override {
    for (MsgArea* area : {source_, target_})
      if (area) area_close(area);
    set_area_picker(nullptr);
    set_report_handler(nullptr);
    EditorTest::TearDown();
  }

  // The two areas: a netmail source and an echomail target with default attributes 0, or the
  // kinds given; both in the area list so that the picker finds them.
  void open_areas(uint16_t source_kind = kKindNetmail, uint16_t target_kind = kKindEchomail) {
    source_record_ = add(formats_.from.type, source_kind, "SOURCE", 1);
    target_record_ = add(formats_.to.type, target_kind, "TARGET", 2);
    target_record_->default_attr = 0;
    source_ = area_open(source_record_->path, kAreaOpenOrCreate, source_record_->base_type);
    target_ = area_open(target_record_->path, kAreaOpenOrCreate, target_record_->base_type);
    ASSERT_NE(source_, nullptr);
    ASSERT_NE(target_, nullptr);
    set_area_picker([this](AreaRecord*) {
      asked_.push_back(area_pick_title());
      return target_record_;
    });
  }
  AreaRecord* add(uint16_t format, uint16_t kind, const std::string& tag, int board) {
    std::unique_ptr<AreaRecord> record = area_new();
    record->kind = kind;
    record->base_type = static_cast<uint16_t>(format | kind_base_bit(kind));
    record->tag = record->description = tag;
    record->path = format == kAreaHudson ? std::to_string(board) : dir_.file(tag);
    return area_insert(std::move(record));
  }

  // A private crash netmail (with a file attached) with a Via line and reply links.
  uint32_t post(const std::string& subject, const std::string& text, bool attach = false) {
    MsgHeader h;
    h.from = "John Doe";
    h.to = "Rita Roe";
    h.subject = subject;
    h.orig = {2, 280, 5, 0};
    h.dest = {2, 280, 1, 0};
    h.attr = kAttrPrivate | kAttrCrash | (attach ? uint32_t{kAttrFileAttached} : 0u);
    h.date_written = kWritten;
    h.reply_to = 3;
    h.replies[0] = 4;
    strlist_add(h.via_list, "2:280/5 @20240101.120000 Tosser");
    return store(source_, h, text, "\x01MSGID: 2:280/5 0000abcd");
  }

  // Runs the command on message `number` of the source, shown as the reader shows it.
  void run(uint32_t number, const std::vector<Step>& keys) {
    std::unique_ptr<MessageRecord> shown =
        message_load(static_cast<int32_t>(number), source_, *source_record_, 80);
    ASSERT_TRUE(shown);
    add_steps(console(), keys);
    // The command opens the target itself.
    ASSERT_EQ(area_close(target_), 0);
    target_ = nullptr;
    move_copy_forward(source_, *source_record_, *shown);
    target_ = area_open(target_record_->path, kAreaOpenExisting, target_record_->base_type);
    ASSERT_NE(target_, nullptr);
  }

  static constexpr uint32_t kWritten = 0x5A000000;

  Pair formats_;
  TempDir dir_;
  AreaRecord* source_record_ = nullptr;
  AreaRecord* target_record_ = nullptr;
  std::vector<std::string> asked_;  // the titles of the target picks
  MsgArea* source_ = nullptr;
  MsgArea* target_ = nullptr;
};

class MoveCopyForward : public MoveCommandTest, public ::testing::WithParamInterface<Pair> {
 protected:
  MoveCopyForward() : MoveCommandTest(GetParam()) {}
};

TEST_P(MoveCopyForward, CopyKeepsOnlyTheFileBitsAndDropsLinksAndTails) {
  open_areas();
  config().option_flags |= opt_move_note;
  const uint32_t number = post("LUNCH.TXT", "Hello there\r", true);
  run(number, {'c'});
  EXPECT_EQ(asked_, std::vector<std::string>{"Copy to which area?"});
  EXPECT_TRUE(captured_reports().empty()) << captured_reports()[0];
  EXPECT_EQ(source_->num_msg, 1u);
  std::vector<StoredMessage> copied = all_messages(target_);
  ASSERT_EQ(copied.size(), 1u);
  const MsgHeader& h = copied[0].header;
  EXPECT_EQ(h.from, "John Doe");
  EXPECT_EQ(h.to, "Rita Roe");
  EXPECT_EQ(named_files(h), "LUNCH.TXT");
  EXPECT_EQ(h.attr & (kAttrPrivate | kAttrCrash | kAttrFileAttached), kAttrFileAttached);
  EXPECT_EQ(h.reply_to, 0u);
  EXPECT_EQ(h.replies[0], 0u);
  EXPECT_TRUE(h.via_list.empty());
  EXPECT_EQ(ctrl_get(copied[0].control, "MSGID").value_or(""), "MSGID: 2:280/5 0000abcd");
  EXPECT_EQ(copied[0].text.rfind(
                "* Copied (from: SOURCE) by Rita Roe using Ketlo/386 1.12+.\r\rHello there", 0),
            0u)
      << copied[0].text;
  EXPECT_EQ(target_record_->written, 1);
  EXPECT_EQ(target_record_->msg_count, 1) << "the target is recounted";
}

TEST_P(MoveCopyForward, MoveStoresTheCopyThenDeletesTheOriginal) {
  open_areas();
  config().netmail_semaphore = dir_.file("netmail.sem");
  config().option_flags &= ~opt_move_note;
  post("First", "One\r");
  const uint32_t number = post("Second", "Two\r");
  source_record_->marks = std::make_unique<MarkList>();
  source_record_->marks->add(number_to_uid(source_, number));
  // With marks, the question for all of them is answered no: the message shown goes alone.
  run(number, {'M', 'n'});
  EXPECT_EQ(asked_, std::vector<std::string>{"Move to which area?"});
  EXPECT_TRUE(captured_reports().empty()) << captured_reports()[0];
  std::vector<StoredMessage> left = all_messages(source_);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].header.subject, "First");
  std::vector<StoredMessage> moved = all_messages(target_);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].header.subject, "Second");
  EXPECT_EQ(moved[0].text.rfind("Two", 0), 0u) << "no note without the setting: " << moved[0].text;
  EXPECT_TRUE(source_record_->marks->empty());
  EXPECT_TRUE(file_exists(config().netmail_semaphore));
  EXPECT_EQ(source_record_->msg_count, 1);
}

TEST_P(MoveCopyForward, AllMarkedMessagesAtOnce) {
  open_areas();
  source_record_->marks = std::make_unique<MarkList>();
  for (const char* subject : {"One", "Two", "Three"})
    source_record_->marks->add(number_to_uid(source_, post(subject, "Text\r")));
  run(source_->high_msg, {'m', 'y'});
  EXPECT_EQ(source_->num_msg, 0u);
  std::vector<StoredMessage> moved = all_messages(target_);
  ASSERT_EQ(moved.size(), 3u);
  EXPECT_EQ(moved[2].header.subject, "Three");
  EXPECT_EQ(moved[2].header.attr & kAttrPrivate, kAttrPrivate)
      << "a mass move keeps the attributes";
  EXPECT_TRUE(source_record_->marks->empty());
}

TEST_P(MoveCopyForward, ForwardCarriesTheOldTextUnderANote) {
  open_areas(kKindEchomail, kKindEchomail);
  config().origin = "Test origin";
  const uint32_t number = post("Lunch", "Hello\r--- Tosser 1.0\r * Origin: Far away (2:280/5)\r");
  run(number, {'f', kKeyF2});
  EXPECT_EQ(asked_, std::vector<std::string>{"Forward to which area?"});
  EXPECT_TRUE(captured_reports().empty()) << captured_reports()[0];
  EXPECT_EQ(source_->num_msg, 1u);
  std::vector<StoredMessage> forwarded = all_messages(target_);
  ASSERT_EQ(forwarded.size(), 1u);
  const StoredMessage& m = forwarded[0];
  EXPECT_EQ(m.header.from, "Rita Roe");
  EXPECT_EQ(m.header.to, "Bob Friend");
  EXPECT_EQ(m.header.subject, "Lunch");
  EXPECT_EQ(ctrl_get(m.control, "MSGID").value_or("").rfind("MSGID: 2:280/1", 0), 0u);
  EXPECT_EQ(m.text,
            "* Forwarded (from: SOURCE) by Rita Roe using Ketlo/386 1.12+.\r"
            "* Originally from John Doe (2:280/5) to Rita Roe.\r"
            "* Original dated: " +
                format_date(kWritten, kDateLong) +
                "\r\r"
                "Hello\r___ Tosser 1.0\r - Origin: Far away (2:280/5)\r"
                "\r--- Ketlo/386 1.12+\r * Origin: Test origin (2:280/1)\r");
  EXPECT_EQ(target_record_->written, 1);
}

INSTANTIATE_TEST_SUITE_P(FormatPairs, MoveCopyForward, ::testing::ValuesIn(all_pairs()),
                         [](const auto& info) { return pair_name(info.param); });

// The forward's note names the sender with his address where the source area carries one, and
// the recipient with his only in netmail.
struct NoteCase {
  const char* name;
  uint16_t source_kind;
  uint16_t target_kind;
  const char* originally;  // the note's second line
};

class ForwardNote : public MoveCommandTest, public ::testing::WithParamInterface<NoteCase> {
 protected:
  ForwardNote() : MoveCommandTest({{"Squish", kAreaSquish}, {"Jam", kAreaJam}}) {}
};

TEST_P(ForwardNote, NamesSenderAndRecipientAsTheSourceKnowsThem) {
  open_areas(GetParam().source_kind, GetParam().target_kind);
  run(post("Lunch", "Hello\r"), {'F', kKeyF2});
  std::vector<StoredMessage> forwarded = all_messages(target_);
  ASSERT_EQ(forwarded.size(), 1u);
  const std::string& text = forwarded[0].text;
  const size_t second = text.find('\r') + 1;
  EXPECT_EQ(text.substr(second, text.find('\r', second) - second), GetParam().originally);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ForwardNote,
    ::testing::Values(NoteCase{"Echomail", kKindEchomail, kKindEchomail,
                               "* Originally from John Doe (2:280/5) to Rita Roe."},
                      NoteCase{"Local", kKindLocal, kKindLocal,
                               "* Originally from John Doe to Rita Roe."},
                      NoteCase{"Netmail", kKindNetmail, kKindNetmail,
                               "* Originally from John Doe (2:280/5) to Rita Roe (2:280/1)."}),
    [](const auto& info) { return std::string(info.param.name); });

class MoveCommand : public MoveCommandTest {
 protected:
  MoveCommand() : MoveCommandTest({{"Msg", kAreaMsg}, {"Squish", kAreaSquish}}) {}
};

TEST_F(MoveCommand, AForwardGivenUpInTheEditorStoresNothing) {
  open_areas();
  run(post("Lunch", "Hello\r"), {'f', kKeyEsc});
  EXPECT_TRUE(console().showed("Forward aborted."));
  EXPECT_EQ(target_->num_msg, 0u);
  EXPECT_EQ(source_->num_msg, 1u);
}

TEST_F(MoveCommand, ACarbonCopyLineTypedIntoAForwardSendsACopy) {
  open_areas(kKindNetmail, kKindLocal);
  run(post("Lunch", "Hello\r"), {'f', kKeyCtrlHome, "CC: Ann Smith", kKeyEnter, kKeyF2});
  std::vector<StoredMessage> stored = all_messages(target_);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].header.to, "Ann Smith");
  EXPECT_EQ(stored[1].header.to, "Bob Friend");
  for (const StoredMessage& m : stored)
    EXPECT_EQ(m.text.rfind("* Original message addressed to: Bob Friend.\r* Carbon copies sent "
                           "to: 1 other recipient.\r* Forwarded ",
                           0),
              0u)
        << m.text;
}

TEST_F(MoveCommand, EscOrNoAreaPickedDoesNothing) {
  open_areas();
  const uint32_t number = post("Lunch", "Hello\r");
  run(number, {'x', kKeyEsc});
  EXPECT_TRUE(console().showed("    [M]ove, [C]opy or [F]orward?"));
  set_area_picker([](AreaRecord*) { return nullptr; });
  run(number, {'m'});
  EXPECT_EQ(source_->num_msg, 1u);
  EXPECT_EQ(target_->num_msg, 0u);
}

// Sets or clears the immutable flag of a file (needs root on a file system that has it); false
// when it cannot.
bool set_immutable(const std::string& path, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return done;
}

// A move whose original cannot be deleted (its *.MSG file is immutable) takes the copy out of
// the target again: the message stays in exactly one area.
TEST_F(MoveCommand, AnOriginalThatCannotBeDeletedTakesItsCopyBack) {
  open_areas();
  const uint32_t number = post("Lunch", "Hello\r");
  const std::string file = source_record_->path + "/" + std::to_string(number) + ".msg";
  if (!set_immutable(file, true)) GTEST_SKIP() << "files cannot be made immutable here";
  run(number, {'m'});
  set_immutable(file, false);
  EXPECT_EQ(target_->num_msg, 0u);
  EXPECT_EQ(source_->num_msg, 1u);
  const std::vector<std::string>& reports = captured_reports();
  EXPECT_NE(std::find(reports.begin(), reports.end(), "Error deleting message!"), reports.end());
  EXPECT_EQ(target_record_->written, 0);
}

TEST_F(MoveCommand, MarkedMessagesCannotGoIntoTheAreaInHand) {
  open_areas();
  const uint32_t number = post("Lunch", "Hello\r");
  source_record_->marks = std::make_unique<MarkList>();
  source_record_->marks->add(number_to_uid(source_, number));
  set_area_picker([this](AreaRecord*) { return source_record_; });
  run(number, {'c', 'y'});
  EXPECT_EQ(captured_reports(),
            (std::vector<std::string>{"Mass Move/Copy to current area is not possible"}));
  EXPECT_EQ(source_->num_msg, 1u);
}

}  // namespace
}  // namespace ketlo::testing
