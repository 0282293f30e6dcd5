// The message view on real bases: the header rows, the reply links with their triangles, the
// "[Marked]" flag, body colours by line kind, paging with the percentage, the status line.
#include "reader/message_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/config.h"
#include "message/header_texts.h"
#include "msgbase/dates.h"
#include "platform/key_codes.h"
#include "reader/draw_header.h"
#include "reader/reader_view_util.h"
#include "ui/colours.h"
#include "ui/screen.h"
#include "ui/status.h"
#include "ui/ui_settings.h"

namespace ketlo::testing {
namespace {

// Gives the attribute byte expected on the screen for a colour slot, so the tests follow the
// colours in force and name no colour values.
uint8_t slot(ColourSlot s) {
  return colour(s);
}

// Adds nothing to its base; it only gives the header tests a suite of their own. The tests queue
// their keys before they call view, which reads them, and at_key(k) counts on over all views of a
// test: after a first view that took one key, the second view's first screen is at_key(1).
class HeaderTest : public ReaderViewTest {};

TEST(FormatDate, StylesAndTheEmptyDate) {
  const uint32_t t = sunday_5_january_2025(13, 45, 7);
  EXPECT_EQ(format_date(t, kDateLong), "Sun Jan 05 '25, 13:45:07");
  EXPECT_EQ(format_date(t, kDateShort), "Jan 05");
  EXPECT_EQ(format_date(t, kDateHeader), "Sun Jan 05, 13:45");
  // Zero counts as no date and gives a dash, not a formatted time.
  EXPECT_EQ(format_date(0, kDateHeader), "-");
  // The fourth part is the point: 0 leaves it out, 7 adds ".7".
  EXPECT_EQ(format_address({2, 5020, 9999, 0}), "2:5020/9999");
  EXPECT_EQ(format_address({2, 5020, 9999, 7}), "2:5020/9999.7");
}

TEST_F(HeaderTest, NetmailToTheUserShowsAddressesAttributesAndTheHighlightedName) {
  open_area(kAreaMsg, kKindNetmail);
  MsgHeader h = reader_header(kReaderUser, "Hello there");
  h.attr = kAttrPrivate | kAttrCrash;
  const uint32_t n = post(h, "Body\r");
  console().add_key(kKeyEsc);
  EXPECT_EQ(view(n), -3);
  const ScreenImage& s = at_key(0);
  EXPECT_EQ(s.line(0).substr(0, 24), "Date : Sun Jan 05, 13:45");
  EXPECT_EQ(s.attribute(0, 0), slot(colour_header_label));
  EXPECT_EQ(s.attribute(0, 8), slot(colour_header_top));
  // The received mark set on loading is shown too ("rcv").
  EXPECT_EQ(s.line(0).substr(39), std::string(41 - 12, ' ') + "pvt cra rcv ");
  // The flags end at the right edge: 29 blanks fill columns 39 to 67 and "pvt cra rcv " columns 68
  // to 79, so column 79 is the blank after the last flag and has the flag colour too.
  EXPECT_EQ(s.attribute(0, 79), slot(colour_marked));
  // The whole row is compared: 7 columns of label, 43 for the name, then the address from column
  // 50, padded to 80. Leftovers anywhere in the row would fail.
  EXPECT_EQ(s.line(1), "From : " + std::string("Some Writer") + std::string(43 - 11, ' ') +
                           "2:2/3" + std::string(25, ' '));
  EXPECT_EQ(s.line(2).substr(0, 16), "To   : Joe Sysop");
  // "Joe Sysop" fills columns 7 to 15. The highlight ends with the name, so column 17 is back in
  // the plain header colour.
  EXPECT_EQ(s.attribute(2, 7), slot(colour_highlight));
  EXPECT_EQ(s.attribute(2, 17), slot(colour_header_text));
  EXPECT_EQ(s.line(2).substr(50, 11), "2:5020/9999");
  EXPECT_EQ(s.line(3).substr(0, 18), "Subj : Hello there");
  EXPECT_EQ(s.line(4), std::string(80, '\xC4'));
  EXPECT_EQ(s.attribute(4, 0), slot(colour_header_rule));
}

TEST_F(HeaderTest, RowsByAreaKind) {
  struct Case {
    uint16_t kind;
    std::string from_row, to_row;
  };
  const Case cases[] = {
      {kKindEchomail, "From : Some Writer", "To   : All"},
      {kKindNews, "From : Some Writer", "Org  : Acme Corp"},
      {kKindMail, "From : Some Writer", "To   : All"},
  };
  for (const Case& c : cases) {
    open_area(kAreaJam, c.kind);
    MsgHeader h = reader_header();
    h.date_written = 0;
    // Every case gets the same control lines, so the differences between the rows come from the
    // area kind alone: the organization takes the recipient's row in news and is not shown there
    // in mail.
    const uint32_t n = post(h, "Text\r", "\x01MSGID: 2:2/3 1234\x01ORGANIZATION: Acme Corp");
    console().add_key(kKeyEsc);
    view(n);
    const ScreenImage& s = at_key(0);
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(s.line(0).substr(0, 8), "Date : -");
    EXPECT_EQ(s.line(1).substr(0, c.from_row.size()), c.from_row);
    EXPECT_EQ(s.line(2).substr(0, c.to_row.size()), c.to_row);
    // Only netmail and echo-like areas show the sender's address; only netmail the recipient's.
    const bool from_address = c.kind == kKindEchomail;
    EXPECT_EQ(s.line(1).find("2:2/3") != std::string::npos, from_address);
    EXPECT_EQ(s.line(2).find("2:5020/9999"), std::string::npos);
  }
}

TEST_F(HeaderTest, GatewayNetmailShowsTheInternetAddressVia) {
  open_area(kAreaMsg, kKindNetmail);
  // The header names only the gateway, "uucp"; the real recipient is in the "to:" line that opens
  // the text. The row has to join the two.
  const uint32_t n = post(reader_header("uucp"), "to: joe@example.com\r\rHi\r");
  console().add_key(kKeyEsc);
  view(n);
  EXPECT_EQ(at_key(0).line(2).substr(0, 46), "To   : joe@example.com (via uucp, 2:5020/9999)");
}

TEST_F(HeaderTest, FileListsTakeTheSubjectRow) {
  open_area(kAreaJam, kKindNetmail);
  MsgHeader h = reader_header();
  // With an empty subject the row lists the file names under "Freq". The two messages below have a
  // subject, which keeps the row, and a suffix tells which lists there are.
  h.subject = "";
  h.attr = kAttrFileRequest;
  strlist_add(h.request_list, "FILES.LST", "secret");
  strlist_add(h.request_list, "NODELIST.ZIP");
  const uint32_t n = post(h, "Text\r");
  MsgHeader both = reader_header("All", "Files for you");
  strlist_add(both.attach_list, "a.zip");
  const uint32_t m = post(both, "Text\r");
  MsgHeader long_subject = reader_header("All", std::string(80, 's'));
  strlist_add(long_subject.attach_list, "a.zip");
  strlist_add(long_subject.request_list, "b.zip");
  const uint32_t l = post(long_subject, "Text\r");
  // One key for each of the three views, so their screens are at_key(0), at_key(1) and at_key(2).
  console().add_keys({kKeyEsc, kKeyEsc, kKeyEsc});
  view(n);
  EXPECT_EQ(at_key(0).line(3).substr(0, 37), "Freq : FILES.LST !secret NODELIST.ZIP");
  // The option changes only how a password is joined to its file name: the blank before the "!"
  // goes. The message in the base stays as it is, so the text is built again from the loaded
  // header.
  config().option_flags |= opt_frq_password_joined;
  EXPECT_EQ(file_list_text(load(n)->header), "FILES.LST!secret NODELIST.ZIP");
  view(m);
  EXPECT_EQ(at_key(1).line(3).substr(0, 26), "Subj : Files for you (Att)");
  // Too long for the suffix: cut to 69 - 10 characters, then "..", a blank and the suffix.
  view(l);
  // The parts fill the row exactly: 7 + 59 + 3 + 10 + 1 = 80 columns. Uncut, the subject of 80
  // characters would push the suffix off the screen.
  EXPECT_EQ(at_key(2).line(3), "Subj : " + std::string(59, 's') + ".. " + " (Att/Frq)" + " ");
}

TEST_F(HeaderTest, ReplyLinksWithTheirTriangles) {
  open_area(kAreaSquish, kKindEchomail);
  post_many(20);
  MsgHeader h = reader_header();
  // Links are stored as identifiers but shown as message numbers, so the view has to look each one
  // up in the area.
  h.reply_to = uid_of(12);
  h.replies[0] = uid_of(15);
  h.replies[1] = uid_of(20);
  const uint32_t n = post(h, "Text\r");
  console().add_key(kKeyEsc);
  view(n);
  const ScreenImage& s = at_key(0);
  // Columns 26 to 29 hold the original's number, right-aligned, 30 and 31 the triangles, and each
  // reply follows with a blank after it. The literal is split because "\x1015" would be read as
  // one long hex escape.
  EXPECT_EQ(s.line(0).substr(26, 12),
            "  12\x11\x10"
            "15 20 ");
  EXPECT_EQ(s.attribute(0, 28), slot(colour_title));
  // The view leaves the area on the message shown, whatever the look-ups opened.
  EXPECT_EQ(area_->cur_msg, n);
}

TEST_F(HeaderTest, LinksToMessagesThatAreGoneAreLeftOut) {
  open_area(kAreaSquish, kKindEchomail);
  post_many(3);
  MsgHeader h = reader_header();
  h.reply_to = uid_of(2);
  // No message has this identifier: the first reply is left out and the second moves up to stand
  // right after the triangle.
  h.replies[0] = 999;
  h.replies[1] = uid_of(3);
  const uint32_t n = post(h, "Text\r");
  // Deleted only after the reply was posted, so the stored link now names a message that is gone.
  // It must not turn into a link to a neighbour.
  ASSERT_EQ(msg_delete(area_, 2), 0);
  console().add_key(kKeyEsc);
  // Squish numbers close up: the third message is number 2 now.
  view(n - 1);
  // Four blanks stand for the number and a fifth for the left triangle, which goes with it. The
  // reply is still found by its identifier although its number fell from 3 to 2.
  EXPECT_EQ(at_key(0).line(0).substr(26, 8),
            "     \x10"
            "2 ");
}

TEST_F(HeaderTest, LinksToPrivateMessagesOfOthersAreHiddenWhereHidingApplies) {
  open_area(kAreaMsg, kKindNetmail);
  MsgHeader secret = reader_header("Somebody Else");
  secret.attr = kAttrPrivate;
  const uint32_t hidden = post(secret, "Secret\r");
  MsgHeader mine = reader_header(kReaderUser);
  mine.attr = kAttrPrivate;
  const uint32_t open = post(mine, "Mine\r");
  MsgHeader h = reader_header(kReaderUser);
  h.reply_to = uid_of(hidden);
  h.replies[0] = uid_of(open);
  const uint32_t n = post(h, "Text\r");
  console().add_keys({kKeyEsc, kKeyEsc});
  view(n);
  // The same message is viewed twice and only this option differs. Without it the link to somebody
  // else's private message is shown; with it that link goes, while the private message to the user
  // stays linked.
  config().option_flags |= opt_private_visibility;
  view(n);
  EXPECT_EQ(at_key(0).line(0).substr(26, 8),
            "   " + std::to_string(hidden) + "\x11\x10" + std::to_string(open) + " ");
  EXPECT_EQ(at_key(1).line(0).substr(26, 8), "     \x10" + std::to_string(open) + " ");
}

TEST_F(HeaderTest, MarkedFlagFollowsTheMarkCommand) {
  open_area(kAreaMsg, kKindEchomail);
  const uint32_t n = post(reader_header(), "Text\r");
  // The mark key toggles. Each screen shows the effect of the keys before it: at_key(1) follows
  // the first press and at_key(2) the second.
  console().add_keys({function_key(5), function_key(5), kKeyEsc});
  view(n);
  EXPECT_EQ(at_key(0).line(1).substr(72), "        ");
  EXPECT_EQ(at_key(1).line(1).substr(72), "[Marked]");
  EXPECT_EQ(at_key(1).attribute(1, 72), slot(colour_marked));
  EXPECT_EQ(at_key(2).line(1).substr(72), "        ");
  // Taking the last mark away leaves an empty list, not a null pointer.
  EXPECT_TRUE(record_.marks && record_.marks->empty());
  // A message that is marked already shows the flag at once.
  record_.marks->add(uid_of(n));
  console().add_key(kKeyEsc);
  view(n);
  // The first view took three keys, so the screen of this one has index 3.
  EXPECT_EQ(at_key(3).line(1).substr(72), "[Marked]");
}

// On the screen of 80 by 25, rows 0 to 4 are the header, rows 5 to 23 the 19 body rows and row 24
// the status line. The rows and percentages expected below rest on this layout.
class BodyTest : public ReaderViewTest {};

TEST_F(BodyTest, ColoursByLineKind) {
  open_area(kAreaSquish, kKindEchomail);
  const std::string text =
      "Hello\r"
      "JS> quoted\r"
      "--- Tosser\r"
      " * Origin: Somewhere (2:123/456)\r";
  const uint32_t n = post(reader_header(), text, "\x01MSGID: 2:123/456 1234");
  console().add_keys({kKeyEsc});
  view(n);
  const ScreenImage& hidden = at_key(0);
  EXPECT_EQ(hidden.line(5).substr(0, 5), "Hello");
  const struct {
    int row;
    ColourSlot slot;
  } rows[] = {{5, colour_text}, {6, colour_quote}, {7, colour_origin}, {8, colour_origin}};
  for (auto r : rows) {
    EXPECT_EQ(hidden.attribute(r.row, 0), slot(r.slot)) << r.row;
    // Column 79 lies beyond the text of all four lines: the colour of a line runs to the edge of
    // the screen.
    EXPECT_EQ(hidden.attribute(r.row, 79), slot(r.slot)) << r.row;
  }
  // Kludges shown: the control line comes first, in its own colour.
  config().option_flags |= opt_show_kludges;
  console().add_key(kKeyEsc);
  view(n);
  EXPECT_EQ(at_key(1).line(5).substr(0, 6), "\x01MSGID");
  EXPECT_EQ(at_key(1).attribute(5, 0), slot(colour_kludge));
  EXPECT_EQ(at_key(1).line(6).substr(0, 5), "Hello");
}

// Hudson text lies in records of 255 bytes, and its positions count their length bytes too:
// a text read in pieces across records shows every byte once (the end of the origin line was
// shown twice).
TEST_F(BodyTest, HudsonTextAcrossRecordsIsShownOnce) {
  open_area(kAreaHudson, kKindEchomail);
  const std::string origin = " * Origin: Greta's Garden BBS (2:2426/1300)";
  // 700 characters need more than two records (2 x 255 = 510), so the lines after them are reached
  // only by reading across record borders.
  const uint32_t n =
      post(reader_header(), std::string(700, 'x') + "\r--- BlueWave\r" + origin + "\r");
  console().add_key(kKeyEsc);
  view(n);
  const ScreenImage& s = at_key(0);
  // How many rows the long run takes depends on the wrapping, so the tear line is searched for
  // from the first body row.
  int row = 5;
  while (row < 24 && s.line(row).substr(0, 3) != "---") ++row;
  // The origin line is expected one row further down and must still be in the body, whose last row
  // is 23.
  ASSERT_LT(row, 23);
  // Comparing the padding as well catches an end of the line that is repeated behind it.
  EXPECT_EQ(s.line(row + 1), origin + std::string(80 - origin.size(), ' '));
}

TEST_F(BodyTest, ShortTextShowsAllAndBlankRowsBelow) {
  open_area(kAreaMsg, kKindEchomail);
  const uint32_t n = post(reader_header(), "one\rtwo\rthree\r");
  console().add_key(kKeyEsc);
  view(n);
  const ScreenImage& s = at_key(0);
  EXPECT_EQ(s.line(24).substr(38, 4), "100%");
  // The three lines take rows 5 to 7. The rows below must be blank and also have the text colour.
  for (int row = 8; row <= 23; ++row) {
    EXPECT_EQ(s.line(row), std::string(80, ' ')) << row;
    EXPECT_EQ(s.attribute(row, 40), slot(colour_text)) << row;
  }
  EXPECT_EQ(s.cursor.row, 5);
  EXPECT_EQ(s.cursor.column, 0);
}

TEST_F(BodyTest, PagingMovesByTheBodyLessOneAndShowsThePercentage) {
  open_area(kAreaSquish, kKindEchomail);
  const uint32_t n = post(reader_header(), numbered_lines(100));
  console().add_keys({kKeyPgDn, kKeyPgDn, kKeyPgUp, kKeyDown, kKeyUp, kKeyUp, kKeyEnd, kKeyDown,
                      kKeyHome, kKeyEsc});
  view(n);
  struct Expect {
    const char* first_line;
    const char* percent;
  };
  const Expect expected[] = {
      {"Line 0", " 19%"},  {"Line 18", " 37%"}, {"Line 36", " 55%"}, {"Line 18", " 37%"},
      {"Line 19", " 38%"}, {"Line 18", " 37%"}, {"Line 17", " 36%"}, {"Line 81", "100%"},
      {"Line 81", "100%"}, {"Line 0", " 19%"},
  };
  for (size_t k = 0; k < std::size(expected); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(at_key(k).line(5).substr(0, std::string(expected[k].first_line).size() + 1),
              std::string(expected[k].first_line) + " ");
    EXPECT_EQ(at_key(k).line(24).substr(38, 4), expected[k].percent);
  }
}

TEST_F(BodyTest, PageDownNearTheEndClearsTheRowsBelowTheLastLine) {
  open_area(kAreaSquish, kKindEchomail);
  const uint32_t n = post(reader_header(), numbered_lines(30));
  console().add_keys({kKeyPgDn, kKeyEsc});
  view(n);
  const ScreenImage& s = at_key(1);
  // Page down takes its full step of 18 although only 12 lines are left, which fill rows 5 to 16.
  // It does not stop at a full body as End does.
  EXPECT_EQ(s.line(5).substr(0, 8), "Line 18 ");
  EXPECT_EQ(s.line(16).substr(0, 8), "Line 29 ");
  EXPECT_EQ(s.line(17), std::string(80, ' '));
  EXPECT_EQ(s.line(24).substr(38, 4), "100%");
}

TEST_F(BodyTest, StatusLineNamesTheAreaAndTheNumbers) {
  open_area(kAreaSquish, kKindEchomail);
  post_many(4);
  console().add_key(kKeyEsc);
  view(2);
  const std::string status = at_key(0).line(24);
  // The columns are fixed: the area name is padded up to column 37, the percentage stands in 38 to
  // 41 and the numbers are right-aligned. That is why other tests read the percentage with
  // substr(38, 4).
  EXPECT_EQ(status.substr(0, 72),
            "Area: Test area" + std::string(22, ' ') + " 100%  Current:     2, high:     4 ");
  EXPECT_EQ(at_key(0).attribute(24, 0), slot(colour_status));
}

TEST_F(BodyTest, ResizedTerminalGetsTheWholeReaderAgain) {
  open_area(kAreaSquish, kKindEchomail);
  const uint32_t n = post(reader_header(), numbered_lines(40));
  record_.marks = std::make_unique<MarkList>();
  record_.marks->add(uid_of(n));
  // The resize comes before the key in the script, so the first screen recorded is already the
  // wide one.
  console().add_resize(100, 30);
  console().add_key(kKeyEsc);
  view(n);
  const ScreenImage& s = at_key(0);
  ASSERT_EQ(s.columns, 100);
  // The flag keeps to the right edge: 100 - 8 = 92.
  EXPECT_EQ(s.line(1).substr(92), "[Marked]");
  EXPECT_EQ(s.line(0).substr(80, 12), std::string(12, ' '));
  EXPECT_EQ(s.attribute(2, 85), slot(colour_header_text));
  EXPECT_EQ(s.line(4), std::string(100, '\xC4'));
  // 24 body rows now, and the status line on the new bottom row.
  EXPECT_EQ(s.line(28).substr(0, 8), "Line 23 ");
  EXPECT_EQ(s.line(29).substr(0, 15), "Area: Test area");
  EXPECT_EQ(s.line(29).substr(38, 4), " 60%");
}

// Narrower than the text was cut for: the paragraph is cut again, and its end is still shown.
TEST_F(BodyTest, ResizedTerminalGetsTheTextCutForItsNewWidth) {
  open_area(kAreaSquish, kKindEchomail);
  std::string paragraph;
  for (int i = 1; i <= 25; ++i) paragraph += "word" + std::to_string(100 + i) + " ";
  paragraph += "THE-END\r";
  const uint32_t n = post(reader_header(), paragraph);
  console().add_resize(60, 25);
  console().add_key(kKeyEsc);
  view(n);
  const ScreenImage& s = at_key(0);
  ASSERT_EQ(s.columns, 60);
  EXPECT_EQ(s.line(5).substr(0, 8), "word101 ");
  // 25 words of 8 columns and the end: 7 words a line at 60 columns.
  EXPECT_EQ(s.line(6).substr(0, 8), "word108 ");
  // Rows 5 to 7 take 21 words, so row 8 holds word122 to word125 and then the end.
  EXPECT_NE(s.line(8).find("THE-END"), std::string::npos) << s.line(8);
}

// The reader runs the clock while it shows a message and leaves it as it found it, so that the
// area list has its clock again after a visit.
TEST_F(BodyTest, TheClockRunsAfterTheReaderAsItDidBefore) {
  open_area(kAreaSquish, kKindEchomail);
  const uint32_t n = post(reader_header(), numbered_lines(3));
  // Both states are needed: a reader that simply left the clock on, or off, would pass with one of
  // them.
  for (const bool running : {true, false}) {
    running ? clock_on() : clock_off();
    console().add_key(kKeyEsc);
    view(n);
    EXPECT_EQ(clock_running(), running);
  }
}

}  // namespace
}  // namespace ketlo::testing
