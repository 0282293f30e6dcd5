// The search run on real bases of each format: the messages found and what each action leaves
// behind (marks, deletions, the output file), the walk over new messages in both directions,
// the walk over tagged areas, the keys that steer it and the read action's view.
#include "search/run_search.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_words.h"
#include "config/config.h"
#include "config/keyfile.h"
#include "core/area.h"
#include "core/reader_results.h"
#include "format_param.h"
#include "layer_util.h"
#include "message/lastread.h"
#include "message/message_lookup.h"
#include "platform/key_codes.h"
#include "reader/message_view.h"
#include "reader/readarea.h"
#include "reader/reader_hooks.h"
#include "report_capture.h"
#include "screen_test_util.h"
#include "search/find_database.h"
#include "search/search.h"
#include "search/search_items.h"
#include "search/search_manager.h"
#include "temp_dir.h"
#include "ui/colours.h"
#include "ui/screen.h"

namespace ketlo::testing {
namespace {

// Sender, addressee and date are the same for the test messages unless a test changes them, so the
// subject is what tells them apart.
MsgHeader header(const std::string& subject, const std::string& from = "Ann Writer") {
  MsgHeader h;
  h.from = from;
  h.to = "All";
  h.subject = subject;
  h.orig = {2, 280, 1, 0};
  h.date_written = 0x5A000000;
  return h;
}

// A script whose keys arrive only once the program waits for one, except those typed ahead:
// only these are there for the search's look at the keyboard while it runs.
class RunConsole : public Console {
 public:
  ScriptConsole& script() { return script_; }
  // The keys typed ahead are counted, not tagged, and are taken to be the first in the script.
  // Call this before run() adds its own keys, or the count would cover the wrong ones.
  void type_ahead(int key) {
    script_.add_key(key);
    ++ahead_;
  }
  // Without this rule the search's look at the keyboard would see the keys meant for later screens
  // and swallow them. A scripted key shows once the program has waited for input; a key typed
  // ahead shows at once.
  bool key_waiting() override { return (ahead_ > 0 || waited_) && script_.key_waiting(); }
  int read_key() override {
    if (ahead_ > 0) --ahead_;
    // One wait releases one key. The next scripted key stays hidden until the program waits again.
    waited_ = false;
    return script_.read_key();
  }
  bool wait_input(int timeout_ms) override {
    waited_ = true;
    return script_.wait_input(timeout_ms);
  }
  ConsoleSize size() const override { return script_.size(); }
  bool take_resize() override { return script_.take_resize(); }
  void present(const uint16_t* cells, int columns, int rows, const ConsoleCursor& cursor) override {
    script_.present(cells, columns, rows, cursor);
  }
  void repaint() override { script_.repaint(); }
  void set_code_page(CodePageId page) override { script_.set_code_page(page); }
  void suspend() override { script_.suspend(); }
  void resume() override { script_.resume(); }
  void wait_keys_suspended(int count) override { script_.wait_keys_suspended(count); }
  void beep() override { script_.beep(); }

 private:
  ScriptConsole script_{80, 25};
  int ahead_ = 0;
  bool waited_ = false;
};

// Areas in the area list in a temporary directory: the one in hand ("HERE", of the format
// under test, open) and others made on demand, on an 80x25 script screen.
class SearchRun : public ScreenTest {
 protected:
  // Call once per test, after ScreenTest::SetUp. The console must be active before the screen
  // starts on it, and the message bases must be set up before the first area is opened.
  void start(uint16_t format) {
    set_active_console(&console_);
    screen_init();
    config().config_dir = dir_.path();
    open_layer_with_locks(dir_.path(), dir_.path());
    install_reader_hooks();
    capture_reports();
    here_ = add_area("HERE", format);
    area_ = area_open(here_->path, kAreaOpenOrCreate, here_->base_type);
    ASSERT_NE(area_, nullptr) << msgbase_error_text(msgbase_error());
  }
  void TearDown() override {
    // A test that closed the area itself sets area_ to null. The base class comes last, after the
    // area and the report handler have been dealt with.
    if (area_) area_close(area_);
    set_report_handler(nullptr);
    ScreenTest::TearDown();
  }

  AreaRecord* add_area(const std::string& tag, uint16_t format) {
    std::unique_ptr<AreaRecord> record = area_new();
    record->tag = tag;
    record->description = tag;
    record->kind = kKindEchomail;
    record->base_type = format | kAreaEchomail;
    // Hudson areas are numbered boards, so each gets the next number; the other formats get a path
    // named after the tag.
    record->path = format == kAreaHudson ? std::to_string(++boards_) : dir_.file(tag);
    // The area list takes ownership; the pointer returned is only borrowed and serves to look at
    // the record after a run.
    return area_insert(std::move(record));
  }

  // Stores messages in an area that is not the one in hand.
  void fill(const AreaRecord& record, const std::vector<std::pair<std::string, std::string>>& m) {
    // Opens the area only for the time of storing and closes it again, so the search later opens
    // it by itself.
    MsgArea* area = area_open(record.path, kAreaOpenOrCreate, record.base_type);
    ASSERT_NE(area, nullptr);
    for (const auto& [subject, text] : m) ASSERT_NE(store(area, header(subject), text), 0u);
    area_close(area);
  }

  void post(const std::string& subject, const std::string& text) {
    ASSERT_NE(store(area_, header(subject), text), 0u) << msgbase_error_text(msgbase_error());
  }

  // Three messages, of which the first and the last mention apples.
  void post_three() {
    post("Orchard", "I like Apples.\r");
    post("Weather", "Rain today.\r");
    post("Dessert", "Apple pie again\r");
  }

  // One line of one item.
  static void search_for(const std::string& text, uint16_t places = kPlaceBody,
                         uint16_t options = 0) {
    SearchItem item = new_search_item();
    item.text = text;
    item.places = places;
    item.options = options;
    search_settings().lines = {SearchLine{item}};
  }

  static void scope(uint16_t areas, uint16_t messages) {
    // Where to search and which messages to take share one field of flags. The cast is needed
    // because | on two 16-bit values gives an int.
    search_settings().scope = static_cast<uint16_t>(areas | messages);
  }

  ScriptConsole& console() { return console_.script(); }

  // Runs the search with the keys for the screens it shows, ending with the key for "Press
  // any key to continue".
  void run(std::initializer_list<int> keys = {}) {
    console().add_keys(keys);
    console().add_key(kKeySpace);
    run_search(area_, *here_, search_found_view());
    // Each key must have been read. One left over means that a screen the test counted on never
    // asked for it.
    EXPECT_EQ(console().keys_left(), 0u);
  }

  std::vector<std::string> subjects(const AreaRecord& record) {
    // The area in hand is read through the handle that is already open; any other is opened here
    // and closed again below.
    MsgArea* area = record.path == here_->path
                        ? area_
                        : area_open(record.path, kAreaOpenOrCreate, record.base_type);
    // Deletions can leave numbers without a message, depending on the format, so a number that
    // does not load is skipped.
    std::vector<std::string> out;
    for (uint32_t n = 1; n <= area->high_msg; ++n)
      if (auto m = load(area, n)) out.push_back(m->header.subject);
    if (area != area_) area_close(area);
    return out;
  }

  // The subjects of the marked messages of the area in hand.
  std::set<std::string> marked() {
    // Marks are kept as uids, which stay with a message when numbers shift, so each is turned back
    // into a number before loading. A mark whose message is gone is silently left out of the
    // result.
    std::set<std::string> found;
    if (here_->marks)
      for (uint32_t uid : here_->marks->ids())
        if (auto m = load(area_, number_of_uid(area_, uid))) found.insert(m->header.subject);
    return found;
  }

  RunConsole console_;
  TempDir dir_;
  AreaRecord* here_ = nullptr;
  MsgArea* area_ = nullptr;
  int boards_ = 0;
};

class SearchRunFormats : public SearchRun, public ::testing::WithParamInterface<Format> {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    start(GetParam().type);
  }
};

// The word is given in small letters and without options, so it has to match "Apples." and "Apple
// pie" regardless of case and inside a longer word.
TEST_P(SearchRunFormats, MarkSetsTheMarksOfTheMessagesFound) {
  post_three();
  search_for("apple");
  scope(kScopeCurrentArea, kScopeAllMessages);
  search_settings().action = kActionMark;
  run();
  EXPECT_EQ(marked(), (std::set<std::string>{"Orchard", "Dessert"}));
  EXPECT_TRUE(console().showed("Total found  : 2"));
  EXPECT_TRUE(console().showed("Ready"));
}

TEST_P(SearchRunFormats, DeleteRemovesTheMessagesFoundAndTheirMarks) {
  post_three();
  // Marks Orchard and Weather but not Dessert. The search deletes Orchard and Dessert, so the mark
  // of Orchard must go with its message and only that of Weather may stay.
  here_->marks = std::make_unique<MarkList>();
  for (uint32_t n = 1; n <= area_->high_msg; ++n)
    if (auto m = load(area_, n); m && m->header.subject != "Dessert")
      here_->marks->add(number_to_uid(area_, n));
  search_for("apple");
  scope(kScopeCurrentArea, kScopeAllMessages);
  search_settings().action = kActionDelete;
  run();
  EXPECT_EQ(subjects(*here_), (std::vector<std::string>{"Weather"}));
  EXPECT_EQ(here_->msg_count, 1);
  EXPECT_EQ(marked(), (std::set<std::string>{"Weather"}));
  // Counts the raw ids as well, because marked() would hide a mark that outlived its message.
  EXPECT_EQ(here_->marks->ids().size(), 1u);
  EXPECT_TRUE(captured_reports().empty());
}

TEST_P(SearchRunFormats, WriteAppendsTheMessagesFoundToTheFile) {
  post_three();
  const std::string file = dir_.file("found.txt");
  // The temporary stream is closed at the end of this statement, so the line is on disk before the
  // search opens the file. It must still be the first line afterwards.
  std::ofstream(file) << "kept\n";
  search_for("apple");
  scope(kScopeCurrentArea, kScopeAllMessages);
  search_settings().action = kActionWrite;
  search_settings().write_file = file;
  run();
  std::stringstream written;
  written << std::ifstream(file).rdbuf();
  const std::string text = written.str();
  EXPECT_EQ(text.rfind("kept\n", 0), 0u);
  EXPECT_NE(text.find("Orchard"), std::string::npos);
  EXPECT_NE(text.find("I like Apples."), std::string::npos);
  EXPECT_NE(text.find("Dessert"), std::string::npos);
  EXPECT_EQ(text.find("Weather"), std::string::npos);
}

// Copy leaves the messages found where they were, move takes them out; either way the target
// holds them as stored, reply links cleared.
TEST_P(SearchRunFormats, CopyAndMoveStoreTheMessagesFoundInTheTarget) {
  MsgHeader linked = header("Orchard");
  linked.reply_to = 2;
  const uint32_t first = store(area_, linked, "I like Apples.\r");
  // Makes sure that the format did store the link; otherwise finding 0 in the copy would prove
  // nothing.
  ASSERT_EQ(load(area_, first)->header.reply_to, 2u);
  post("Weather", "Rain today.\r");
  post("Dessert", "Apple pie again\r");
  search_for("apple");
  scope(kScopeCurrentArea, kScopeAllMessages);
  // Copy has to run first, since move takes the two messages out of the area. Each action gets a
  // new target, so the counts of 2 do not add up.
  for (uint16_t action : {kActionCopy, kActionMove}) {
    SCOPED_TRACE(action);
    AreaRecord* there = add_area(action == kActionCopy ? "COPIES" : "MOVED", GetParam().type);
    search_settings().action = action;
    search_settings().target_area = there;
    run();
    EXPECT_EQ(subjects(*there), (std::vector<std::string>{"Orchard", "Dessert"}));
    MsgArea* target = area_open(there->path, kAreaOpenExisting, there->base_type);
    ASSERT_NE(target, nullptr);
    // Asks for the first message at or above uid 1, so the test does not depend on which uid the
    // target's format gave it.
    const auto copy = load(target, uid_to_number(target, 1, kUidAtLeast));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->text, "I like Apples.\r");
    EXPECT_EQ(copy->header.reply_to, 0u);
    area_close(target);
    EXPECT_EQ(there->msg_count, 2);
  }
  // After the copy, the move still found both messages, so the copy had left them in place; now
  // only the one that did not match remains.
  EXPECT_EQ(subjects(*here_), (std::vector<std::string>{"Weather"}));
  EXPECT_TRUE(captured_reports().empty()) << captured_reports().front();
}

INSTANTIATE_TEST_SUITE_P(Formats, SearchRunFormats,
                         ::testing::Values(Format{"Msg", kAreaMsg}, Format{"Squish", kAreaSquish},
                                           Format{"Jam", kAreaJam}, Format{"Hudson", kAreaHudson}),
                         [](const auto& info) { return std::string(info.param.name); });

class SearchRunSquish : public SearchRun {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    start(kAreaSquish);
  }
};

// With the last read at message 2, the new messages are 3 to 5 whichever way the walk goes. The
// backward round expects the same three, so the runs before it must not have moved the last read.
TEST_F(SearchRunSquish, NewMessagesAreThoseAboveTheLastReadInEitherDirection) {
  for (int i = 1; i <= 5; ++i) post("Note " + std::to_string(i), "apple\r");
  lastread_save(*here_, number_to_uid(area_, 2), number_to_uid(area_, 2), area_);
  search_for("apple");
  search_settings().action = kActionMark;
  for (uint16_t direction : {kSearchForward, kSearchBackward}) {
    SCOPED_TRACE(direction);
    // The round before marked all five messages, which would hide a wrong result of the search for
    // new ones.
    here_->marks.reset();
    scope(kScopeCurrentArea, kScopeNewMessages);
    search_settings().direction = direction;
    run();
    EXPECT_EQ(marked(), (std::set<std::string>{"Note 3", "Note 4", "Note 5"}));
    scope(kScopeCurrentArea, kScopeAllMessages);
    run();
    EXPECT_EQ(marked().size(), 5u);
  }
}

// All three areas hold a match, but only one is tagged. The area in hand is not, so being open
// earns it no place in the walk. The two messages counted are "One" and "Two", as the total covers
// those looked at and not only those found.
TEST_F(SearchRunSquish, TaggedAreasOnlyAreWalkedAndCounted) {
  AreaRecord* tagged = add_area("TAGGED", kAreaMsg);
  AreaRecord* untagged = add_area("UNTAGGED", kAreaJam);
  fill(*tagged, {{"One", "apple\r"}, {"Two", "pear\r"}});
  fill(*untagged, {{"Three", "apple\r"}});
  post("Here", "apple\r");
  tagged->tagged = 1;
  search_for("apple");
  scope(kScopeTaggedAreas, kScopeAllMessages);
  search_settings().action = kActionMark;
  run();
  ASSERT_NE(tagged->marks, nullptr);
  EXPECT_EQ(tagged->marks->ids().size(), 1u);
  EXPECT_EQ(untagged->marks, nullptr);
  EXPECT_EQ(here_->marks, nullptr);
  EXPECT_TRUE(console().showed("Total areas  : 1"));
  EXPECT_TRUE(console().showed("Total msgs   : 2"));

  here_->tagged = 1;
  // The scope now takes in UNTAGGED, whose tag is still off. The hits are "One", "Three" and
  // "Here", one in each of the three areas.
  scope(kScopeAllAreas, kScopeAllMessages);
  run();
  EXPECT_TRUE(console().showed("Total areas  : 3"));
  EXPECT_TRUE(console().showed("Total found  : 3"));
  ASSERT_NE(untagged->marks, nullptr);
  EXPECT_EQ(untagged->marks->ids().size(), 1u);
}

TEST_F(SearchRunSquish, EscTypedWhileItRunsAbortsIt) {
  post_three();
  search_for("apple");
  scope(kScopeCurrentArea, kScopeAllMessages);
  search_settings().action = kActionMark;
  // Esc is there at the search's first look at the keyboard, before a hit is marked, so the mark
  // list is never created.
  console_.type_ahead(kKeyEsc);
  run();
  EXPECT_EQ(here_->marks, nullptr);
  EXPECT_TRUE(console().showed("Search aborted"));
}

// The area in hand holds a match too. That it gets no marks shows that the key cut its walk short,
// while NEXT, which comes after it, is searched as usual.
TEST_F(SearchRunSquish, PlusTypedWhileItRunsGoesOnWithTheNextArea) {
  post("Here", "apple\r");
  AreaRecord* next = add_area("NEXT", kAreaMsg);
  fill(*next, {{"There", "apple\r"}});
  search_for("apple");
  scope(kScopeAllAreas, kScopeAllMessages);
  search_settings().action = kActionMark;
  console_.type_ahead('+');
  run();
  EXPECT_EQ(here_->marks, nullptr);
  ASSERT_NE(next->marks, nullptr);
  EXPECT_EQ(next->marks->ids().size(), 1u);
  EXPECT_TRUE(console().showed("Ready"));
}

// Keys are read while an area is walked, before anything is found in it.
TEST_F(SearchRunSquish, EscStopsTheWalkInAnAreaWithoutMatches) {
  post("Here", "pear\r");
  AreaRecord* next = add_area("NEXT", kAreaMsg);
  fill(*next, {{"There", "apple\r"}});
  search_for("apple");
  scope(kScopeAllAreas, kScopeAllMessages);
  search_settings().action = kActionMark;
  console_.type_ahead(kKeyEsc);
  run();
  EXPECT_EQ(next->marks, nullptr);
  // Takes the screen at the last key read, the closing prompt. showed() would also accept a count
  // that stood there earlier and then rose to 2.
  const ScreenImage& end = console().at_key().back();
  EXPECT_TRUE(end.contains("Total areas  : 1"));
  EXPECT_TRUE(end.contains("Search aborted"));
}

// The three obstacles are an output file in a directory that does not exist, a target equal to the
// area in hand, and no target at all. In each case the three messages must survive, even where the
// action was a move.
TEST_F(SearchRunSquish, FailuresToOpenWhatTheActionNeedsEndTheSearch) {
  post_three();
  search_for("apple");
  scope(kScopeCurrentArea, kScopeAllMessages);
  const struct {
    uint16_t action;
    AreaRecord* target;
    std::string write_file;
    const char* message;
  } cases[] = {
      {kActionWrite, nullptr, dir_.file("no/such/dir/out.txt"), "Error opening output file!"},
      {kActionCopy, here_, "", "Target area of Copy/Move is current area!"},
      {kActionMove, nullptr, "", "Cannot open target area!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    search_settings().action = c.action;
    search_settings().target_area = c.target;
    search_settings().write_file = c.write_file;
    // Drops the screens of the case before, so its message cannot satisfy the check below.
    console().forget_frames();
    // Enter answers the error message; the space that run() adds then answers the closing prompt.
    run({kKeyEnter});
    EXPECT_TRUE(console().showed(c.message));
    EXPECT_EQ(subjects(*here_).size(), 3u);
  }
}

// Both messages are private and hold the word. "Mine" is addressed to the name set in the
// configuration; "Secret" goes from Ann Writer to All, so the user is neither its sender nor its
// addressee by name.
TEST_F(SearchRunSquish, PrivateMessagesHiddenFromTheUserAreNotFound) {
  here_->kind = kKindLocal;
  here_->base_type = kAreaSquish | kAreaLocal;
  config().names = {NameEntry{"Joe Sysop"}};
  config().option_flags |= opt_private_visibility;
  MsgHeader hidden = header("Secret");
  hidden.attr = kAttrPrivate;
  MsgHeader mine = header("Mine");
  mine.attr = kAttrPrivate;
  mine.to = "Joe Sysop";
  ASSERT_NE(store(area_, hidden, "apple\r"), 0u);
  ASSERT_NE(store(area_, mine, "apple\r"), 0u);
  search_for("apple");
  scope(kScopeCurrentArea, kScopeAllMessages);
  search_settings().action = kActionMark;
  run();
  EXPECT_EQ(marked(), (std::set<std::string>{"Mine"}));
}

// Read: the view shows each message found with the matching line highlighted and which hit it
// is; the view's "next" goes on to the next one, and Esc ends the search.
TEST_F(SearchRunSquish, ReadShowsEachMessageFoundUntilEsc) {
  // The view finds its commands through the key bindings, so Right and Esc need the shipped key
  // file.
  ASSERT_EQ(read_key_file(std::string(KETLO_SOURCE_DIR) + "/share", nullptr, command_words()), 0);
  post_three();
  search_for("apple");
  scope(kScopeCurrentArea, kScopeAllMessages);
  search_settings().action = kActionRead;
  run({kKeyRight, kKeyEsc});
  // Frame 0 is the screen as Right was read, with the first hit on it; frame 1 is the screen as
  // Esc was read, with the second.
  const ScreenImage& first = console().at_key().at(0);
  EXPECT_TRUE(first.contains("Orchard"));
  // Looks for the row by its text, so the test does not depend on the height of the message
  // header. If the text is missing, row ends at 25 and the assertion below stops the test before
  // the attribute is read.
  int row = 0;
  while (row < 25 && first.line(row).find("I like Apples.") == std::string::npos) ++row;
  ASSERT_LT(row, 25);
  EXPECT_EQ(first.attribute(row, 1), colour(colour_highlight));
  const ScreenImage& second = console().at_key().at(1);
  EXPECT_TRUE(second.contains("Dessert"));
  EXPECT_TRUE(console().showed("Search aborted"));
  // The status line says which hit is shown and where Right and Left go.
  EXPECT_EQ(first.line(24).rfind("Found 1 of 2 - Right: next hit", 0), 0u) << first.line(24);
  // The second hit is the last, so the hint offers only the way back. The usual part of the status
  // line must still follow it.
  EXPECT_EQ(second.line(24).rfind("Found 2 of 2 - Left: previous hit", 0), 0u) << second.line(24);
  EXPECT_NE(second.line(24).find("Area: "), std::string::npos) << second.line(24);
}

// From the reader: the search command opens the manager on the profile "default", Ctrl-Enter
// runs it, and a search that deleted every message of the area leaves the area.
TEST_F(SearchRunSquish, TheReadersSearchThatEmptiesTheAreaLeavesIt) {
  ASSERT_EQ(read_key_file(std::string(KETLO_SOURCE_DIR) + "/share", nullptr, command_words()), 0);
  post("One", "apple\r");
  post("Two", "apple\r");
  // The reader opens the area itself. The null pointer keeps TearDown from closing it a second
  // time.
  area_close(area_);
  area_ = nullptr;
  search_for("apple");
  scope(kScopeCurrentArea, kScopeAllMessages);
  search_settings().action = kActionDelete;
  ASSERT_EQ(fdb_save(kDefaultProfile), 0);
  // Clears the settings in memory after they were saved, so the word and the delete action can
  // reach the search only through the stored profile.
  reset_search();
  reset_search_manager();
  // Space answers the prompt at the end of the search. All four keys must be used up by the time
  // the reader returns.
  console().add_keys({alt_key('s'), kKeyCtrlEnter, kKeySpace, kKeyEsc});
  EXPECT_EQ(readarea(*here_), kReaderLeaveArea);
  EXPECT_EQ(console().keys_left(), 0u);
  EXPECT_TRUE(console().showed("Total found  : 2"));
  EXPECT_EQ(here_->msg_count, 0);
}

}  // namespace
}  // namespace ketlo::testing
