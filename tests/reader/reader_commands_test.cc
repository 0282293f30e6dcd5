// The reader's commands on real bases: moving between messages and the end-of-area box, the
// goto dialog, reply links and bookmarks, marks, finding text, kludges, the choosers, the
// personal-mail view and deleting.
#include "reader/reader_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "charset_file_util.h"
#include "config/commands.h"
#include "config/config.h"
#include "core/reader_results.h"
#include "message/charset.h"
#include "message/message_load.h"
#include "nodelist/fdx_compile.h"
#include "platform/file.h"
#include "platform/key_codes.h"
#include "reader/bookmark.h"
#include "reader/reader_commands.h"
#include "reader/reader_hooks.h"
#include "reader/reader_view_util.h"
#include "ui/area_picker.h"
#include "ui/colours.h"
#include "writer/compose_steps.h"
#include "writer/identity.h"
#include "writer/install_writer.h"

namespace ketlo::testing {
namespace {

class ReaderCommands : public ReaderViewTest {
 protected:
  void SetUp() override { open_area(kAreaSquish, kKindEchomail); }

  // Next on the last message, then a key typed ahead (which the box drops), a pause (a
  // resize to the same size, during which no key is waiting) and the key for the box.
};

// Message 2 of 3 has a neighbour on both sides, so next and previous are plain moves and the
// end-of-area handling stays out of the way.
TEST_F(ReaderCommands, MovesAreHandedToTheAreaLoop) {
  post_many(3);
  struct Case {
    int key;
    int32_t result;
  };
  const Case cases[] = {
      {kKeyRight, kReaderNext},
      {kKeyLeft, kReaderPrevious},
      {kKeyCtrlHome, kReaderFirst},
      {kKeyCtrlEnd, kReaderLast},
      {alt_key('l'), kReaderList},
      {ctrl_key('l'), kReaderListBrief},
      {kKeyEsc, kReaderLeaveArea},
      {kKeyCtrlPgDn, kReaderNextAreaUnread},
      {kKeyCtrlPgUp, kReaderPrevAreaUnread},
      {alt_key('u'), kReaderUserMenu},
      {alt_key('x'), kReaderQuit},
      {ctrl_key('u'), kReaderUndelete},
      {ctrl_key('n'), kReaderRenumber},
  };
  // One key is enough for each case because the view returns at once. Alt-X asks nothing here, as
  // opt_confirm_exit is not set.
  for (const Case& c : cases) {
    console().add_key(c.key);
    EXPECT_EQ(view(2), c.result) << c.key;
  }
}

TEST_F(ReaderCommands, BoundCommandsRunAndUnboundKeysBeep) {
  post_many(2);
  // A built command (kludges shown) says nothing and the view stays without a beep; an
  // unbound key beeps. An outside program, the search and replacing the body go to the area
  // loop, which runs them around the area. Requesting files opens the pick list of the names
  // the message holds (here none: "FILES"); showing a file in place of the body asks for it.
  console().add_keys({alt_key('v'), kKeyEsc});
  // A command that stays in the view needs a closing Esc in the script, while one handed to the
  // area loop ends the view by itself.
  EXPECT_EQ(view(1), kReaderLeaveArea);
  console().add_key(function_key(8));
  EXPECT_EQ(view(1), kReaderRunProgram);
  console().add_key(alt_key('s'));
  EXPECT_EQ(view(1), kReaderSearch);
  console().add_key(function_key(2, KeyModifier::alt));
  EXPECT_EQ(view(1), kReaderReplaceBody);
  console().add_key(function_key(3, KeyModifier::alt));
  EXPECT_EQ(view(1), kReaderReplaceBodyKeep);
  // The first Esc closes the pick list and the second leaves the message.
  console().add_keys({function_key(9), kKeyEsc, kKeyEsc});
  EXPECT_EQ(view(1), kReaderLeaveArea);
  EXPECT_TRUE(console().showed("  FILES        "));
  console().add_keys({function_key(4, KeyModifier::alt), kKeyEsc, kKeyEsc});
  EXPECT_EQ(view(1), kReaderLeaveArea);
  EXPECT_TRUE(console().showed("Give the name of the file to replace body with:"));
  EXPECT_FALSE(console().showed("Not available yet"));
  // The beep count runs on over all the views of a test, so this zero covers every key so far and
  // the unbound 'x' below brings it to 1.
  EXPECT_EQ(console().beep_count(), 0);
  console().add_keys({'x', kKeyEsc});
  view(1);
  EXPECT_EQ(console().beep_count(), 1);
}

TEST_F(ReaderCommands, PrintSendsTheMessageToThePrinter) {
  post_many(2);
  // An ordinary empty file takes the place of the printer device, so what was sent can be read
  // back once the view has returned.
  const std::string device = dir_.write("lp0", "");
  config().printer_device = device;
  console().add_keys({alt_key('p'), kKeyEsc});
  EXPECT_EQ(view(1), kReaderLeaveArea);
  const std::string printed = read_file(device);
  EXPECT_NE(printed.find("Area : "), std::string::npos);
  // The form feed must be the last byte, so that the page is ejected and the next message starts
  // on a new one.
  EXPECT_EQ(printed.back(), '\f');
}

TEST_F(ReaderCommands, WritingCommandsWrite) {
  post_many(2);
  reset_current_identity();
  install_writer();
  // Enter hands the new message to the area loop.
  console().add_key(kKeyIns);
  EXPECT_EQ(view(1), kReaderWrite);
  // A quick reply needs no header screen: typed into the editor, saved, stored; the view
  // shows the message answered again.
  console().add_keys({alt_key('q')});
  console().type("Quick answer");
  console().add_key(kKeyF2);
  EXPECT_EQ(view(2), static_cast<int32_t>(2));
  ASSERT_EQ(area_->num_msg, 3u);
  std::unique_ptr<MessageRecord> reply = load(3);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->header.from, "Other Name") << "the current name";
  EXPECT_EQ(reply->header.to, "Some Writer");
  EXPECT_EQ(reply->header.reply_to, uid_of(2));
  EXPECT_EQ(load(2)->header.replies[0], uid_of(3));
  // A reply opens the header screen; leaving it with Esc writes nothing.
  console().add_keys({alt_key('r'), kKeyEsc});
  EXPECT_EQ(view(2), static_cast<int32_t>(2));
  EXPECT_TRUE(console().showed("Attached files:"));
  EXPECT_EQ(area_->num_msg, 3u);
}

// A reply in another area quotes the message shown, which uses its lines up: whether the
// reply went elsewhere, into this area or nowhere (the header screen left with Esc), the view
// hands the message back to be loaded again instead of drawing the used lines.
TEST_F(ReaderCommands, ReplyInAnotherAreaShowsTheMessageAnsweredAgain) {
  post_many(1);
  post(reader_header(), numbered_lines(30));
  AreaRecord other;
  other.kind = kKindEchomail;
  other.base_type = kAreaJam | kAreaEchomail;
  other.tag = "OTHER";
  other.description = "Other area";
  other.path = dir_.file("other");
  install_writer();
  struct Case {
    AreaRecord* target;
    bool save;
    uint32_t other_count, here_count;
  };
  const Case cases[] = {
      {&other, false, 0, 2}, {&other, true, 1, 2}, {&record_, false, 1, 2}, {&record_, true, 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target->tag + (c.save ? " saved" : " left with Esc"));
    set_area_picker([&](AreaRecord*) { return c.target; });
    console().add_key(alt_key('o'));
    if (c.save) {
      console().add_keys({kKeyEnter, kKeyEnter, kKeyEnter});
      console().type("Answer elsewhere");
      console().add_key(kKeyF2);
    } else {
      console().add_key(kKeyEsc);
    }
    EXPECT_EQ(view(2), static_cast<int32_t>(2));
    EXPECT_EQ(area_->num_msg, c.here_count);
    MsgArea* elsewhere = area_open(other.path, kAreaOpenExisting, other.base_type);
    EXPECT_EQ(elsewhere ? elsewhere->num_msg : 0, c.other_count);
    if (elsewhere) area_close(elsewhere);
  }
  set_area_picker(nullptr);
}

TEST_F(ReaderCommands, QuitAsksWhenExitsAreConfirmed) {
  post_many(1);
  config().option_flags |= opt_confirm_exit;
  // The 'n' returns to the message, so a second Alt-X is needed before 'y' can end the view.
  console().add_keys({alt_key('x'), 'n', alt_key('x'), 'y'});
  EXPECT_EQ(view(1), kReaderQuit);
  EXPECT_TRUE(console().showed("Do you really want to exit Ketlo? [y/N]"));
  // at_key() keeps one screen for each key read, as it looked when the key was asked for. Four
  // screens prove that all four keys were used and no other was waited for.
  EXPECT_EQ(console().at_key().size(), 4u);
}

// At the last (visible) message, next hands the end of the area to the area loop, which
// looks at the base again (readarea_test); nothing is said here yet.
TEST_F(ReaderCommands, NextOnTheLastMessageAsksToLookAgain) {
  post_many(2);
  config().option_flags |= opt_end_of_area_box;
  console().add_key(kKeyRight);
  EXPECT_EQ(view(2), kReaderEndOfArea);
  EXPECT_EQ(console().beep_count(), 0);
  EXPECT_FALSE(console().showed("End of messages"));
  // With a next message the view goes on.
  console().add_key(kKeyRight);
  EXPECT_EQ(view(1), kReaderNext);
}

TEST_F(ReaderCommands, WithHidingTheLastVisibleMessageIsTheEnd) {
  open_area(kAreaMsg, kKindLocal);
  config().option_flags |= opt_private_visibility;
  const uint32_t first = post(reader_header(), "Open\r");
  MsgHeader secret = reader_header("Somebody Else");
  secret.attr = kAttrPrivate;
  post(secret, "Secret\r");
  record_.visible = std::make_unique<MarkList>();
  record_.visible->add(uid_of(first));
  console().add_key(kKeyRight);
  EXPECT_EQ(view(first), kReaderEndOfArea);
}

TEST_F(ReaderCommands, SpaceOrEnterPagesThenMovesOn) {
  post(reader_header(), numbered_lines(30));
  post_many(1);
  console().add_keys({kKeySpace, kKeyEnter});
  EXPECT_EQ(view(1), kReaderNext);
  EXPECT_EQ(console().at_key()[1].line(5).substr(0, 8), "Line 18 ");
}

TEST_F(ReaderCommands, GotoShowsTheTypedNumber) {
  post_many(42);
  console().type("42");
  console().add_key(kKeyEnter);
  EXPECT_EQ(view(3), 42);
  // Screen 1 was taken while waiting for the '2'. The '4' that opened the dialog already stands in
  // its field at column 35, so the opening digit is not lost.
  const ScreenImage& dialog = console().at_key()[1];
  EXPECT_EQ(dialog.line(13).substr(20, 14), "Goto message #");
  EXPECT_EQ(dialog.line(13).substr(35, 1), "4");
}

TEST_F(ReaderCommands, GotoStaysAfterEscOrANumberThatDoesNotExist) {
  open_area(kAreaJam, kKindEchomail);  // numbers keep their gaps
  post_many(5);
  // The first Esc drops the typed 4. Then 99 is refused, the space answers the notice and the last
  // Esc leaves the message.
  console().add_keys({'4', kKeyEsc, '9', '9', kKeyEnter, ' ', kKeyEsc});
  EXPECT_EQ(view(3), kReaderLeaveArea);
  EXPECT_TRUE(console().showed("Message not found"));
  EXPECT_EQ(area_->cur_msg, 3u);
  // A number that was deleted is not found either.
  ASSERT_EQ(msg_delete(area_, 4), 0);
  // The earlier notice would still count as shown, so the old screens are dropped and the next
  // check can only be met by the second attempt.
  console().forget_frames();
  console().add_keys({'4', kKeyEnter, ' ', kKeyEsc});
  EXPECT_EQ(view(3), kReaderLeaveArea);
  EXPECT_TRUE(console().showed("Message not found"));
}

TEST_F(ReaderCommands, GotoRefusesAPrivateMessageOfOthersWhenHidingApplies) {
  open_area(kAreaMsg, kKindNetmail);
  const uint32_t first = post(reader_header(), "Open\r");
  MsgHeader secret = reader_header("Somebody Else");
  secret.attr = kAttrPrivate;
  const uint32_t hidden = post(secret, "Secret\r");
  // The script types the number as one key, '0' + hidden, which works only for a single digit.
  ASSERT_LT(hidden, 10u);
  config().option_flags |= opt_private_visibility;
  console().add_keys({static_cast<int>('0' + hidden), kKeyEnter, ' ', kKeyEsc});
  EXPECT_EQ(view(first), kReaderLeaveArea);
  EXPECT_TRUE(console().showed("That is a private message not from or to yourself"));
  // The refusal must leave the current message alone as well as show the notice.
  EXPECT_EQ(area_->cur_msg, first);
}

TEST_F(ReaderCommands, ReplyLinksLeadUpDownAndOn) {
  post_many(3);
  MsgHeader parent = reader_header();
  // The links are written straight into the headers, with no reply made. In the fresh area the
  // parent becomes message 4, the one with two replies 5 and the child 6.
  parent.replies[0] = uid_of(2);
  const uint32_t p = post(parent, "Parent\r");
  MsgHeader two = reader_header();
  two.replies = {uid_of(1), uid_of(3)};
  const uint32_t t = post(two, "Two replies\r");
  MsgHeader child = reader_header();
  child.reply_to = uid_of(p);
  const uint32_t c = post(child, "Child\r");

  console().add_key(kKeyCtrlUp);
  EXPECT_EQ(view(c), static_cast<int32_t>(p));
  console().add_key(kKeyCtrlDown);
  // With a single reply there is nothing to choose, so the view goes straight to message 2 without
  // a list.
  EXPECT_EQ(view(p), 2);
  // Several replies: a pick list of number and sender.
  console().add_keys({kKeyCtrlDown, kKeyDown, kKeyEnter});
  EXPECT_EQ(view(t), 3);
  // Screens add up over the views of a test: 0 and 1 belong to the two moves above, 2 to the
  // Ctrl-Down here and 3 to the key read by the list.
  const ScreenImage& list = console().at_key()[3];
  EXPECT_TRUE(list.contains(" 0001 Some Writer"));
  EXPECT_TRUE(list.contains(" 0003 Some Writer"));
  // ESC in the list shows the message again.
  console().add_keys({kKeyCtrlDown, kKeyEsc});
  // Leaving the list returns the message's own number, 5, so the caller opens the same message
  // again.
  EXPECT_EQ(view(t), static_cast<int32_t>(t));
  // No parent: nothing happens.
  console().add_keys({kKeyCtrlUp, kKeyEsc});
  EXPECT_EQ(view(p), kReaderLeaveArea);
}

TEST_F(ReaderCommands, ReplyUpToADeletedParentDoesNothing) {
  post_many(2);
  MsgHeader child = reader_header();
  child.reply_to = uid_of(1);
  const uint32_t c = post(child, "Child\r");
  ASSERT_EQ(msg_delete(area_, 1), 0);
  console().add_keys({kKeyCtrlUp, kKeyEsc});
  // Deleting message 1 moves the later ones down in this Squish area, so the child posted as 3 is
  // now 2. Its link still holds the uid of the deleted parent.
  EXPECT_EQ(view(c - 1), kReaderLeaveArea);
}

TEST_F(ReaderCommands, JamNextReplyIsFollowedAndShownInTheLinks) {
  open_area(kAreaJam, kKindEchomail);
  post_many(4);
  MsgHeader h = reader_header();
  h.reply_next = uid_of(3);
  const uint32_t n = post(h, "Text\r");
  console().add_key(kKeyCtrlRight);
  EXPECT_EQ(view(n), 3);
  // The header stores the link as a uid, but the screen shows the message number it leads to.
  EXPECT_EQ(console().at_key()[0].line(0).substr(26, 9), "     \x10(3)");
}

TEST_F(ReaderCommands, BookmarkGoesBackOnlyInItsArea) {
  post_many(5);
  console().add_keys({alt_key('k'), kKeyRight});
  view(2);
  // The bookmark keeps the address of the area record and a uid, so it does not depend on message
  // numbers.
  EXPECT_EQ(bookmark().area, &record_);
  EXPECT_EQ(bookmark().uid, uid_of(2));
  console().add_key(alt_key('g'));
  EXPECT_EQ(view(4), 2);
  AreaRecord other;
  // Another record's address is enough to make the bookmark foreign. Alt-G then does nothing and
  // the view waits for the Esc.
  bookmark().area = &other;
  console().add_keys({alt_key('g'), kKeyEsc});
  EXPECT_EQ(view(4), kReaderLeaveArea);
}

TEST_F(ReaderCommands, NextAndPreviousMarked) {
  post_many(6);
  console().add_keys({function_key(5), kKeyEsc});
  view(2);
  console().add_keys({function_key(5), kKeyEsc});
  view(5);
  // Messages 2 and 5 are now marked, so from message 3 the next mark is 5 and the previous one is
  // 2.
  console().add_key(function_key(6));
  EXPECT_EQ(view(3), 5);
  console().add_key(function_key(6, KeyModifier::shift));
  EXPECT_EQ(view(3), 2);
  // Message 5 carries the last mark. The search does not wrap round to 2 but beeps and stays.
  console().add_keys({function_key(6), kKeyEsc});
  EXPECT_EQ(view(5), kReaderLeaveArea);
  EXPECT_EQ(console().beep_count(), 1);
}

TEST_F(ReaderCommands, MarkThreadMarksTheRepliesAndSkipsMissingLinks) {
  post_many(4);
  MsgHeader root = reader_header();
  // No message has the uid 999. The walk must step over it and still reach the third link.
  root.replies = {uid_of(2), 999, uid_of(3)};
  const uint32_t r = post(root, "Root\r");
  console().add_keys({alt_key('t'), ' ', kKeyEsc});
  view(r);
  ASSERT_TRUE(record_.marks);
  // The root counts too, so two replies and the root give the 3 in the notice. The missing link is
  // neither marked nor counted.
  EXPECT_EQ(record_.marks->ids(), (std::vector<uint32_t>{uid_of(2), uid_of(3), uid_of(r)}));
  EXPECT_TRUE(console().showed(" \xFE 3 messages were marked. Press any key."));
  EXPECT_EQ(console().at_key().back().line(1).substr(72), "[Marked]");
  // Following the links must not leave one of the replies as the current message.
  EXPECT_EQ(area_->cur_msg, r);
}

TEST_F(ReaderCommands, FindInTextScrollsToTheLineFoundAndHighlightsIt) {
  std::string text = numbered_lines(100);
  text.replace(text.find("Line 30\r"), 7, "Line 30 NEEDLE here");
  const uint32_t n = post(reader_header(), text);
  console().add_key(ctrl_key('f'));
  console().type("needle");
  console().add_keys({kKeyEnter, kKeyEsc});
  view(n);
  const ScreenImage& s = console().at_key().back();
  EXPECT_EQ(s.line(5).substr(0, 8), "Line 21 ");
  EXPECT_EQ(s.line(14).substr(0, 19), "Line 30 NEEDLE here");
  EXPECT_EQ(s.attribute(14, 0), colour(colour_highlight));
  EXPECT_EQ(s.attribute(13, 0), colour(colour_text));
  EXPECT_TRUE(console().showed("Give the keyword to look for:"));
}

TEST_F(ReaderCommands, ToggleKludgesShowsTheControlLines) {
  const uint32_t n = post(reader_header(), "Hello\r", "\x01MSGID: 2:2/3 1");
  config().option_flags &= ~opt_show_kludges;
  // The first Alt-V turns the control lines on and the second turns them off, so the three screens
  // show off, on and off.
  console().add_keys({alt_key('v'), alt_key('v'), kKeyEsc});
  view(n);
  EXPECT_EQ(console().at_key()[0].line(5).substr(0, 5), "Hello");
  EXPECT_EQ(console().at_key()[1].line(5).substr(0, 6), "\x01MSGID");
  EXPECT_EQ(console().at_key()[2].line(5).substr(0, 5), "Hello");
}

TEST_F(ReaderCommands, ChoosersSetTheCurrentNameAndAddress) {
  // Slot 0 keeps the address set by the fixture. The second address goes into slot 1, and the
  // count must grow with it.
  own_addresses().list[1] = {2, 5020, 9999, 1};
  own_addresses().count = 2;
  post_many(1);
  console().add_keys(
      {alt_key('n'), kKeyDown, kKeyEnter, alt_key('a'), kKeyDown, kKeyEnter, kKeyEsc});
  view(1);
  // Both choices are indexes from 0, so one Down in each list gives 1, the second entry.
  EXPECT_EQ(current_identity().name, 1);
  EXPECT_EQ(current_identity().aka, 1);
  EXPECT_TRUE(console().showed(" Joe Sysop"));
  EXPECT_TRUE(console().showed(" 2:5020/9999.1"));
}

TEST_F(ReaderCommands, TheCharacterSetChosenReadsTheMessageAgain) {
  config().config_dir = dir_.path();
  // One map reads MYSET into IBMPC and the other goes the opposite way. Their different levels, 1
  // and 2, let the check below tell which of them is listed.
  dir_.write("readmaps.dat", map_file({map_record("MYSET", "IBMPC", 1, '*'),
                                       map_record("IBMPC", "MYSET", 2, '-')}));
  const uint32_t n = post(reader_header(),
                          "Gr\xC3\xBC\xC3\x9F"
                          "e\r");
  console().add_keys({function_key(4), kKeyEsc, kKeyEsc});
  EXPECT_EQ(view(n), kReaderLeaveArea);  // Esc in the list changes nothing
  EXPECT_EQ(assumed_charset(), "IBMPC");

  // End goes to the last entry, UTF-8. The view then returns, because the text has to be loaded
  // again to be read in the new set.
  console().add_keys({function_key(4), kKeyEnd, kKeyEnter});
  EXPECT_EQ(view(n), kReaderChooseCharset);
  const std::vector<std::string> list = {" IBMPC    2 ", " MYSET    1 ", " ASCII    1 ",
                                         " UTF-8    4 "};
  for (const std::string& entry : list) EXPECT_TRUE(console().showed(entry)) << entry;
  EXPECT_FALSE(console().showed(" MYSET    2 "));  // a map out of IBMPC is not for reading
  EXPECT_EQ(assumed_charset(), "UTF-8");
  // Each two-byte UTF-8 letter becomes one IBMPC byte: C3 BC turns into 81 and C3 9F into E1.
  EXPECT_EQ(load(n)->lines.back().text,
            "Gr\x81\xE1"
            "e");

  console().add_keys({function_key(4), kKeyDown, kKeyEnter});
  view(n);
  // The eight bytes are "Gr", four bytes for the two accented letters, "e" and the carriage
  // return.
  EXPECT_EQ(load(n)->lines.back().text, std::string(8, '*'));  // level 1: every byte, CR too
}

TEST_F(ReaderCommands, ClearReceivedStoresAndShowsIt) {
  open_area(kAreaMsg, kKindNetmail);
  const uint32_t n = post(reader_header(kReaderUser), "For you\r");
  console().add_keys({ctrl_key('r'), kKeyEsc});
  view(n);
  // The message was posted without the received mark. It is there on the first screen because the
  // message is addressed to the user, and Ctrl-R takes it off again.
  EXPECT_NE(console().at_key()[0].line(0).find("rcv"), std::string::npos);
  EXPECT_EQ(console().at_key()[1].line(0).find("rcv"), std::string::npos);
  // The header is read back from the base itself, since the screen alone would not prove that the
  // change was stored.
  MsgHandle* h = msg_open(area_, kMsgHeaderOnly, static_cast<int32_t>(n));
  ASSERT_NE(h, nullptr);
  MsgHeader stored;
  ASSERT_GE(msg_read(h, &stored, 0, 0, nullptr, 0, nullptr), 0);
  msg_close(h);
  EXPECT_EQ(stored.attr & kAttrReceived, 0u);
}

TEST_F(ReaderCommands, PersonalViewIgnoresNormalOnlyCommandsAndEndsWithEsc) {
  post(reader_header(), numbered_lines(30));
  post_many(1);
  // First, last, the list, goto digits and quit are ignored; ESC ends the view.
  console().add_keys({kKeyCtrlHome, kKeyCtrlEnd, alt_key('l'), '1', alt_key('x'), kKeyEsc});
  EXPECT_EQ(view(1, kReaderPersonal), kReaderLeaveArea);
  // Six keys and six screens: none of the ignored keys ended the view early or opened a dialog
  // that took the next key.
  EXPECT_EQ(console().at_key().size(), 6u);
  // Next always moves on, even from the last message; page-or-next at the end says so.
  console().add_key(kKeyRight);
  EXPECT_EQ(view(2, kReaderPersonal), kReaderNext);
  console().add_keys({kKeySpace, kKeySpace});
  // The first Space pages and the second finds the end of the text. The result differs from
  // kReaderNext, so the caller can tell paging on from a plain move.
  EXPECT_EQ(view(1, kReaderPersonal), kReaderPageNextPersonal);
}

TEST_F(ReaderCommands, NodelistLookUpsShowTheListForTheSenderAddressAndTheNames) {
  TempDir index;
  const std::string raw = std::string(KETLO_TEST_DATA) + "/nodelist/NODELIST.359";
  ASSERT_EQ(fdx_compile(raw, index.path(), 0).error, "");
  open_area(kAreaMsg, kKindNetmail);  // netmail keeps the sender's address as stored
  // This has to follow open_area, which would reset the directory along with the rest of the
  // configuration.
  config().fd_nodelist_dir = index.path();
  MsgHeader header = reader_header("Otto Under", "Hello");
  header.from = "Heidi Hub";
  header.orig = {2, 280, 1, 5};
  const uint32_t n = post(header, "Text\r");
  // F7 the sender's address, Shift-F7 the From name, Ctrl-F7 the To name; each list is left
  // with Esc or Enter, and the message is shown again as it was.
  constexpr int kF7 = kKeyF1 + 6, kShiftF7 = 256 + 0x5A, kCtrlF7 = 256 + 0x64;
  // The keys alternate between message and list, so screens 1, 3 and 5 show the lists and screen 6
  // the message after the last one is closed.
  console().add_keys({kF7, kKeyEsc, kShiftF7, kKeyEnter, kCtrlF7, kKeyEsc, kKeyEsc});
  EXPECT_EQ(view(n), kReaderLeaveArea);
  // Finds the list row under the bar: a frame character in column 0 and the bar colour in column
  // 5. It returns the 25 columns after the frame, or an empty string if no row matches, which
  // fails the comparison.
  auto highlighted = [&](size_t k) {
    const ScreenImage& s = console().at_key()[k];
    for (int row = 0; row < s.rows; ++row)
      if (s.character(row, 0) == 0xB3 && s.attribute(row, 5) == colour(colour_list_bar))
        return s.line(row).substr(1, 25);
    return std::string();
  };
  EXPECT_EQ(highlighted(1).substr(0, 11), "Alpha Gamma");  // 2:280/1.5
  EXPECT_EQ(highlighted(3).substr(0, 9), "Heidi Hub");
  EXPECT_EQ(highlighted(5).substr(0, 10), "Otto Under");
  EXPECT_EQ(console().at_key()[6].line(5).substr(0, 4), "Text");
  EXPECT_EQ(load(n)->header.to, "Otto Under");  // what was picked is only shown
}

// Every row of the table has its handler and is found by its code, and no other code is.
TEST(ReaderCommandTable, EveryRowIsFoundAndActs) {
  for (const ReaderCommand& command : reader_commands()) {
    EXPECT_NE(command.run, nullptr) << command.word;
    EXPECT_EQ(find_reader_command(command.code), &command) << command.word;
  }
  EXPECT_EQ(find_reader_command(cmd_area_tag), nullptr);
  EXPECT_EQ(find_reader_command('a'), nullptr);
}

}  // namespace
}  // namespace ketlo::testing
