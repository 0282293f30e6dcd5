// The demo description reader: what a description turns into, and its complaints.
#include "mkdemo/description.h"

#include <gtest/gtest.h>

#include "core/area.h"
#include "msgbase/msgbase.h"

namespace ketlo::mkdemo {
namespace {

// The first message leaves out "to", "attr" and "reply" to show their defaults; the second sets
// them and refers back to the first by its label.
const char kSmall[] =
    "# a comment\n"
    "@settings\n"
    "zone: 2\n"
    "address: 2:5020/1234\n"
    "\n"
    "@area TEST.ECHO\n"
    "format: jam\n"
    "kind: echomail\n"
    "path: jam/test\n"
    "description: A test echo\n"
    "\n"
    "@message first\n"
    "from: Alice Anders, 2:5020/1\n"
    "subject: Hello\n"
    "date: 2026-12-01 09:15:00\n"
    "kludge: PID: Test 1\n"
    "seen-by: 5020/1 1234\n"
    "path: 5020/1\n"
    "\n"
    "Line one\n"
    "\n"
    "@@ not a block\n"
    "## not a comment\n"
    "# a comment, which the body leaves out\n"
    "\n"
    "\n"
    "@message\n"
    "from: Sergei Volkov, 2:5030/1955.3\n"
    "to: Alice Anders, 1:261/38\n"
    "subject: Re: Hello\n"
    "date: 2026-12-02 10:00\n"
    "attr: pvt cra\n"
    "reply: first\n"
    "chrs: CP866 2\n"
    "kludge: TZUTC: 0300\n"
    "kludge: INTL 1:261/38 2:5030/1955\n"
    "deleted: yes\n"
    "\n"
    "Привет\n";

TEST(DemoDescription, ReadsAreasAndMessages) {
  std::string error;
  auto d = parse_description(kSmall, "small.txt", error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->zone, 2);
  // Without a "hudson:" line the path stays empty, which is accepted as long as no area uses that
  // format.
  EXPECT_EQ(d->hudson_path, "");
  ASSERT_EQ(d->areas.size(), 1u);
  const DemoArea& area = d->areas[0];
  EXPECT_EQ(area.tag, "TEST.ECHO");
  EXPECT_EQ(area.description, "A test echo");
  // The format and the kind are two fields in the text but end up as bits of one value.
  EXPECT_EQ(area.base_type, kAreaJam | kAreaEchomail);
  EXPECT_EQ(area.path, "jam/test");
  ASSERT_EQ(area.messages.size(), 2u);

  const DemoMessage& first = area.messages[0];
  EXPECT_EQ(first.label, "first");
  EXPECT_EQ(first.from, "Alice Anders");
  EXPECT_EQ(first.to, "All");
  // The zone, net and node come from the text; a point that is not written is 0.
  EXPECT_EQ(first.orig, (NetAddress{2, 5020, 1, 0}));
  EXPECT_EQ(first.dest, (NetAddress{2, 5020, 1234, 0}));  // no address given: the own one
  // The written time is counted from 1970 without any zone shift: 20788 days * 86400 + 33300
  // seconds for 09:15.
  EXPECT_EQ(first.date, 1796116500u);                     // as the fixtures' dates count
  // The body keeps its inner empty line, loses the trailing ones and the comment; "@@" stands
  // for "@", "##" for "#".
  EXPECT_EQ(first.body, "Line one\r\r@ not a block\r# not a comment");
  // The whole field value is one entry; it is not split at the blank.
  EXPECT_EQ(first.seenby, std::vector<std::string>{"5020/1 1234"});
  EXPECT_EQ(first.path, std::vector<std::string>{"5020/1"});
  // -1 means "no reply", because 0 is a valid message index.
  EXPECT_EQ(first.reply_to, -1);
  EXPECT_FALSE(first.deleted);
  // The generated MSGID comes before the kludges taken from the text, each introduced by \x01 with
  // nothing after it.
  EXPECT_EQ(first.control, "\x01MSGID: " + first.msgid + "\x01PID: Test 1");
  EXPECT_TRUE(first.msgid.starts_with("2:5020/1 ")) << first.msgid;
  // Nine characters for "2:5020/1 " with its blank, then a serial of eight.
  EXPECT_EQ(first.msgid.size(), 9u + 8u);

  const DemoMessage& second = area.messages[1];
  EXPECT_EQ(second.orig, (NetAddress{2, 5030, 1955, 3}));
  EXPECT_EQ(second.dest, (NetAddress{1, 261, 38, 0}));
  EXPECT_EQ(second.attr, kAttrPrivate | kAttrCrash);
  // The label "first" has been resolved to that message's index in the area.
  EXPECT_EQ(second.reply_to, 0);
  EXPECT_TRUE(second.deleted);
  // Each of the six letters takes two bytes in the source text and one here, so the body is
  // converted before it is stored.
  EXPECT_EQ(second.body, "\x8f\xe0\xa8\xa2\xa5\xe2");  // in CP866, as the CHRS says
  // The order is fixed and not that of the text: INTL moves to the front although it is written
  // last, then come MSGID, REPLY and CHRS, and the remaining kludges follow. CHRS needs a literal
  // of its own, since its C is a hex digit and would be read as part of \x01.
  EXPECT_EQ(second.control, "\x01INTL 1:261/38 2:5030/1955\x01MSGID: " + second.msgid +
                                "\x01REPLY: " + first.msgid +
                                "\x01"
                                "CHRS: CP866 2\x01TZUTC: 0300");

  // The serials depend only on the text: a second reading gives the same MSGIDs.
  auto again = parse_description(kSmall, "small.txt", error);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->areas[0].messages[1].msgid, second.msgid);
  // Only the last eight characters are compared, as the addresses in front differ anyway.
  EXPECT_NE(first.msgid.substr(first.msgid.size() - 8),
            second.msgid.substr(second.msgid.size() - 8));
}

TEST(DemoDescription, AUtf8MessageKeepsItsTextsAsWritten) {
  const std::string text =
      "@settings\nzone: 2\naddress: 2:5020/1234\n\n@area A\nformat: squish\nkind: echomail\n"
      "path: a\n\n@message\nfrom: J\u00fcrgen, 2:5020/1\nsubject: \u65e5\u672c \u20ac\n"
      "date: 2026-01-01 10:00\nchrs: UTF-8 4\n\nTsch\u00fc\u00df \u2500\n";
  std::string error;
  auto d = parse_description(text, "t.txt", error);
  ASSERT_TRUE(d) << error;
  const DemoMessage& m = d->areas[0].messages[0];
  // With a UTF-8 CHRS nothing is converted: the u with its umlaut stays the two bytes C3 BC.
  EXPECT_EQ(m.from, "J\xC3\xBCrgen");
  EXPECT_EQ(m.subject, "\xE6\x97\xA5\xE6\x9C\xAC \xE2\x82\xAC");
  EXPECT_EQ(m.body, "Tsch\xC3\xBC\xC3\x9F \xE2\x94\x80");
  EXPECT_EQ(m.control, "\x01MSGID: " + m.msgid +
                           "\x01"
                           "CHRS: UTF-8 4");
}

TEST(DemoDescription, ReportsTheFaultyLine) {
  const std::string area =
      "@settings\nzone: 2\naddress: 2:5020/1234\n\n@area A\nformat: squish\nkind: local\n"
      "path: a\n\n";  // 9 lines
  // Has just the three required fields, so each case that extends it contains a single fault.
  const std::string message =
      "@message m\nfrom: Al, 2:5020/1\nsubject: s\ndate: 2026-01-01 10:00\n";
  struct Case {
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {"hello\n", "t.txt:1: text outside a block"},
      {"@message\n", "t.txt:1: @message before the first @area"},
      {"@folder X\n", "t.txt:1: unknown block @folder"},
      {"@area A\nformat: squash\n", "t.txt:2: format is msg, squish, jam or hudson"},
      {"@area A\nformat: jam\n\n", "t.txt:3: area A needs format, kind and path"},
      {"@area A\nformat: hudson\nkind: local\npath: 1\n",
       "t.txt:5: a Hudson area needs \"hudson:\" in @settings"},
      {area + area, "t.txt:14: area A twice"},
      {area + "@message\nfrom: Al\n", "t.txt:11: \"Name, address\" expected"},
      {area + "@message\nfrom: Al, 2:5020\n", "t.txt:11: bad address \"2:5020\""},
      {area + "@message\ndate: 1.12.2026\n", "t.txt:11: date is YYYY-MM-DD HH:MM[:SS]"},
      {area + "@message\nattr: pvt shiny\n", "t.txt:11: unknown attribute in \"pvt shiny\""},
      {area + "@message\nchrs: KOI8-R 2\n", "t.txt:11: no code page for CHRS KOI8-R 2"},
      {area + "@message\nsubject s\n", "t.txt:11: a field line is \"name: value\""},
      {area + "@message\ncolour: red\n", "t.txt:11: unknown message field colour"},
      {area + "@message\nfrom: Al, 2:5020/1\n\nbody\n",
       "t.txt:10: a message needs from, subject and date"},
      {area + message + "reply: nobody\n", "t.txt:10: no earlier message nobody here"},
      {area + message + "\nTschüß €\n", "t.txt:10: character U+20AC is not in CP437"},
      {area + message + "\n\xC3\n", "t.txt:10: bad UTF-8"},
      {area + message + "chrs: UTF-8 4\n\n\xC3\n", "t.txt:10: bad UTF-8"},
  };
  for (const Case& c : cases) {
    // A fresh string for each case, so a message left from the one before cannot satisfy the
    // comparison.
    std::string error;
    EXPECT_FALSE(parse_description(c.text, "t.txt", error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace ketlo::mkdemo
