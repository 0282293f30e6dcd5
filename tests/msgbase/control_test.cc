// Control information, kludge header fields, trailing lines, subject file lists, attribute
// names.
#include "msgbase/control.h"

#include <gtest/gtest.h>

#include "msgbase/attributes.h"

namespace ketlo {
namespace {

// Calls ctrl_split with length and start as in-out arguments, and checks that they still end at
// the end of the text: kludges come off the front only. The kludges are returned and the remaining
// text goes to rest.
std::string split(const std::string& text, std::string& rest) {
  size_t length = text.size();
  size_t start = 0;
  std::string control = ctrl_split(text.data(), length, start);
  EXPECT_EQ(start + length, text.size());
  rest = text.substr(start, length);
  return control;
}

// Each kludge keeps its \x01 and loses its line end. The CR after "PID: X" belongs to that kludge,
// so the second CR is an empty line of the text and stays.
TEST(CtrlSplit, TakesLeadingKludgesAndKeepsEmptyLinesOfTheText) {
  std::string rest;
  EXPECT_EQ(split("\x01MSGID: 2:280/1 1\r\x01PID: X\r\rHello\r", rest),
            "\x01MSGID: 2:280/1 1\x01PID: X");
  EXPECT_EQ(rest, "\rHello\r");
}

// An AREA line has no \x01 of its own; the split puts one before it, so that it reads like the
// other kludges.
TEST(CtrlSplit, AreaLineBecomesAKludge) {
  std::string rest;
  EXPECT_EQ(split("AREA:FIX.ECHO\r\x01MSGID: 1:2/3 4\rText", rest),
            "\x01"
            "AREA:FIX.ECHO\x01MSGID: 1:2/3 4");
  EXPECT_EQ(rest, "Text");
}

// Splitting stops at the first line that is no leading kludge. PATH and Via lines (in either case)
// count as text here, since tail_split collects them, and a MSGID after text is not taken.
TEST(CtrlSplit, LeavesPathAndViaLinesAndPlainTextAlone) {
  std::string rest;
  EXPECT_EQ(split("\x01PATH: 1/2\rText", rest), "");
  EXPECT_EQ(rest, "\x01PATH: 1/2\rText");
  EXPECT_EQ(split("\x01via 1:2/3\rText", rest), "");
  EXPECT_EQ(split("Text\r\x01MSGID: x", rest), "");
  EXPECT_EQ(rest, "Text\r\x01MSGID: x");
  // Without kludges the text starts after the first line end at the start.
  EXPECT_EQ(split("\r\rText", rest), "");
  EXPECT_EQ(rest, "\rText");
}

TEST(CtrlSplit, HandlesLineFeedsSoftEndsNulAndAnEmptyKludge) {
  std::string rest;
  // The literals break after \x01 because a hex escape takes all hex digits that follow, and A and
  // B are such digits. Line ends and the soft 0x8D between kludges are skipped, and a lone LF ends
  // a kludge too.
  EXPECT_EQ(split("\r\n\x01"
                  "A\r\n\x8d\x01"
                  "B\nText",
                  rest),
            "\x01"
            "A\x01"
            "B");
  EXPECT_EQ(rest, "Text");
  // The explicit size of 6 carries the bytes past the NUL into the string. The NUL ends the scan,
  // so the second kludge is not found.
  EXPECT_EQ(split(std::string("\x01"
                              "A\0\x01"
                              "B\r",
                              6),
                  rest),
            "\x01"
            "A");
  // A \x01 with nothing before its line end adds nothing to the control string.
  EXPECT_EQ(split("\x01"
                  "A\r\x01\r",
                  rest),
            "\x01"
            "A");
  // The last kludge may run to the end of the text without a line end; it is taken whole and no
  // text is left.
  EXPECT_EQ(split("\x01"
                  "A",
                  rest),
            "\x01"
            "A");
  EXPECT_EQ(rest, "");
  EXPECT_EQ(split("", rest), "");
}

// The result holds the keyword and its value without the \x01. "FMPT 2:3/4" inside the REPLY
// kludge must not hide the real FMPT after it. A keyword at the very start of the string counts
// without a \x01, and a CR ends the value.
TEST(CtrlGet, FindsKludgesOnlyAtTheirStart) {
  const std::string control =
      "\x01REPLY: FMPT 2:3/4\x01"
      "FMPT 5\x01PID: X";
  EXPECT_EQ(ctrl_get(control, "FMPT"), "FMPT 5");
  EXPECT_EQ(ctrl_get(control, "PID"), "PID: X");
  EXPECT_EQ(ctrl_get("\x01REPLY: TOPT 3", "TOPT"), std::nullopt);
  EXPECT_EQ(ctrl_get(control, "MSGID"), std::nullopt);
  EXPECT_EQ(ctrl_get("CHRS: CP866 2\rtext", "CHRS"), "CHRS: CP866 2");
}

// FMPT stands first, in the middle and last, so removal must close each gap without losing the
// \x01 of a neighbour.
TEST(CtrlRemove, RemovesEveryKludgeOfTheKeyword) {
  std::string control =
      "\x01"
      "FMPT 1\x01MSGID: a\x01"
      "FMPT 2\x01PID: b\x01"
      "FMPT 3";
  ctrl_remove(control, "FMPT");
  EXPECT_EQ(control, "\x01MSGID: a\x01PID: b");
  // Keywords are compared with case by default; the third argument makes ctrl_has ignore it.
  EXPECT_TRUE(ctrl_has(control, "msgid", true));
  EXPECT_FALSE(ctrl_has(control, "msgid"));
}

// A CR follows each kludge, the last one included; a lone \x01 makes no line.
TEST(CtrlToText, OneLinePerKludge) {
  EXPECT_EQ(ctrl_to_text("\x01MSGID: a\x01PID: b"), "\x01MSGID: a\r\x01PID: b\r");
  EXPECT_EQ(ctrl_to_text(""), "");
  EXPECT_EQ(ctrl_to_text("\x01"), "");
}

// "\x01PID: X" has 7 characters, so with its NUL it just fills the 8 bytes. A size of 5 leaves
// room for 4 characters and the NUL.
TEST(CtrlCopyOut, CutsToTheBufferAndTerminates) {
  char buffer[8];
  ctrl_copy_out("\x01PID: X", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "\x01PID: X");
  ctrl_copy_out("\x01MSGID: 1:2/3 4", buffer, 5);
  EXPECT_STREQ(buffer, "\x01MSG");
  // A null buffer or a size of 0 writes nothing, not even a NUL, so the earlier content is still
  // there.
  ctrl_copy_out("\x01X", nullptr, 5);
  ctrl_copy_out("\x01X", buffer, 0);
  EXPECT_STREQ(buffer, "\x01MSG");
}

// The 12 bytes are 7 of kludge, the NUL and "rest"; the copy stops at the NUL. A smaller count
// cuts earlier, and a null pointer gives an empty string.
TEST(CtrlCopyIn, EndsAtTheNulOrTheBytesGiven) {
  EXPECT_EQ(ctrl_copy_in("\x01PID: X\0rest", 12), "\x01PID: X");
  EXPECT_EQ(ctrl_copy_in("\x01PID: X", 4), "\x01PID");
  EXPECT_EQ(ctrl_copy_in("\x01PID: X", 0), "");
  EXPECT_EQ(ctrl_copy_in(nullptr, 5), "");
}

MsgHeader header_with(NetAddress orig, NetAddress dest) {
  MsgHeader h;
  h.orig = orig;
  h.dest = dest;
  return h;
}

// INTL names the destination first, then the origin. Each header address takes the zone of the
// entry with its net and node: 280/100 gets 2, 105/2 gets 1. The kludge itself stays in the
// string.
TEST(CtrlToHeader, IntlSetsZonesFromMatchingOrSecondAddress) {
  MsgHeader h = header_with({9, 105, 2, 0}, {9, 280, 100, 0});
  std::string control = "\x01INTL 2:280/100 1:105/2";
  ctrl_to_header(control, h);
  EXPECT_EQ(h.dest, (NetAddress{2, 280, 100, 0}));
  EXPECT_EQ(h.orig, (NetAddress{1, 105, 2, 0}));
  EXPECT_EQ(control, "\x01INTL 2:280/100 1:105/2");

  // Node 101 matches neither address, so the destination takes the zone of the second one, 1, and
  // not the 2 of the first.
  MsgHeader other = header_with({9, 105, 2, 0}, {9, 280, 101, 0});
  ctrl_to_header(control, other);
  EXPECT_EQ(other.dest, (NetAddress{1, 280, 101, 0}));
  EXPECT_EQ(other.orig, (NetAddress{1, 105, 2, 0}));
}

// Without INTL, the zone of the MSGID address goes to both ends, here 21 in place of 2. The
// keyword is found in lower case as well.
TEST(CtrlToHeader, MsgidGivesTheZoneWhenItIsAnAddress) {
  MsgHeader h = header_with({2, 5020, 1, 0}, {2, 5020, 9999, 0});
  std::string control = "\x01PID: x\x01msgid: 21:1/100.3 abcd";
  ctrl_to_header(control, h);
  EXPECT_EQ(h.orig.zone, 21);
  EXPECT_EQ(h.dest.zone, 21);

  // None of these gives a zone: text that is no address, zone 0, no slash, and a slash that
  // belongs only to the next kludge.
  for (const char* other : {"\x01MSGID: <123@host/x> 1", "\x01MSGID: 0:1/2 1", "\x01MSGID: 3:4 5",
                            "\x01MSGID: 3:4\x01X /"}) {
    MsgHeader same = header_with({2, 1, 1, 0}, {2, 1, 1, 0});
    std::string c = other;
    ctrl_to_header(c, same);
    EXPECT_EQ(same.orig.zone, 2) << other;
  }
}

// FMPT fills the sender's point and TOPT the receiver's. Both FLAGS kludges add to the attributes
// already set, so private survives, and HUB lands in attr2. Once read, these kludges leave the
// string, while MSGID remains.
TEST(CtrlToHeader, PointsAndFlagsGoIntoTheHeaderAndOutOfTheString) {
  MsgHeader h;
  h.attr = kAttrPrivate;
  std::string control =
      "\x01"
      "FMPT 6\x01"
      "TOPT 7\x01MSGID: 1:2/3.6 1\x01"
      "FLAGS DIR IMM\x01"
      "FLAGS HUB";
  ctrl_to_header(control, h);
  EXPECT_EQ(h.orig.point, 6);
  EXPECT_EQ(h.dest.point, 7);
  EXPECT_EQ(h.attr, kAttrPrivate | kAttrDirect | kAttrImmediate);
  EXPECT_EQ(h.attr2, kAttr2HubRoute);
  EXPECT_EQ(control, "\x01MSGID: 1:2/3.6 1");
}

// The words follow the table and not the two attribute fields: HUB, from attr2, stands between DIR
// and FRQ. Local and in-transit have no word here. Parsing ignores case, and the repeated "dir"
// changes nothing.
TEST(Flags, FormatsInTableOrderAndParsesBack) {
  const uint32_t attr = kAttrFileRequest | kAttrPrivate | kAttrDirect | kAttrLocked | kAttrHold;
  const uint32_t attr2 = kAttr2Fax | kAttr2HubRoute;
  EXPECT_EQ(flags_words(attr, attr2), "PVT HLD DIR HUB FRQ LOK FAX");
  EXPECT_EQ(flags_format(attr, attr2),
            "\x01"
            "FLAGS PVT HLD DIR HUB FRQ LOK FAX");
  EXPECT_EQ(flags_words(kAttrLocal | kAttrInTransit, 0), "");
  MsgHeader h;
  flags_parse("PVT HLD DIR HUB FRQ LOK FAX dir", h);
  EXPECT_EQ(h.attr, attr);
  EXPECT_EQ(h.attr2, attr2);
}

// INTL is written because the sender's zone 2 differs from the zone given, 1; the receiver comes
// first and points are left out. The receiver's point is 0, so there is no TOPT.
TEST(WritingKludges, AddedOnlyWhenNeededAndNotPresent) {
  MsgHeader h = header_with({2, 280, 1, 3}, {1, 105, 2, 0});
  std::string control = "\x01MSGID: x";
  ctrl_add_intl(control, h, 1);
  ctrl_add_points(control, h);
  EXPECT_EQ(control,
            "\x01MSGID: x\x01INTL 1:105/2 2:280/1\x01"
            "FMPT 3");
  // A second round must leave the string alone, or a message written again would collect
  // duplicates. An existing INTL is recognised in lower case too.
  ctrl_add_intl(control, h, 1);
  ctrl_add_points(control, h);
  EXPECT_EQ(control,
            "\x01MSGID: x\x01INTL 1:105/2 2:280/1\x01"
            "FMPT 3");
  std::string lower = "\x01intl 1:1/1 1:1/1";
  ctrl_add_intl(lower, h, 1);
  EXPECT_EQ(lower, "\x01intl 1:1/1 1:1/1");
  // Both addresses lie in the given zone 1, so no INTL is needed.
  std::string none;
  ctrl_add_intl(none, header_with({1, 1, 1, 0}, {1, 2, 2, 0}), 1);
  EXPECT_EQ(none, "");

  // Private is left out of the FLAGS kludge, although flags_words has a word for it, and alone it
  // does not make the kludge necessary.
  h.attr = kAttrPrivate | kAttrDirect;
  h.attr2 = kAttr2Signature;
  EXPECT_TRUE(flags_needed(h));
  ctrl_add_flags(none, h);
  EXPECT_EQ(none,
            "\x01"
            "FLAGS DIR SIG");
  h.attr = kAttrPrivate;
  h.attr2 = 0;
  EXPECT_FALSE(flags_needed(h));
}

// Storing direct sets crash and hold beside it. On reading, that pair becomes direct and both bits
// are cleared; crash without hold stays crash.
TEST(Attributes, DirectTravelsAsCrashPlusHold) {
  EXPECT_EQ(attr_direct_to_stored(kAttrDirect | kAttrPrivate),
            kAttrDirect | kAttrPrivate | kAttrCrash | kAttrHold);
  EXPECT_EQ(attr_stored_to_direct(kAttrCrash | kAttrHold | kAttrPrivate),
            kAttrDirect | kAttrPrivate);
  EXPECT_EQ(attr_stored_to_direct(kAttrCrash), kAttrCrash);
}

TEST(TailSplit, TakesSeenByAndPathAfterTheLastTextLine) {
  const std::string block = "Bye\r * Origin: x (1:2/3)\rSEEN-BY: 1/2 3\r\x01PATH: 1/2\r";
  MsgHeader h;
  // The result counts bytes from the end of the block, with the NUL included when it is passed.
  // What is left stops before the CR that precedes SEEN-BY, so that line end goes with the tail
  // and the origin line stays.
  size_t tail = tail_split(block.data(), block.size() + 1, h);  // with the NUL
  EXPECT_EQ(block.size() + 1 - tail, block.find("\rSEEN-BY"));
  ASSERT_EQ(h.seenby_list.size(), 1u);
  EXPECT_EQ(h.seenby_list[0].text, "1/2 3");
  ASSERT_EQ(h.path_list.size(), 1u);
  EXPECT_EQ(h.path_list[0].text, "1/2");
}

TEST(TailSplit, KeepsTextOrderAcrossLineEndStyles) {
  const std::string block =
      "Text\r\n\r\nSEEN-BY: 1/1\r\nseen-by: 2/2\r\n\x01PATH: 3/3\r\n\x01Via 1:2/3 @20260101\r\n";
  MsgHeader h;
  size_t tail = tail_split(block.data(), block.size(), h);
  // Only the 4 bytes of "Text" remain: the empty line before the tail is cut with it. Keywords
  // match in any case, and the items are listed without them, in the order of the text.
  EXPECT_EQ(block.size() - tail, 4u);
  ASSERT_EQ(h.seenby_list.size(), 2u);
  EXPECT_EQ(h.seenby_list[0].text, "1/1");
  EXPECT_EQ(h.seenby_list[1].text, "2/2");
  EXPECT_EQ(h.path_list.at(0).text, "3/3");
  EXPECT_EQ(h.via_list.at(0).text, "1:2/3 @20260101");
}

// Empty lines at the end are not cut unless a trailing line follows them. A NUL ends the text, so
// the SEEN-BY behind it is not seen although the size covers it.
TEST(TailSplit, NothingTakenGivesZero) {
  MsgHeader h;
  EXPECT_EQ(tail_split("Text\r\r\r", 7, h), 0u);
  EXPECT_EQ(tail_split("", 0, h), 0u);
  EXPECT_EQ(tail_split("\0SEEN-BY: 1/1", 13, h), 0u);
  EXPECT_TRUE(h.seenby_list.empty());
  // A block that is all trailing lines is taken whole.
  EXPECT_EQ(tail_split("SEEN-BY: 1/1\r", 13, h), 13u);
  EXPECT_EQ(h.seenby_list.size(), 1u);
}

// The tail starts with a CR and ends without one, so it can be appended to a body that lacks a
// line end. The area type selects the lines: SEEN-BY and PATH for echomail, Via for netmail, none
// for local.
TEST(TailBuild, BuildsWhatTailSplitReadsBack) {
  MsgHeader h;
  strlist_add(h.seenby_list, "1/1 2");
  strlist_add(h.seenby_list, "3/3");
  strlist_add(h.path_list, "1/1");
  strlist_add(h.via_list, "1:1/1 @x");
  EXPECT_EQ(tail_build(h, kAreaEchomail), "\rSEEN-BY: 1/1 2\rSEEN-BY: 3/3\r\x01PATH: 1/1");
  EXPECT_EQ(tail_build(h, kAreaNetmail), "\r\x01Via 1:1/1 @x");
  EXPECT_EQ(tail_build(h, kAreaLocal), "");
  std::string text = "Body" + tail_build(h, kAreaEchomail | kAreaNetmail);
  MsgHeader back;
  // All but the 4 bytes of "Body" is read back as tail.
  EXPECT_EQ(tail_split(text.data(), text.size(), back), text.size() - 4);
  EXPECT_EQ(back.seenby_list, h.seenby_list);
  EXPECT_EQ(back.path_list, h.path_list);
  EXPECT_EQ(back.via_list, h.via_list);
}

// With mode 0 a password is a word of its own that starts with "!" and belongs to the file before
// it. The subject is emptied, and files_to_subject rebuilds it from the list.
TEST(SubjectFiles, RequestsWithSeparatePasswords) {
  MsgHeader h;
  h.subject = "FILES.LST !secret NODELIST.ZIP";
  subject_to_requests(h, 0);
  EXPECT_EQ(h.subject, "");
  ASSERT_EQ(h.request_list.size(), 2u);
  EXPECT_EQ(h.request_list[0], (StringItem{"FILES.LST", "secret"}));
  EXPECT_EQ(h.request_list[1], (StringItem{"NODELIST.ZIP", std::nullopt}));
  EXPECT_EQ(files_to_subject(h, 0), "FILES.LST !secret NODELIST.ZIP");
}

// With mode 1 the password is joined to the name and starts at the last "!", so "B!ZIP!x" is the
// file "B!ZIP" with password "x". A tab separates files as well, but is written back as a space.
TEST(SubjectFiles, RequestsWithJoinedPasswords) {
  MsgHeader h;
  h.subject = "A.ZIP!pw\tB!ZIP!x C";
  subject_to_requests(h, 1);
  ASSERT_EQ(h.request_list.size(), 3u);
  EXPECT_EQ(h.request_list[0], (StringItem{"A.ZIP", "pw"}));
  EXPECT_EQ(h.request_list[1], (StringItem{"B!ZIP", "x"}));
  EXPECT_EQ(h.request_list[2], (StringItem{"C", std::nullopt}));
  EXPECT_EQ(files_to_subject(h, 1), "A.ZIP!pw B!ZIP!x C");
}

TEST(SubjectFiles, AttachedFilesKeepTheirOrderAndTheFieldLimit) {
  MsgHeader h;
  h.subject = " /tmp/a.txt  b.txt ";
  subject_to_files(h);
  ASSERT_EQ(h.attach_list.size(), 2u);
  EXPECT_EQ(h.attach_list[0].text, "/tmp/a.txt");
  EXPECT_EQ(files_to_subject(h, 0), "/tmp/a.txt b.txt");

  // A name that does not fit is left out whole, and later ones are still tried: 60 + 1 + 11 = 72
  // is too long, while 60 + 1 + 9 = 70 fits.
  MsgHeader longer;
  strlist_add(longer.attach_list, std::string(60, 'a'));
  strlist_add(longer.attach_list, std::string(11, 'b'));  // would make 72
  strlist_add(longer.attach_list, std::string(9, 'c'));   // makes 70
  EXPECT_EQ(files_to_subject(longer, 0), std::string(60, 'a') + " " + std::string(9, 'c'));
}

// The file-attached attribute moves the subject into attach_list, and writing builds it from
// there. Without such an attribute the subject stays whole in memory and is cut only when written,
// here from 80 to 71.
TEST(SubjectFiles, ChosenByAttributes) {
  MsgHeader h;
  h.attr = kAttrFileAttached;
  h.subject = "x.txt";
  subject_to_lists(h);
  EXPECT_EQ(h.attach_list.size(), 1u);
  EXPECT_EQ(subject_for_writing(h, 71), "x.txt");
  MsgHeader plain;
  plain.subject = std::string(80, 's');
  subject_to_lists(plain);
  EXPECT_EQ(plain.subject.size(), 80u);
  EXPECT_EQ(subject_for_writing(plain, 71), std::string(71, 's'));
}

// The start value 9:7/7.8 shows which parts a text leaves untouched: "5020/1" keeps zone 9 and
// point 8, and ".3" changes the point alone. A zone is cut to 16 bits, so 70000 becomes 4464.
TEST(AddressParse, PartsWithoutSeparatorKeepTheirValues) {
  struct Case {
    const char* text;
    NetAddress expected;
  } cases[] = {
      {"2:5020/1.5", {2, 5020, 1, 5}},
      {"5020/1", {9, 5020, 1, 8}},
      {"1:234/5", {1, 234, 5, 8}},
      {".3", {9, 7, 7, 3}},
      {"2:5020/1@fidonet.org", {2, 5020, 1, 8}},
      {"garbage", {9, 7, 7, 8}},
      {"70000:1/2", {70000 & 0xFFFF, 1, 2, 8}},
  };
  for (const Case& c : cases) {
    NetAddress a{9, 7, 7, 8};
    address_parse(c.text, a);
    EXPECT_EQ(a, c.expected) << c.text;
  }
}

// Unlike address_parse, this form fills a missing zone from its argument, 3, and a missing point
// with 0. Any leftover character, even a space, refuses the text, and a refusal leaves the address
// as it was.
TEST(AddressParse, TypedAddressNeedsNetAndNodeAndNothingElse) {
  struct Case {
    const char* text;
    bool ok;
    NetAddress expected;
  } cases[] = {
      {"2:5020/1.5", true, {2, 5020, 1, 5}}, {"5020/1", true, {3, 5020, 1, 0}},
      {"1:234/5", true, {1, 234, 5, 0}},     {"", false, {9, 7, 7, 8}},
      {"2:5020", false, {9, 7, 7, 8}},       {"2:5020/1@fidonet", false, {9, 7, 7, 8}},
      {"5020/1 ", false, {9, 7, 7, 8}},
  };
  for (const Case& c : cases) {
    NetAddress a{9, 7, 7, 8};
    EXPECT_EQ(address_parse_typed(c.text, 3, a), c.ok) << c.text;
    EXPECT_EQ(a, c.expected) << c.text;
  }
}

TEST(TextFindNocase, IgnoresCaseAndNeverMatchesDoubleByteCharacters) {
  EXPECT_EQ(text_find_nocase("xx MsGiD: 1", "msgid:"), 3u);
  // The match that starts at 0 fails on its third letter; the search must go on from 1 and not
  // from where it failed.
  EXPECT_EQ(text_find_nocase("aaab", "aab"), 1u);
  EXPECT_EQ(text_find_nocase("abc", "abcd"), std::string_view::npos);
  // 0x82 0x41 is one double-byte character: its second byte is no "A".
  EXPECT_EQ(text_find_nocase("\x82"
                             "Ab",
                             "ab"),
            std::string_view::npos);
  // The pair 0x82 0x41 is stepped over as one character, so the match is the "ab" after it, at
  // byte 2.
  EXPECT_EQ(text_find_nocase("\x82"
                             "Aab",
                             "ab"),
            2u);
  // 0xFF starts no double-byte character, so the "a" after it can match.
  EXPECT_EQ(text_find_nocase("\xFF"
                             "ab",
                             "ab"),
            1u);
}

TEST(AttributeNames, ShownInTableOrderAndReadBack) {
  EXPECT_EQ(format_attributes(kAttrPrivate | kAttrLocal | kAttrDeleted | kAttrUidValid, kAttr2Fax),
            "pvt loc del fax ");
  EXPECT_EQ(format_attributes(0, 0), "");
  // Each of the 38 names takes three letters and a space.
  EXPECT_EQ(format_attributes(0xFFFFFFFF, 0x0FE0).size(), 38u * 4);
  uint32_t attr = 0, attr2 = 0;
  // Commas and runs of spaces both separate names, and case is ignored. An unknown name makes the
  // call return false.
  EXPECT_TRUE(attributes_parse("pvt,CRA k/s kil  f/a FIL zgt HUB", attr, attr2));
  EXPECT_EQ(attr, kAttrPrivate | kAttrCrash | kAttrKillSent | kAttrFileAttached | kAttrZoneGate);
  EXPECT_EQ(attr2, kAttr2HubRoute);
  EXPECT_FALSE(attributes_parse("pvt bogus", attr, attr2));
  EXPECT_EQ(attr2, kAttr2HubRoute);
}

}  // namespace
}  // namespace ketlo
