// The area reader loop on real bases of every format in temporary directories, driven by keys
// through a ScriptConsole with the shipped key bindings.
#include "reader/readarea.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/command_words.h"
#include "app/program_state.h"
#include "areas/open_and_count.h"
#include "config/commands.h"
#include "config/config.h"
#include "config/key_names.h"
#include "config/keyfile.h"
#include "core/memory.h"
#include "core/reader_results.h"
#include "core/report.h"
#include "layer_util.h"
#include "message/area_recount.h"
#include "message/charset.h"
#include "message/lastread.h"
#include "message/message_load.h"
#include "msgbase/msgbase.h"
#include "msgbase/squish.h"
#include "peer_lock_util.h"
#include "platform/file.h"
#include "platform/key_codes.h"
#include "platform/script_console.h"
#include "read_only_mount.h"
#include "reader/anchor.h"
#include "reader/area_lock_retry.h"
#include "reader/bookmark.h"
#include "reader/reader_hooks.h"
#include "temp_dir.h"
#include "ui/colours.h"
#include "ui/keys.h"
#include "ui/screen.h"
#include "ui/ui_hooks.h"
#include "ui/ui_settings.h"

namespace ketlo {
namespace {

using testing::TempDir;

constexpr int kKeyCtrlN = 14;
constexpr int kKeyCtrlU = 21;
const int kKeyMark = function_key(5);
const int kKeyQuit = alt_key('x');

class ReadAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_program_state();
    console_ = std::make_unique<ScriptConsole>(80, 25);
    set_active_console(console_.get());
    screen_init();
    install_screen_handlers();
    ui_settings().clock = false;
    ASSERT_EQ(read_key_file(std::string(KETLO_SOURCE_DIR) + "/share", nullptr, command_words()), 0);
    config().names = {NameEntry{"Joe Sysop"}};
    MsgBaseInit init;
    init.default_zone = 2;
    msgbase_open(init, dir_.path(), 0, dir_.path());
    install_reader_hooks();
  }
  void TearDown() override {
    set_report_handler(nullptr);
    set_fatal_handler(nullptr);
    set_out_of_memory_screen({});
    set_active_console(nullptr);
    reset_program_state();
  }

  // An area of the format and kind with messages whose subjects are the texts given, at path
  // (a fresh one in the test's directory when empty).
  void make_area(uint16_t format, const std::vector<std::string>& subjects,
                 const std::string& path = "", uint16_t kind = kKindEchomail,
                 const std::string& to = "All") {
    area_ = AreaRecord{};
    area_.tag = "TEST";
    area_.description = "Test area";
    area_.kind = kind;
    area_.base_type = static_cast<uint16_t>(format | kind_base_bit(kind));
    area_.path = !path.empty() ? path : format == kAreaHudson ? "1" : dir_.file("area");
    MsgArea* handle = open();
    for (const std::string& subject : subjects) {
      MsgHeader header;
      header.from = "Some Writer";
      header.to = to;
      header.subject = subject;
      ASSERT_NE(testing::store(handle, header, "Text of " + subject + "\r"), 0u);
    }
    area_close(handle);
  }
  MsgArea* open() {
    MsgArea* handle = area_open(area_.path, kAreaOpenOrCreate, area_.base_type);
    EXPECT_NE(handle, nullptr) << msgbase_error_text(msgbase_error());
    return handle;
  }
  // Deletes message `number` and returns the identifier it had.
  uint32_t remove(uint32_t number) {
    MsgArea* handle = open();
    const uint32_t uid = number_to_uid(handle, number);
    EXPECT_EQ(area_lock(handle), 0);
    EXPECT_EQ(msg_delete(handle, number), 0);
    area_unlock(handle);
    area_close(handle);
    return uid;
  }
  void save_lastread(uint32_t uid) {
    MsgArea* handle = open();
    lastread_save(area_, uid, uid, handle);
    area_close(handle);
  }
  uint32_t stored_lastread() {
    MsgArea* handle = open();
    const uint32_t uid = lastread_load(area_, handle);
    area_close(handle);
    return uid;
  }

  int read(std::initializer_list<int> keys) {
    console_->add_keys(keys);
    return readarea(area_);
  }
  // The screen when the n-th key was read.
  const ScreenImage& at_key(size_t n) const { return console_->at_key().at(n); }

  TempDir dir_;
  AreaRecord area_;
  std::unique_ptr<ScriptConsole> console_;
};

struct FormatCase {
  const char* name;
  uint16_t format;
};
class ReadAreaFormatTest : public ReadAreaTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(ReadAreaFormatTest, NeverReadStartsOnFirstAndStoresWhereLeft) {
  make_area(GetParam().format, {"First", "Second", "Third"});
  EXPECT_EQ(read({kKeyEsc}), kReaderLeaveArea);
  EXPECT_TRUE(at_key(0).contains("First"));
  // Numbers are positions, except in *.MSG echo areas, whose files start at 2.
  MsgArea* handle = open();
  const uint32_t first = uid_to_number(handle, 1, kUidAtLeast);
  const uint32_t first_uid = number_to_uid(handle, first);
  const auto high = static_cast<int32_t>(handle->high_msg);
  area_close(handle);
  EXPECT_EQ(stored_lastread(), first_uid);
  EXPECT_EQ(area_.lastread, static_cast<int32_t>(first));
  EXPECT_EQ(area_.high_msg, high);

  // Next, next, leave: the next visit starts on the third message.
  EXPECT_EQ(read({kKeyRight, kKeyRight, kKeyEsc}), kReaderLeaveArea);
  EXPECT_EQ(read({kKeyEsc}), kReaderLeaveArea);
  EXPECT_TRUE(console_->at_key().back().contains("Third"));
}

INSTANTIATE_TEST_SUITE_P(Formats, ReadAreaFormatTest,
                         ::testing::Values(FormatCase{"Squish", kAreaSquish},
                                           FormatCase{"Msg", kAreaMsg}, FormatCase{"Jam", kAreaJam},
                                           FormatCase{"Hudson", kAreaHudson}),
                         [](const auto& info) { return std::string(info.param.name); });

// A base that can only be read (a read-only mount): one warning on entering; the user's
// messages are shown without a box for each received mark, leaving without one for the
// last-read pointer; a command that would change the base gets one box and changes nothing.
class ReadOnlyVisitTest : public ReadAreaFormatTest {
 protected:
  void SetUp() override {
    ReadAreaFormatTest::SetUp();
    if (!mount_.mounted()) GTEST_SKIP() << testing::FullDisk::skip_reason();
    MsgBaseInit init;
    init.default_zone = 2;
    msgbase_open(init, mount_.path(), 0, mount_.path());
    const uint16_t format = GetParam().format;
    make_area(format, {"First", "Second"}, format == kAreaHudson ? "" : mount_.file("area"),
              kKindEchomail, "Joe Sysop");
    ASSERT_TRUE(mount_.make_read_only());
  }
  bool received(uint32_t number) {
    MsgArea* handle = open();
    const std::optional<testing::StoredMessage> message = testing::load(handle, number);
    area_close(handle);
    return message && (message->header.attr & kAttrReceived);
  }

  testing::ReadOnlyMount mount_;
};

constexpr const char* kReadOnlyWarning =
    "This base can only be read: nothing is marked or stored in this area.";

TEST_P(ReadOnlyVisitTest, WarnsOnceAndReadsWithoutABoxPerMessage) {
  // Counted as at start-up, without a box (a box would wait for a key the script lacks).
  open_and_count(area_);
  EXPECT_EQ(area_.unread, 2);
  EXPECT_EQ(read({kKeyEnter, kKeyRight, kKeyEsc}), kReaderLeaveArea);
  EXPECT_EQ(console_->keys_left(), 0u);
  EXPECT_TRUE(at_key(0).contains(kReadOnlyWarning));
  EXPECT_TRUE(at_key(1).contains("First"));
  EXPECT_TRUE(at_key(2).contains("Second"));
  for (const char* box : {"Error", "Can't", kReadOnlyWarning})
    EXPECT_FALSE(at_key(1).contains(box) || at_key(2).contains(box)) << box;
  EXPECT_FALSE(received(area_.low_msg));
  EXPECT_EQ(area_.msg_count, 2);
  EXPECT_EQ(area_.unreadable, 0);
}

TEST_P(ReadOnlyVisitTest, EachCommandThatWouldChangeTheBaseGetsOneBox) {
  constexpr int kKeyCtrlR = 18;
  // Delete, new message, reply, clear Received, undelete, change, move (the answer "M").
  const std::vector<std::vector<int>> commands = {
      {kKeyDel},   {alt_key('e')}, {alt_key('r')},     {kKeyCtrlR},
      {kKeyCtrlU}, {alt_key('c')}, {alt_key('m'), 'm'}};
  for (const std::vector<int>& command : commands) {
    const size_t before = console_->at_key().size();
    console_->add_key(kKeyEnter);  // the warning
    for (int key : command) console_->add_key(key);
    EXPECT_EQ(read({kKeyEnter, kKeyEsc}), kReaderLeaveArea) << command[0];
    ASSERT_EQ(console_->keys_left(), 0u) << command[0];
    const size_t box = before + 1 + command.size();
    EXPECT_TRUE(at_key(box).contains("This is a Read-Only area!")) << command[0];
    EXPECT_FALSE(at_key(box + 1).contains("Read-Only")) << command[0];
  }
  EXPECT_EQ(area_.msg_count, 2);
}

INSTANTIATE_TEST_SUITE_P(Formats, ReadOnlyVisitTest,
                         ::testing::Values(FormatCase{"Squish", kAreaSquish},
                                           FormatCase{"Msg", kAreaMsg}, FormatCase{"Jam", kAreaJam},
                                           FormatCase{"Hudson", kAreaHudson}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReadAreaTest, DeletedLastReadMessageStartsOnItsSuccessorElseOnTheLast) {
  struct Case {
    uint32_t deleted;
    const char* shown;
  };
  for (const Case& c : {Case{2, "Third"}, Case{3, "Second"}}) {
    TempDir fresh;
    make_area(kAreaSquish, {"First", "Second", "Third"}, fresh.file("area"));
    save_lastread(remove(c.deleted));
    EXPECT_EQ(read({kKeyEsc}), kReaderLeaveArea);
    EXPECT_TRUE(console_->at_key().back().contains(c.shown)) << c.deleted;
  }
}

// Next at the last message with nothing new in the base: a beep, or the end-of-area box,
// whose keys choose where to go; any other key removes it. The box drops the keys typed ahead,
// so its key comes after a pause (a resize) in the script.
TEST_F(ReadAreaTest, NothingNewAtTheEndBeepsOrShowsTheEndOfAreaBox) {
  const auto at_the_end = [&](std::initializer_list<int> box_keys) {
    console_->add_keys({kKeyRight, 'z'});
    console_->add_resize(80, 25);
    return read(box_keys);
  };
  make_area(kAreaSquish, {"Only"});
  config().option_flags &= ~opt_end_of_area_box;
  EXPECT_EQ(read({kKeyRight, kKeyEsc}), kReaderLeaveArea);
  EXPECT_EQ(console_->beep_count(), 1);
  EXPECT_FALSE(console_->showed("End of messages"));

  config().option_flags |= opt_end_of_area_box;
  struct Case {
    int box_key;
    int result;
  };
  for (Case c : {Case{'+', kReaderNextAreaUnread}, Case{kKeyEnter, kReaderNextAreaUnread},
                 Case{kKeyRight, kReaderNextAreaUnread}, Case{kKeyEsc, kReaderLeaveArea}})
    EXPECT_EQ(at_the_end({c.box_key}), c.result) << c.box_key;
  EXPECT_TRUE(console_->showed("           End of messages in this area!"));
  EXPECT_EQ(at_the_end({'q', kKeyEsc}), kReaderLeaveArea);
  EXPECT_FALSE(console_->at_key().back().contains("End of messages"));
  EXPECT_TRUE(console_->at_key().back().contains("Only"));
}

// Ctrl-Enter queues the message list for the visit; when the area cannot be opened the visit
// does not happen and the queued command is dropped, not read by the area list.
TEST_F(ReadAreaTest, AFailedOpenSaysWhyOnceAndDropsWhatWasQueuedForTheVisit) {
  area_.tag = "BROKEN";
  area_.kind = kKindEchomail;
  area_.base_type = kAreaJam | kAreaEchomail;
  area_.path = dir_.file("no/such/dir/area");
  push_key(cmd_read_list);
  EXPECT_EQ(read({kKeyEsc, kKeyEsc}), 0);
  EXPECT_EQ(pending_count(), 0);
  // One box says why, and the list marks the area.
  EXPECT_TRUE(console_->showed("Error opening area. Can't open file"));
  EXPECT_EQ(console_->keys_left(), 1u);
  EXPECT_EQ(area_.unreadable, kErrCantOpen);
}

TEST_F(ReadAreaTest, EmptyAreaShowsTheEmptyScreenUntilLeft) {
  make_area(kAreaJam, {});
  EXPECT_EQ(read({kKeyEsc}), 0);
  const ScreenImage& shown = at_key(0);
  EXPECT_EQ(shown.line(12).substr(20, 12), "No Messages!");
  EXPECT_EQ(shown.line(14).substr(20, 43), "Press ALT-E, E or <INS> to enter a message.");
  EXPECT_EQ(shown.attribute(12, 20), colour(colour_text));
  EXPECT_EQ(area_.msg_count, 0);
}

// Each key the empty-area screen names starts a new message (the writer's steps are not
// installed here, so each one ends in the box that says so).
TEST_F(ReadAreaTest, EachKeyTheEmptyScreenNamesEntersAMessage) {
  make_area(kAreaJam, {});
  for (int key : {key_code("@e"), key_code("e"), key_code("E"), kKeyIns}) {
    console_ = std::make_unique<ScriptConsole>(80, 25);
    set_active_console(console_.get());
    EXPECT_EQ(read({key, kKeyEnter, kKeyEsc}), 0);
    EXPECT_TRUE(console_->showed("Not available yet")) << key;
  }
}

TEST_F(ReadAreaTest, MarksAreKeptOrErasedByTheAnswerAndNeverAskedWhenQuitting) {
  make_area(kAreaMsg, {"First", "Second"});
  EXPECT_EQ(read({kKeyMark, kKeyEsc, 'n'}), kReaderLeaveArea);
  EXPECT_TRUE(console_->showed("There are marked messages! Erase marks? [y/N]"));
  ASSERT_TRUE(area_.marks);
  EXPECT_EQ(area_.marks->size(), 1u);

  EXPECT_EQ(read({kKeyEsc, 'y'}), kReaderLeaveArea);
  EXPECT_FALSE(area_.marks);

  // Leaving the program: no question, the marks stay (no key is left for an answer).
  EXPECT_EQ(read({kKeyMark, kKeyQuit}), kReaderQuit);
  ASSERT_TRUE(area_.marks);
  EXPECT_EQ(area_.marks->size(), 1u);
  EXPECT_EQ(console_->keys_left(), 0u);

  // Without marks nothing is asked either, and the empty list goes.
  area_.marks.reset();
  EXPECT_EQ(read({kKeyEsc}), kReaderLeaveArea);
  EXPECT_FALSE(area_.marks);
}

TEST_F(ReadAreaTest, PreviousFromTheFirstMessageBeepsAndStays) {
  make_area(kAreaSquish, {"First", "Second"});
  EXPECT_EQ(read({kKeyLeft, kKeyEsc}), kReaderLeaveArea);
  EXPECT_EQ(console_->beep_count(), 1);
  EXPECT_TRUE(at_key(1).contains("First"));
  EXPECT_EQ(area_.lastread, 1);
}

TEST_F(ReadAreaTest, MessageListChoosesTheMessageShownNextOrLeavesTheProgram) {
  make_area(kAreaJam, {"First", "Second", "Third"});
  EXPECT_EQ(read({alt_key('l'), kKeyDown, kKeyEnter, kKeyEsc}), kReaderLeaveArea);
  EXPECT_TRUE(console_->at_key().back().contains("Second"));
  EXPECT_EQ(area_.lastread, 2);
  EXPECT_EQ(read({alt_key('l'), alt_key('x')}), kReaderQuit);
}

TEST_F(ReadAreaTest, UndeleteOutsideSquishChangesNothing) {
  make_area(kAreaJam, {"First", "Second"});
  remove(1);
  EXPECT_EQ(read({kKeyCtrlU, kKeyEnter, kKeyEsc}), kReaderLeaveArea);
  EXPECT_TRUE(console_->showed("This is not a Squish area!"));
  EXPECT_EQ(area_.msg_count, 1);
}

TEST_F(ReadAreaTest, UndeleteInSquishRestoresAndKeepsThePlace) {
  make_area(kAreaSquish, {"First", "Second", "Third"});
  remove(2);
  // On the second message (Third), undelete: the restored message goes to the end, and the
  // reader stays on Third.
  EXPECT_EQ(read({kKeyRight, kKeyCtrlU, kKeyEnter, kKeyEsc}), kReaderLeaveArea);
  EXPECT_TRUE(console_->showed("1 message was undeleted."));
  EXPECT_EQ(area_.msg_count, 3);
  EXPECT_TRUE(console_->at_key().back().contains("Third"));
  EXPECT_EQ(area_.lastread, 2);
}

TEST_F(ReadAreaTest, EmptySquishAreaUndeletedStartsReading) {
  make_area(kAreaSquish, {"Only"});
  remove(1);
  EXPECT_EQ(read({kKeyCtrlU, kKeyEnter, kKeyEsc}), kReaderLeaveArea);
  EXPECT_TRUE(console_->at_key().back().contains("Only"));
}

TEST_F(ReadAreaTest, RenumberInMsgAreaOnlyAndKeepsTheMessageShown) {
  make_area(kAreaSquish, {"First"});
  EXPECT_EQ(read({kKeyCtrlN, kKeyEnter, kKeyEsc}), kReaderLeaveArea);
  EXPECT_TRUE(console_->showed("This is not a *.MSG area!"));

  TempDir fresh;
  // A local area: its files are numbered from 1 (echo areas keep 1.msg for the tosser).
  make_area(kAreaMsg, {"First", "Second", "Third"}, fresh.path(), kKindLocal);
  remove(1);
  EXPECT_EQ(read({kKeyRight, kKeyCtrlN, kKeyEsc}), kReaderLeaveArea);
  EXPECT_TRUE(file_exists(fresh.file("1.msg")));
  EXPECT_TRUE(file_exists(fresh.file("2.msg")));
  EXPECT_FALSE(file_exists(fresh.file("3.msg")));
  EXPECT_TRUE(console_->at_key().back().contains("Third"));
  EXPECT_EQ(stored_lastread(), 2u);
}

// An echo area renumbers from 2 (1.msg is the tosser's); marks, the bookmark and the
// last-read position follow the messages to their new numbers.
TEST_F(ReadAreaTest, RenumberCarriesMarksBookmarkAndLastReadOver) {
  TempDir fresh;
  make_area(kAreaMsg, {"First", "Second", "Third", "Fourth"}, fresh.path());
  remove(2);
  remove(4);  // 3 and 5 are left
  area_.marks = std::make_unique<MarkList>();
  area_.marks->add(5);
  area_.marks->add(4);  // a mark of a message that is gone
  bookmark() = Bookmark{&area_, 5};
  save_lastread(5);
  EXPECT_EQ(read({kKeyCtrlN, kKeyEsc, 'n'}), kReaderLeaveArea);  // n: keep the marks
  EXPECT_FALSE(file_exists(fresh.file("1.msg")));
  EXPECT_TRUE(file_exists(fresh.file("2.msg")));
  EXPECT_TRUE(file_exists(fresh.file("3.msg")));
  EXPECT_FALSE(file_exists(fresh.file("5.msg")));
  ASSERT_TRUE(area_.marks);
  EXPECT_EQ(area_.marks->ids(), (std::vector<uint32_t>{3}));
  EXPECT_EQ(bookmark().uid, 3u);
  EXPECT_EQ(stored_lastread(), 3u);
}

TEST_F(ReadAreaTest, SquishIndexLongerThanTheAreaIsCutBeforeReading) {
  make_area(kAreaSquish, {"First", "Second", "Third"});
  const std::string index = area_.path + ".sqi";
  ASSERT_EQ(file_size(index), 36);
  // A base that held five messages when it was last counted; the index still has two stale
  // records after the three that are left.
  const std::string bytes = testing::read_file(index);
  {
    const int fd = file_open(index, FileAccess::read_write);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(file_write_at(fd, 36, bytes.data(), 24), 24);
    file_close(fd);
  }
  area_.scanned = 1;
  area_.high_msg = 5;
  EXPECT_EQ(read({kKeyEsc}), kReaderLeaveArea);
  EXPECT_EQ(file_size(index), 36);
  EXPECT_TRUE(at_key(0).contains("First"));
}

// The cut happens under the base lock: while a tosser holds it the reader waits, and a user
// who gives up waiting leaves the index as it was.
TEST_F(ReadAreaTest, SquishIndexIsCutOnlyUnderTheBaseLock) {
  make_area(kAreaSquish, {"First", "Second", "Third"});
  const std::string index = area_.path + ".sqi";
  const std::string bytes = testing::read_file(index);
  {
    const int fd = file_open(index, FileAccess::read_write);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(file_write_at(fd, 36, bytes.data(), 24), 24);
    file_close(fd);
  }
  area_.scanned = 1;
  area_.high_msg = 5;
  {
    testing::PeerLock tosser(area_.path + ".sqd", 0);
    ASSERT_TRUE(tosser.held());
    EXPECT_EQ(read({kKeyEsc, kKeyEnter, kKeyEsc}), kReaderLeaveArea);
    EXPECT_TRUE(console_->showed("Can't lock area! Wait for retry, <ESC> to abort"));
    EXPECT_EQ(file_size(index), 60);
  }
  area_.high_msg = 5;
  EXPECT_EQ(read({kKeyEsc}), kReaderLeaveArea);
  EXPECT_EQ(file_size(index), 36);
}

TEST_F(ReadAreaTest, HiddenPrivateMessagesAreLeftOutOfTheCounts) {
  config().option_flags |= opt_private_visibility;
  make_area(kAreaSquish, {}, "", kKindNetmail);
  MsgArea* handle = open();
  struct Post {
    const char* to;
    bool is_private;
  };
  for (const Post& p : {Post{"Someone Else", true}, Post{"Someone Else", false},
                        Post{"Joe Sysop", true}, Post{"Someone Else", true}}) {
    MsgHeader header;
    header.from = "Some Writer";
    header.to = p.to;
    header.subject = "Netmail";
    header.attr = p.is_private ? uint32_t{kAttrPrivate} : 0u;
    ASSERT_NE(testing::store(handle, header, "Text\r"), 0u);
  }
  area_recount(area_, handle, kRecountForReading);
  EXPECT_EQ(area_.msg_count, 2);
  EXPECT_EQ(area_.low_msg, 2);
  EXPECT_EQ(area_.high_msg, 3);
  EXPECT_EQ(area_.lastread, 2);  // never read: the first message, hidden, gives way to the next
  area_close(handle);

  // An area whose messages are all hidden is empty to the user.
  TempDir fresh;
  make_area(kAreaSquish, {}, fresh.file("area"), kKindNetmail);
  handle = open();
  MsgHeader hidden;
  hidden.to = "Someone Else";
  hidden.attr = kAttrPrivate;
  ASSERT_NE(testing::store(handle, hidden, "Text\r"), 0u);
  area_close(handle);
  EXPECT_EQ(read({kKeyEsc}), 0);
  EXPECT_TRUE(at_key(0).contains("No Messages!"));
}

TEST_F(ReadAreaTest, UnreadableMessageIsSkippedAfterReopeningTheArea) {
  make_area(kAreaSquish, {"First", "Second", "Third"});
  save_lastread(2);
  // Damage the frame of the second message: its signature no longer matches.
  const std::string index = testing::read_file(area_.path + ".sqi");
  const SquishIndexRecord second =
      SquishIndexRecord::decode(reinterpret_cast<const uint8_t*>(index.data()) + 12);
  const int fd = file_open(area_.path + ".sqd", FileAccess::read_write);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(file_write_at(fd, second.frame, "XXXX", 4), 4);
  file_close(fd);

  // Two boxes ("Can't open message (2)!" and the extended error), then the third message.
  EXPECT_EQ(read({kKeyEnter, kKeyEnter, kKeyEsc}), kReaderLeaveArea);
  EXPECT_TRUE(console_->showed("Can't open message (2)!"));
  EXPECT_TRUE(console_->at_key().back().contains("Third"));
  EXPECT_EQ(console_->keys_left(), 0u);
}

// A base that opens but fails on every message (its data file cut short behind the base
// header, the index whole): why is said once a visit (the box and its extended error), then
// the reader gives the area up and is back at the list, every visit alike.
TEST_F(ReadAreaTest, ABaseFailingOnEveryMessageSaysWhyOnceAVisit) {
  make_area(kAreaSquish, {});
  MsgArea* handle = open();
  for (const char* subject : {"First", "Second", "Third"}) {
    MsgHeader header;
    header.subject = subject;
    ASSERT_NE(testing::store(handle, header, std::string(3000, 'x') + "\r"), 0u);
  }
  area_close(handle);
  // Room for the three frame and message headers the count needs, none for a whole message.
  std::filesystem::resize_file(area_.path + ".sqd", 256 + 3 * (28 + 238));

  for (int visit = 0; visit < 2; ++visit) {
    const size_t before = console_->at_key().size();
    EXPECT_EQ(read({kKeyEnter, kKeyEnter}), 0) << visit;
    EXPECT_EQ(console_->keys_left(), 0u) << visit;
    EXPECT_TRUE(at_key(before).contains("Can't open message (")) << visit;
    EXPECT_TRUE(at_key(before + 1).contains("Extended info: Bad file (corrupted)")) << visit;
  }
  EXPECT_TRUE(console_->showed("Errors, exiting area"));
}

TEST_F(ReadAreaTest, AnchorFindsTheMessageOrItsNeighbour) {
  make_area(kAreaSquish, {"First", "Second", "Third"});
  MsgArea* handle = open();
  if (MsgHandle* m = msg_open(handle, kMsgRead, 2)) msg_close(m);
  anchor_push(handle);
  EXPECT_EQ(anchor_pop(handle), 2u);
  anchor_push(handle);
  ASSERT_EQ(area_lock(handle), 0);
  ASSERT_EQ(msg_delete(handle, 2), 0);
  area_unlock(handle);
  EXPECT_EQ(anchor_pop(handle), 2u);  // Third moved into place 2
  console_->add_key(kKeyEnter);
  EXPECT_EQ(anchor_pop(handle), 0u);
  EXPECT_TRUE(console_->showed("Anchor error!"));
  area_close(handle);
}

TEST_F(ReadAreaTest, LockRetryGivesUpOnEscapeWhileAnotherHolderKeepsTheLock) {
  make_area(kAreaJam, {"First"});
  MsgArea* holder = open();
  MsgArea* waiter = open();
  ASSERT_EQ(area_lock(holder), 0);
  console_->add_keys({kKeyEsc, kKeyEnter});
  EXPECT_EQ(area_lock_retry(waiter), -1);
  EXPECT_TRUE(console_->showed("Can't lock area! Wait for retry, <ESC> to abort"));
  EXPECT_TRUE(console_->showed("Extended info:"));
  area_unlock(holder);
  EXPECT_EQ(area_lock_retry(waiter), 0);
  area_unlock(waiter);
  area_close(waiter);
  area_close(holder);
}

}  // namespace
}  // namespace ketlo
