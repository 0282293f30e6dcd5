// The message list on real areas: both layouts, the user's own mail emphasised, moving the bar,
// marking one, a range (by position in Squish and Hudson, by number in *.MSG and JAM), all and
// none, the detail view, deleting the marked messages and what the list hands back.
#include "reader/message_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "config/commands.h"
#include "config/config.h"
#include "message/area_recount.h"
#include "message/visibility.h"
#include "platform/key_codes.h"
#include "reader/reader_hooks.h"
#include "reader/reader_view_util.h"
#include "scoped_env.h"
#include "ui/area_picker.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/keys.h"

namespace ketlo::testing {
namespace {

class MessageList : public ReaderViewTest {
 protected:
  void open(uint16_t format, uint16_t kind = kKindEchomail) {
    open_area(format, kind);
    reader_hooks().recount = [](AreaRecord& record, MsgArea* area) {
      area_recount(record, area, kRecountForReading);
    };
  }
  int32_t list(uint32_t number, bool brief = false) {
    return message_list(area_, record_, static_cast<int32_t>(number), brief);
  }
  // The text of list line j (screen row j + 1) inside the frame.
  static std::string line(const ScreenImage& screen, int j) {
    return screen.line(j + 1).substr(1, 78);
  }
  std::vector<uint32_t> marked() {
    return record_.marks ? record_.marks->ids() : std::vector<uint32_t>{};
  }
  uint32_t post_from(const std::string& from, const std::string& to, const std::string& subject) {
    MsgHeader h = reader_header(to, subject);
    h.from = from;
    return post(h, "Text\r");
  }
};

TEST_F(MessageList, BothLayoutsAndTheUsersOwnMail) {
  open(kAreaSquish);
  post_from("Some Writer", "All", "Message 1");
  post_from("Some Writer", kReaderUser, "To me");
  post_from(kReaderUser, "Somebody", "From me");
  console().add_keys({kKeyTab, kKeyEsc});
  EXPECT_EQ(list(1, true), 1);

  // Three messages: a window of three rows on a 25-row screen.
  const ScreenImage& brief = at_key(0);
  EXPECT_NE(brief.line(0).find(" Area: TEST "), std::string::npos);
  EXPECT_EQ(brief.character(4, 0), 0xC0);
  EXPECT_EQ(brief.line(5), std::string(80, ' '));
  EXPECT_EQ(line(brief, 0),
            "     1 Some Writer          Message 1                                   Jan 05");
  EXPECT_EQ(line(brief, 1),
            "     2 Some Writer          To me                                       Jan 05");
  const ScreenImage& full = at_key(1);
  EXPECT_EQ(line(full, 1),
            "     2 Some Writer          Joe Sysop            To me                  Jan 05");

  // The bar on row 1. Mail to the user (row 2) is emphasised whole in the brief layout and in
  // its To column in the full one; mail from the user (row 3) in its From column.
  struct Cell {
    const ScreenImage& screen;
    int row, column;
    ColourSlot slot;
  };
  const Cell cells[] = {
      {brief, 1, 10, colour_list_bar},  {brief, 2, 10, colour_list_hot},
      {brief, 2, 60, colour_list_hot},  {brief, 3, 10, colour_list_hot},
      {brief, 3, 40, colour_list_text}, {full, 2, 10, colour_list_text},
      {full, 2, 30, colour_list_hot},   {full, 2, 55, colour_list_text},
      {full, 3, 10, colour_list_hot},   {full, 3, 30, colour_list_text},
  };
  for (const Cell& cell : cells)
    EXPECT_EQ(cell.screen.attribute(cell.row, cell.column), colour(cell.slot))
        << (&cell.screen == &brief ? "brief" : "full") << " row " << cell.row << " column "
        << cell.column;
}

TEST_F(MessageList, TheBarMovesWithinTheListAndTheChoiceIsReturned) {
  open(kAreaJam);
  post_many(40);
  struct Case {
    std::vector<int> keys;
    int32_t result;
  };
  const Case cases[] = {
      {{kKeyEnter}, 20},
      {{kKeyDown, kKeyDown, kKeyEnter}, 22},
      {{kKeyDown, kKeyEsc}, 20},  // leaving shows the message the list opened on
      {{kKeyPgDn, kKeyEnter}, 40},
      {{kKeyPgDn, kKeyPgDn, kKeyEnter}, 40},
      {{kKeyPgUp, kKeyEnter}, 1},
      {{kKeyEnd, kKeyUp, kKeyEnter}, 39},
      {{kKeyHome, kKeyUp, kKeyEnter}, 1},
  };
  for (const Case& c : cases) {
    for (int key : c.keys) console().add_key(key);
    EXPECT_EQ(list(20), c.result) << c.keys.size();
  }
  // Opened on 20 with 23 rows: the page starts 11 lines above it.
  EXPECT_EQ(line(at_key(0), 0).substr(0, 6), "     9");
  EXPECT_EQ(at_key(0).attribute(12, 10), colour(colour_list_bar));
}

TEST_F(MessageList, TheListFollowsATerminalResize) {
  open(kAreaSquish);
  post_many(40);
  console().add_resize(100, 30);
  console().add_keys({kKeyDown, kKeyEnter});
  EXPECT_EQ(list(20), 21);
  // 28 rows now, the bar still on 20, the lines as wide as the screen.
  const ScreenImage& resized = at_key(0);
  EXPECT_EQ(resized.columns, 100);
  EXPECT_EQ(resized.character(29, 0), 0xC0);
  EXPECT_EQ(resized.line(1).substr(1, 6), "     6");
  EXPECT_EQ(resized.line(15).substr(1, 6), "    20");
  EXPECT_EQ(resized.line(15).substr(93, 6), "Jan 05");
  EXPECT_EQ(resized.attribute(15, 98), colour(colour_list_bar));
}

TEST_F(MessageList, MarkingOneMovesTheWayTheBarWentLast) {
  open(kAreaJam);
  post_many(5);
  console().add_keys({' ', ' ', kKeyUp, ' ', kKeyEsc});
  EXPECT_EQ(list(2), 2);
  // 2 and 3 marked going down; after Up (to 3) the mark of 3 comes off and the bar goes up.
  EXPECT_EQ(marked(), (std::vector<uint32_t>{2}));
  const ScreenImage& screen = at_key(3);
  EXPECT_EQ(screen.character(2, 1), 0xFE);
  EXPECT_EQ(screen.character(3, 1), 0xFE);
  EXPECT_EQ(screen.attribute(3, 10), colour(colour_list_bar));
  EXPECT_EQ(shown().attribute(2, 10), colour(colour_list_bar));

  console().add_keys({alt_key('a'), alt_key('n'), kKeyEsc});
  list(1);
  EXPECT_EQ(console().at_key().back().character(1, 1), ' ');
  EXPECT_EQ(console().at_key()[console().at_key().size() - 2].character(5, 1), 0xFE);
  EXPECT_TRUE(marked().empty());
  console().add_keys({alt_key('a'), kKeyEsc});
  list(1);
  EXPECT_EQ(marked(), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
}

// Six messages of which the first two are deleted, so that numbers and positions differ (a
// *.MSG area numbers its first message 2).
struct RangeCase {
  uint16_t format;
  std::vector<std::string> marked_subjects;  // after tagging "4" to "5"
};

class MessageListRange : public MessageList, public ::testing::WithParamInterface<RangeCase> {
 protected:
  void tag_range(int command_key, const char* start, const char* end) {
    console().add_key(command_key);
    console().type(start);
    console().add_key(kKeyEnter);
    console().type(end);
    console().add_key(kKeyEnter);
  }
  std::vector<std::string> marked_subjects() {
    std::vector<std::string> subjects;
    for (uint32_t uid : marked()) subjects.push_back(load(number_of(uid))->header.subject);
    return subjects;
  }
  uint32_t number_of(uint32_t uid) { return uid_to_number(area_, uid, kUidExact); }
};

TEST_P(MessageListRange, TheRangeIsOfTheNumbersTheListShows) {
  open(GetParam().format);
  post_many(6);
  std::vector<uint32_t> uids;
  for (uint32_t n = uid_to_number(area_, 1, kUidAtLeast); n != 0 && n <= area_->high_msg; ++n)
    if (const uint32_t uid = uid_of(n)) uids.push_back(uid);
  ASSERT_EQ(uids.size(), 6u);
  ASSERT_EQ(msg_delete(area_, number_of(uids[0])), 0);
  ASSERT_EQ(msg_delete(area_, number_of(uids[1])), 0);
  const uint32_t first = number_of(uids[2]);

  tag_range(alt_key('t'), "4", "5");
  console().add_key(kKeyEsc);
  list(first);
  const ScreenImage& dialog = console().at_key()[1];
  EXPECT_TRUE(dialog.contains("Tag:"));
  EXPECT_TRUE(dialog.contains("Starting msg #"));
  EXPECT_TRUE(dialog.contains("Ending   msg #"));
  EXPECT_EQ(marked_subjects(), GetParam().marked_subjects);

  // Untagging everything, then a range with an empty end: nothing is marked.
  const size_t untag_dialog = console().at_key().size() + 1;
  tag_range(alt_key('u'), "1", "9");
  console().add_key(alt_key('t'));
  console().type("3");
  console().add_keys({kKeyEnter, kKeyEnter, kKeyEsc});
  list(first);
  EXPECT_TRUE(console().at_key().at(untag_dialog).contains("Untag:"));
  EXPECT_TRUE(marked().empty());
}

INSTANTIATE_TEST_SUITE_P(Formats, MessageListRange,
                         ::testing::Values(RangeCase{kAreaSquish, {"Message 6"}},
                                           RangeCase{kAreaHudson, {"Message 6"}},
                                           RangeCase{kAreaMsg, {"Message 3", "Message 4"}},
                                           RangeCase{kAreaJam, {"Message 4", "Message 5"}}));

TEST_F(MessageList, TheDetailViewShowsTheHighlightedMessage) {
  open(kAreaJam, kKindNetmail);
  post_many(3);
  MsgHeader h = reader_header(kReaderUser, "Details here");
  h.attr = kAttrPrivate | kAttrCrash;
  post(h, "Text\r");
  console().add_keys({kKeyEnd, alt_key('i'), 'x', kKeyEsc});
  EXPECT_EQ(list(1), 1);
  const ScreenImage& detail = console().at_key()[2];
  // Line index 3 of the page: the view's frame starts two rows above index.
  EXPECT_NE(detail.line(1).find(" Detail view "), std::string::npos);
  EXPECT_EQ(detail.line(2).substr(1, 78),
            " Date: Sun Jan 05, 13:45                                         pvt cra rcv  ");
  EXPECT_EQ(detail.line(3).substr(1, 78),
            " From: Some Writer                                2:2/3                       ");
  EXPECT_EQ(detail.line(4).substr(1, 78),
            " To  : Joe Sysop                                  2:5020/9999                 ");
  EXPECT_EQ(detail.line(5).substr(1, 27), " Subj: Details here        ");
  // The key closed it and the list was drawn again.
  EXPECT_EQ(console().at_key()[3].line(2), at_key(1).line(2));
}

TEST_F(MessageList, DeletingTheMarkedMessages) {
  open(kAreaSquish);
  post_many(5);
  console().add_keys({kKeyDel, kKeyEsc, ' '});
  console().add_keys({kKeyUp, kKeyUp, ' ', kKeyDel, 'n', kKeyDel, 'y'});
  // Marks 3 and 2 (the bar on 1), then deletes them and lists the area again with the bar
  // still on Message 1. (Keys waiting while messages are deleted would be taken as a request
  // to stop, so the script ends there and the list is looked at as it waits for the next.)
  EXPECT_THROW(list(3), ScriptExhausted);
  EXPECT_TRUE(console().showed("No messages are currently marked!"));
  EXPECT_TRUE(console().showed("Really delete all tagged messages? [y/N]"));
  EXPECT_EQ(area_->num_msg, 3u);
  EXPECT_TRUE(marked().empty());
  EXPECT_NE(line(shown(), 0).find("Message 1"), std::string::npos);
  EXPECT_EQ(shown().attribute(1, 10), colour(colour_list_bar));
  EXPECT_NE(line(shown(), 1).find("Message 4"), std::string::npos);
  EXPECT_EQ(record_.msg_count, 3);

  // Deleting every message empties the area: the list says so with 0.
  console().add_keys({alt_key('a'), kKeyDel, 'y'});
  EXPECT_EQ(list(1), 0);
  EXPECT_EQ(area_->num_msg, 0u);
}

TEST_F(MessageList, JamGapsAreScannedUpToTheHighestNumber) {
  open(kAreaJam);
  post_many(5);
  ASSERT_EQ(msg_delete(area_, 2), 0);
  ASSERT_EQ(msg_delete(area_, 4), 0);
  // A base header that claims more messages than there are must not keep the scan going.
  area_close(area_);
  {
    std::ofstream out(record_.path + ".jhr", std::ios::binary | std::ios::in);
    out.seekp(12);  // the count of active messages
    out.put(100);
  }
  area_ = area_open(record_.path, kAreaOpenExisting, record_.base_type);
  ASSERT_NE(area_, nullptr);
  ASSERT_EQ(area_->num_msg, 100u);
  console().add_keys({kKeyDown, kKeyEnter});
  EXPECT_EQ(list(1), 3);
  EXPECT_TRUE(console().showed("Scanning..."));
  for (int j = 0; j < 3; ++j)
    EXPECT_EQ(line(shown(), j).substr(0, 6), "     " + std::to_string(2 * j + 1)) << j;
  EXPECT_EQ(shown().character(4, 0), 0xC0);
}

TEST_F(MessageList, QuitLeavesTheReadersQuitPending) {
  open(kAreaJam);
  post_many(3);
  console().add_keys({kKeyDown, alt_key('x')});
  EXPECT_EQ(list(2), 2);
  ASSERT_EQ(pending_count(), 1);
  EXPECT_EQ(get_key(true, kContextMessageReader), cmd_read_quit);
}

// Moving and copying the marked messages into the area the user picks: the target is opened,
// filled and counted; a move takes the messages out of the list, which shows the rest with the
// bar where it was; the area in hand itself is refused.
TEST_F(MessageList, MovingAndCopyingTheMarkedMessages) {
  open(kAreaSquish);
  post_many(4);
  AreaRecord target;
  target.kind = kKindEchomail;
  target.base_type = kAreaJam | kAreaEchomail;
  target.tag = "TARGET";
  target.path = dir_.file("target");
  AreaRecord* picked = &target;
  set_area_picker([&](AreaRecord*) { return picked; });

  // Marks 2 and 3, copies them (the bar on 4), then moves them. The mass run reads a key
  // before each message to see whether it is ESC, so the script ends with each run and the
  // list is looked at as it waits for the next key.
  console().add_keys({kKeyDown, ' ', ' ', alt_key('c')});
  EXPECT_THROW(list(1), ScriptExhausted);
  EXPECT_EQ(area_->num_msg, 4u);
  EXPECT_EQ(marked().size(), 2u);
  EXPECT_EQ(target.msg_count, 2) << "the target is counted after the run";

  console().add_key(alt_key('m'));
  EXPECT_THROW(list(4), ScriptExhausted);
  EXPECT_EQ(area_->num_msg, 2u);
  EXPECT_TRUE(marked().empty());
  EXPECT_EQ(record_.msg_count, 2);
  EXPECT_NE(line(shown(), 0).find("Message 1"), std::string::npos);
  EXPECT_NE(line(shown(), 1).find("Message 4"), std::string::npos);
  EXPECT_EQ(shown().attribute(2, 10), colour(colour_list_bar));
  EXPECT_EQ(target.msg_count, 4);

  // Without marks, and into the area in hand.
  console().add_keys({alt_key('m'), kKeyEsc, kKeyEsc});
  EXPECT_EQ(list(1), 1);
  EXPECT_TRUE(console().showed("No messages are currently marked!"));
  picked = &record_;
  console().add_keys({' ', alt_key('m'), kKeyEsc});
  EXPECT_EQ(list(1), 1);
  EXPECT_EQ(reports_, (std::vector<std::string>{"Can't mass move/copy to the same area!"}));
  EXPECT_EQ(area_->num_msg, 2u);
  set_area_picker(nullptr);
}

TEST_F(MessageList, AltJStartsTheShellAndTheListComesBack) {
  open(kAreaSquish);
  post_many(2);
  const std::string ran = dir_.file("ran");
  const std::string shell = dir_.write("shell", "#!/bin/sh\necho $KETLO > " + ran + "\n");
  ::chmod(shell.c_str(), 0755);
  ScopedEnv user_shell("SHELL", shell);
  // The shell drops the keys typed ahead: the resize keeps the next key for after it.
  console().add_key(alt_key('j'));
  console().add_resize(80, 25);
  console().add_key(kKeyEsc);
  EXPECT_EQ(list(1), 1);
  EXPECT_EQ(read_file(ran), "1\n");
  EXPECT_FALSE(console().suspended());
}

// The list shows names and subjects in the display page, from the set each message names, in
// every format (*.MSG keeps its kludges in the text, JAM in subfields, Squish beside the text).
TEST_F(MessageList, NamesAndSubjectsAreShownInTheDisplayPage) {
  for (uint16_t format : {kAreaMsg, kAreaSquish, kAreaJam, kAreaHudson}) {
    open(format);
    MsgHeader utf8 = reader_header("All",
                                   "Gr\xC3\xBC\xC3\x9F"
                                   "e \xE2\x80\x94 hi");
    utf8.from = "J\xC3\xBCrgen";
    post(utf8, "Text\r",
         "\x01"
         "CHRS: UTF-8 4");
    post(reader_header("All", "K\xE4se"), "Text\r");  // no set line: the area's own
    record_.charset_in = "LATIN-1";
    console().add_keys({kKeyEsc});
    list(area_->high_msg, false);
    std::string rows;
    for (int j = 0; j < 2; ++j) rows += line(at_key(0), j) + "\n";
    for (const char* shown : {"J\x81rgen ",
                              "Gr\x81\xE1"
                              "e ? hi ",
                              "K\x84se "})
      EXPECT_NE(rows.find(shown), std::string::npos) << format << " " << shown << "\n" << rows;
  }
}

TEST_F(MessageList, UnreadableMessagesAndGatewayRecipients) {
  open(kAreaMsg, kKindNetmail);
  const uint32_t first = post_many(1);
  const uint32_t broken = post_many(1);
  post(reader_header("UUCP", "Out"), "To: jo@example.com and more\r\rHello\r");
  std::filesystem::resize_file(record_.path + "/" + std::to_string(broken) + ".msg", 20);
  console().add_key(kKeyEsc);
  list(first);
  EXPECT_EQ(line(shown(), 1), " ** Cannot open message (    " + std::to_string(broken) + ") **" +
                                  std::string(44, ' '));
  EXPECT_EQ(line(shown(), 2).substr(28, 20), "jo@example.com      ");
}

TEST_F(MessageList, PrivateMailOfOthersIsHiddenOrMasked) {
  open(kAreaJam, kKindNetmail);
  config().option_flags |= opt_private_visibility;
  post_many(1);
  MsgHeader h = reader_header("Someone Else", "Secret");
  h.attr = kAttrPrivate;
  post(h, "Text\r");
  post_many(1);
  // Before the visible set is built every message is listed, others' private mail masked.
  console().add_key(kKeyEsc);
  list(1);
  EXPECT_EQ(line(shown(), 1),
            "     2 Ketlo                Reader               Personal message, not  Jan 05");
  // Once it is built the list holds only what the user may see, under their own numbers.
  area_recount(record_, area_, kRecountForReading);
  ASSERT_TRUE(record_.visible);
  console().add_keys({kKeyDown, kKeyEnter});
  EXPECT_EQ(list(1), 3);
  EXPECT_EQ(line(shown(), 1).substr(0, 6), "     3");
  EXPECT_EQ(shown().line(3).substr(0, 2), std::string(1, '\xC0') + '\xC4');
}

}  // namespace
}  // namespace ketlo::testing
