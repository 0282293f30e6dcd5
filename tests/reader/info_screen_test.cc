// The information screen with the Squish limits editor, the files summary and the files box.
#include "reader/info_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "msgbase/squish.h"
#include "platform/key_codes.h"
#include "reader/files_box.h"
#include "reader/reader_view_util.h"
#include "ui/colours.h"

namespace ketlo::testing {
namespace {

// Adds nothing to the shared reader fixture; it gives these tests their own suite name.
class InfoScreen : public ReaderViewTest {};

// Reads from column 9, where the text inside the frame begins, so an offset in the expected string
// is the screen column less 9. The length is passed in because the rest of the row holds blanks
// and the frame.
std::string row_at(const ScreenImage& s, int row, size_t length) {
  return s.line(row).substr(9, length);
}

TEST_F(InfoScreen, ShowsMessageAreaAndGeneralInfo) {
  open_area(kAreaSquish, kKindEchomail);
  record_.default_attr = kAttrLocal;
  record_.path = record_.path;
  post_many(2);
  const uint32_t n = post(reader_header(), "Twelve bytes", "\x01MSGID: 2:2/3 1\x01TZUTC: -0500");
  // Alt-I opens the screen, "x" closes it and Esc leaves the reader. The pictures are numbered by
  // key, taken as each is asked for: 0 is the message, 1 the information screen, 2 the message
  // again.
  console().add_keys({alt_key('i'), 'x', kKeyEsc});
  view(n);
  const ScreenImage& s = at_key(1);
  EXPECT_EQ(row_at(s, 1, 13), "Message info:");
  // The zone at the end comes from the TZUTC control line posted with the message.
  EXPECT_EQ(row_at(s, 3, 53), "Date written : Sun Jan 05 '25, 13:45:00  (UTC-05:00) ");
  EXPECT_EQ(row_at(s, 7, 19), "Files        : None");
  // Two messages were posted before this one, so it has number 3; the blanks behind it are part of
  // the check.
  EXPECT_EQ(row_at(s, 8, 20), "Message UID  : 3    ");
  EXPECT_EQ(row_at(s, 10, 10), "Area info:");
  EXPECT_EQ(row_at(s, 12, 16), "Desc : Test area");
  EXPECT_EQ(row_at(s, 13, 11), "Tag  : TEST");
  EXPECT_EQ(row_at(s, 14, 15), "Type : Echomail");
  EXPECT_EQ(row_at(s, 15, 11), "Attr : loc ");
  // The path depends on the temporary directory, so the length is worked out: 7 characters of
  // label and then the path.
  EXPECT_EQ(row_at(s, 16, 7 + record_.path.size()), "Path : " + record_.path);
  EXPECT_EQ(row_at(s, 17, 54), "Base : Squish (Max=0 Skip=0 Days=0) Hit 'C' to change.");
  EXPECT_EQ(row_at(s, 18, 20), "AKA  : 2:5020/9999.0");
  EXPECT_EQ(row_at(s, 19, 34), "Chars: ASCII (write), IBMPC (read)");
  EXPECT_EQ(row_at(s, 21, 13), "General info:");
  EXPECT_EQ(row_at(s, 23, 14), "Memory free : ");
  // These two corners pin down the frame, from row 0, column 7 to row 24, column 73.
  EXPECT_EQ(s.character(0, 7), 0xDA);
  EXPECT_EQ(s.character(24, 73), 0xD9);
  EXPECT_EQ(s.attribute(1, 9), colour(colour_box_text));
  // The size row: body and control lengths as the layer gives them.
  EXPECT_NE(s.line(6).find("(body: 12  controlinfo: "), std::string::npos);
  // The key closed the screen: the message is back.
  EXPECT_EQ(at_key(2).line(5).substr(0, 12), "Twelve bytes");
}

TEST_F(InfoScreen, WithoutAMessageTheDatesAreDashes) {
  open_area(kAreaMsg, kKindLocal);
  console().add_key(kKeyEsc);
  // Called directly with no message, so the first picture, number 0, is already this screen. The
  // area rows must still be filled in.
  info_screen(nullptr, record_, area_);
  EXPECT_EQ(row_at(at_key(0), 3, 16), "Date written : -");
  EXPECT_EQ(row_at(at_key(0), 14, 12), "Type : Local");
  EXPECT_EQ(row_at(at_key(0), 17, 12), "Base : *.MSG");
}

// The zone from the TZUTC line, as other programs write it; nothing for a missing or bad one.
TEST(WrittenZone, FromTheTzutcLine) {
  // The sign may be missing, which means east of UTC, and so may the blank after the colon. "1:00"
  // is not in the four-digit form and gives an empty string, as does a control text without the
  // line. The line is found before or after other control lines.
  const std::pair<const char*, const char*> cases[] = {
      {"\x01MSGID: 1:2/3 4\x01TZUTC: 0100", "  (UTC+01:00)"},
      {"\x01TZUTC: -0930\x01PID: x", "  (UTC-09:30)"},
      {"\x01TZUTC: +0200", "  (UTC+02:00)"},
      {"\x01TZUTC:0000", "  (UTC+00:00)"},
      {"\x01TZUTC: 1:00", ""},
      {"\x01MSGID: 1:2/3 4", ""},
  };
  for (const auto& [control, expected] : cases) {
    MessageRecord message;
    message.control = control;
    EXPECT_EQ(written_zone(message), expected) << control;
  }
}

TEST_F(InfoScreen, SquishLimitsAreEditedInTurnAndStored) {
  open_area(kAreaSquish, kKindEchomail);
  const uint32_t n = post(reader_header(), "Text\r");
  console().add_keys({alt_key('i'), 'c'});
  // The keys go through the fields in the order Max, Skip, Days. Enter takes the 500 and moves on
  // to Skip; the "7" typed there is dropped when Shift-Tab goes back to Max.
  console().type("500");
  console().add_key(kKeyEnter);
  // A field left with Shift-Tab keeps its old value, as every field of the line editor does.
  console().type("7");
  console().add_key(kKeyShiftTab);
  console().add_key(kKeyEnter);  // Max keeps 500
  console().type("9");
  console().add_key(kKeyTab);  // moves on to Days; Skip keeps 0
  console().type("30");
  // Enter takes 30 for Days and ends the editing, the first Esc closes the information screen and
  // the second leaves the reader.
  console().add_keys({kKeyEnter, kKeyEsc, kKeyEsc});
  view(n);
  SquishLimits limits;
  ASSERT_TRUE(squish_get_limits(area_, limits));
  EXPECT_EQ(limits, (SquishLimits{500, 0, 30}));
  // While the fields are edited the row shows the values from column 28.
  const ScreenImage& editing = console().at_key()[2];
  // Each value has four columns: Max 28 to 31, Skip 38 to 41 and Days 48 to 51, with the labels
  // between them.
  EXPECT_EQ(editing.line(17).substr(32, 6), " Skip=");
  EXPECT_EQ(editing.line(17).substr(42, 6), " Days=");
  EXPECT_EQ(editing.attribute(17, 28), colour(colour_input));
  // Nothing of the row before is left behind the fields, up to the frame.
  EXPECT_EQ(editing.line(17).substr(52, 22), ")" + std::string(20, ' ') + "\xB3");
  // Afterwards the row is written again, and the limits are in the base file.
  const ScreenImage& after = console().at_key()[console().at_key().size() - 2];
  EXPECT_EQ(row_at(after, 17, 57), "Base : Squish (Max=500 Skip=0 Days=30) Hit 'C' to change.");
  // Closing and opening the area again makes the limits come from the file and not from the open
  // area's memory. The new handle must go into area_, because the old one is no longer valid.
  area_close(area_);
  area_ = area_open(record_.path, kAreaOpenExisting, record_.base_type);
  ASSERT_NE(area_, nullptr);
  ASSERT_TRUE(squish_get_limits(area_, limits));
  EXPECT_EQ(limits, (SquishLimits{500, 0, 30}));
}

TEST_F(InfoScreen, EscLeavesTheLimitsEditorWithTheFieldUnchanged) {
  open_area(kAreaSquish, kKindEchomail);
  const uint32_t n = post(reader_header(), "Text\r");
  console().add_keys({alt_key('i'), 'C'});
  console().type("12");
  console().add_key(kKeyEnter);
  console().type("77");
  // The first Esc drops the 77 typed for Skip and leaves the editor, the other two close the
  // screen and the reader. Max was already taken with Enter, so 12 stays.
  console().add_keys({kKeyEsc, kKeyEsc, kKeyEsc});
  view(n);
  SquishLimits limits;
  ASSERT_TRUE(squish_get_limits(area_, limits));
  EXPECT_EQ(limits, (SquishLimits{12, 0, 0}));
}

TEST_F(InfoScreen, LimitsKeyDoesNothingOutsideSquish) {
  open_area(kAreaJam, kKindEchomail);
  const uint32_t n = post(reader_header(), "Text\r");
  console().add_keys({alt_key('i'), 'c', kKeyEsc});
  view(n);
  // In a JAM area "c" closes the screen like any other key. Three keys give three pictures, and
  // the last one shows the message again.
  EXPECT_EQ(console().at_key().size(), 3u);
  EXPECT_EQ(row_at(at_key(1), 17, 10), "Base : JAM");
  EXPECT_EQ(at_key(2).line(5).substr(0, 4), "Text");
}

TEST_F(InfoScreen, NetmailFilesSummaryAddsTheSizesOfAttachedFiles) {
  open_area(kAreaMsg, kKindNetmail);
  MsgHeader h = reader_header();
  h.attr = kAttrFileAttached;
  const std::string a = dir_.write("a.zip", std::string(3000, 'a'));
  const std::string b = dir_.write("b.zip", std::string(5000, 'b'));
  MessageRecord message;
  message.header.attr = kAttrFileAttached;
  strlist_add(message.header.attach_list, a);
  // Sizes are cut down to whole kilobytes: 3000 / 1024 gives 2.
  EXPECT_EQ(files_summary(message, record_), "2 KB");
  strlist_add(message.header.attach_list, dir_.file("missing.zip"));
  strlist_add(message.header.attach_list, b);
  // The missing file adds no term to the sum. The total adds the figures already cut down, 2 + 4 =
  // 6, whereas the 8000 bytes taken together would give 7.
  EXPECT_EQ(files_summary(message, record_), "2 + 4 = 6 KB");
  message.header.attr |= kAttrFileRequest;
  // With the request flag also set, the summary for this netmail area gives no sizes, although the
  // list still holds the files.
  EXPECT_EQ(files_summary(message, record_), "None");
  console().add_key(kKeyEsc);
  info_screen(&message, record_, area_);
  EXPECT_EQ(row_at(at_key(0), 7, 19), "Files        : None");
}

TEST_F(InfoScreen, JamShowsTheFilesBoxOnI) {
  open_area(kAreaJam, kKindNetmail);
  MsgHeader h = reader_header();
  h.attr = kAttrFileAttached | kAttrFileRequest;
  const std::string a = dir_.write("big.zip", std::string(4096, 'a'));
  strlist_add(h.attach_list, a);
  // One request has a password and one has none, so both forms of the right-hand column are drawn.
  strlist_add(h.request_list, "FILES", "pw");
  strlist_add(h.request_list, "NODELIST");
  const uint32_t n = post(h, "Text\r");
  // The second "i" opens the files box from the information screen, so picture 2, taken when the
  // blank is asked for, shows the box.
  console().add_keys({alt_key('i'), 'i', ' ', kKeyEsc});
  view(n);
  EXPECT_EQ(row_at(at_key(1), 7, 40), "Files        : Press 'I' for more info..");
  // Two rows of files: a = 12 - 1 = 11, the window from row 9 to row 15.
  const ScreenImage& box = at_key(2);
  // The box has its left edge in column 8, the divider in 46 and the right edge in 70. Row 9 is
  // the top, row 12 the line below the headings and row 15 the bottom; the divider has a different
  // joint character in each of these rows.
  EXPECT_EQ(box.character(9, 8), 0xDA);
  EXPECT_EQ(box.character(9, 46), 0xD1);
  EXPECT_EQ(box.line(10).substr(8, 18), "\xB3 Attached files: ");
  EXPECT_EQ(box.line(10).substr(46, 19), "\xB3 Requested files: ");
  EXPECT_EQ(box.line(11).substr(46, 24), "\xB3 Filename     Password ");
  EXPECT_EQ(box.character(12, 8), 0xC3);
  EXPECT_EQ(box.character(12, 46), 0xC5);
  EXPECT_EQ(box.character(12, 70), 0xB4);
  EXPECT_EQ(box.character(13, 46), 0xB3);
  EXPECT_EQ(box.character(15, 46), 0xCF);
  // The name column shows the path as stored, cut to 27 characters or filled up with blanks. The
  // size takes the next 8 columns, and 4096 bytes are 4 kB, which makes 35 in all.
  const std::string name = a.substr(0, 27);
  EXPECT_EQ(box.line(13).substr(10, 35), name + std::string(27 - name.size(), ' ') + "    4 kB");
  // The name takes 12 columns and a blank, the password 8, so the password starts in column 61,
  // right below its heading.
  EXPECT_EQ(box.line(13).substr(48, 21), "FILES        pw      ");
  EXPECT_EQ(box.line(14).substr(48, 8), "NODELIST");
  EXPECT_EQ(box.attribute(10, 10), colour(colour_form_hot));
}

}  // namespace
}  // namespace ketlo::testing
