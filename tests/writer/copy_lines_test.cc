// Carbon copies and crossposts in each format: the CC:, HC: and XC: lines taken off a message,
// the note put in their place, the copies stored with their own headers (nodelist look-up,
// "name#address", hidden entries, the internet gate, entries from a file) and the crossposts
// with each area's own address and origin; the lines that are left alone; the refusals.
#include "writer/copy_lines.h"

#include <gtest/gtest.h>

#include "app/program_state.h"
#include "config/config.h"
#include "format_param.h"
#include "layer_util.h"
#include "msgbase/control.h"
#include "nodelist/fdx_compile.h"
#include "report_capture.h"
#include "screen_test_util.h"
#include "temp_dir.h"
#include "writer/area_texts.h"
#include "writer/identity.h"
#include "writer/send_copies.h"
#include "writer/starting_text.h"

namespace ketlo::testing {
namespace {

// Four areas are set up, one netmail, one local and two echomail, so that copies can go within an
// area and crossposts between kinds. The copies are checked by reading the areas back from disk.
class CopyLinesTest : public ScreenTest, public ::testing::WithParamInterface<Format> {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    own_addresses().list[0] = {2, 280, 1, 0};
    // The second address belongs to OTHER, which shows whether a crosspost takes the address of
    // its target area or of the area it came from.
    own_addresses().list[1] = {2, 280, 9, 0};
    own_addresses().count = 2;
    reset_current_identity();
    config().origin = "Our origin";
    config().hudson_path = dir.path();
    const std::string raw = std::string(KETLO_TEST_DATA) + "/nodelist/NODELIST.359";
    // The nodelist must be compiled before any name is looked up; the result goes to a directory
    // of its own, away from the message bases.
    ASSERT_EQ(fdx_compile(raw, index.path(), 0).error, "");
    config().fd_nodelist_dir = index.path();
    open_layer_with_locks(dir.path(), dir.path());
    netmail = add_area(kKindNetmail, "NETMAIL", 1, 0);
    local = add_area(kKindLocal, "LOCAL", 2, 0);
    echo = add_area(kKindEchomail, "ECHO", 3, 0);
    other = add_area(kKindEchomail, "OTHER", 4, 1);
    // ECHO is the area in hand. Crossposting loads the texts of other areas and has to put these
    // back.
    load_area_texts(*echo);
    capture_reports();
  }
  void TearDown() override {
    set_report_handler(nullptr);
    ScreenTest::TearDown();
  }
  // JAM keeps the addresses of netmail only.
  bool keeps_addresses(const AreaRecord& a) const {
    return !(GetParam().type & kAreaJam) || a.kind == kKindNetmail;
  }
  AreaRecord* add_area(uint16_t kind, const std::string& tag, int board, int aka) {
    std::unique_ptr<AreaRecord> a = area_new();
    fill_test_area(*a, GetParam().type, kind, tag, dir.path(), board);
    a->aka = static_cast<uint8_t>(aka);
    // The area list takes over the record, so the pointer returned is only borrowed and must not
    // be freed by the test.
    return area_insert(std::move(a));
  }
  // Rita's message to John Doe at 2:280/5, ready to be stored in the area in hand.
  static void fill(MessageRecord& record) {
    // The private attribute and both addresses are set here so that a copy can be compared with
    // them.
    MsgHeader& h = record.header;
    h.from = "Rita Roe";
    h.to = "John Doe";
    h.subject = "Plans";
    h.orig = {2, 280, 1, 0};
    h.dest = {2, 280, 5, 0};
    h.attr = kAttrLocal | kAttrPrivate;
  }
  static TextBlocks body_of(const std::string& text) {
    TextBlocks body(4096, 1024, 8192);
    body.append(text.c_str());
    return body;
  }
  // Runs the copy lines of text in `area_record`; the body left for the message itself.
  std::string process(AreaRecord& area_record, const std::string& text) {
    MsgArea* base = area_open(area_record.path, kAreaOpenOrCreate, area_record.base_type);
    EXPECT_NE(base, nullptr);
    if (!base) return {};
    MessageRecord record;
    fill(record);
    TextBlocks body = body_of(text);
    // Works on the body in place: the copy lines are cut out and the note, if there is one, is put
    // at the top.
    process_copy_lines(area_record, base, record, body);
    area_close(base);
    return body.text();
  }
  // The messages stored in an area, in order.
  std::vector<StoredMessage> stored(const AreaRecord& area_record) {
    std::vector<StoredMessage> messages;
    MsgArea* base = area_open(area_record.path, kAreaOpenOrCreate, area_record.base_type);
    if (!base) return messages;
    // Numbers without a message are skipped, so the result may be shorter than high_msg.
    for (uint32_t n = 1; n <= base->high_msg; ++n)
      if (std::optional<StoredMessage> m = load(base, n)) messages.push_back(std::move(*m));
    area_close(base);
    return messages;
  }

  TempDir dir, index;
  AreaRecord *netmail = nullptr, *local = nullptr, *echo = nullptr, *other = nullptr;
};

TEST_P(CopyLinesTest, NetmailCarbonCopiesNameTheVisibleRecipientsWithTheirAddresses) {
  // With this option the note lists the recipients by name; without it only their number is given,
  // as the next test shows.
  config().option_flags |= opt_cc_list_names;
  // Heidi Hub is looked up in the nodelist. The "#" before Zed Nobody hides him from the note, and
  // the one after his name gives the address directly, so no look-up is needed. Nobody Known is in
  // no list: he is reported, gets no copy and is not in the note.
  const std::string rest =
      process(*netmail, "CC: Heidi Hub, #Zed Nobody#2:280/77, Nobody Known\rSee you there.\r");
  const std::string note =
      "* Original message addressed to: John Doe. (2:280/5).\r"
      "* Carbon copies sent to: Heidi Hub (2:280/1).\r";
  EXPECT_EQ(rest, note + "See you there.\r");
  EXPECT_EQ(captured_reports(), std::vector<std::string>{"Nobody Known not found in nodelist!"});

  const std::vector<StoredMessage> copies = stored(*netmail);
  // Two copies from three entries; the hidden recipient gets one like the other.
  ASSERT_EQ(copies.size(), 2u);
  const struct {
    const char* to;
    NetAddress dest;
  } expected[] = {{"Heidi Hub", {2, 280, 1, 0}}, {"Zed Nobody", {2, 280, 77, 0}}};
  for (size_t i = 0; i < copies.size(); ++i) {
    const MsgHeader& h = copies[i].header;
    EXPECT_EQ(h.to, expected[i].to);
    EXPECT_EQ(h.dest, expected[i].dest) << h.to;
    EXPECT_EQ(h.from, "Rita Roe");
    EXPECT_EQ(h.orig, (NetAddress{2, 280, 1, 0}));
    EXPECT_EQ(h.subject, "Plans");
    // The copies are marked to be deleted once sent, an attribute the message itself was not given
    // in fill().
    EXPECT_EQ(h.attr & (kAttrKillSent | kAttrPrivate), kAttrKillSent | kAttrPrivate) << h.to;
    EXPECT_EQ(copies[i].text, note + "See you there.\r");
    // Each copy has control lines of its own. The rfind from position 0 only tests the start,
    // because the serial after the address changes.
    EXPECT_EQ(ctrl_get(copies[i].control, "MSGID").value_or("").rfind("MSGID: 2:280/1.0 ", 0), 0u);
  }
  // Two copies were stored and the value is still 1, so it marks the area as written to and does
  // not count.
  EXPECT_EQ(netmail->written, 1);
}

TEST_P(CopyLinesTest, LocalCopiesAreCountedAndTakeEntriesFromFilesAndTheGate) {
  config().uucp_gate_name = "UUCP";
  config().uucp_gate_address = {2, 280, 100, 0};
  // The comment line and the empty line are skipped, and blanks around a name are cut. The comma
  // in the last line does not split it, unlike a comma in a CC: line.
  const std::string list = dir.write("cc.lst", "; the team\n\n   Ann Smith  \nBob, Jones\n");
  const std::string rest =
      process(*local, "CC: <" + list + ", joe@example.org\rHC: Carl Hidden, <" +
                          dir.file("missing") + "\rText\r");
  // The 4 takes in the hidden one: Ann Smith, "Bob, Jones", the internet address and Carl Hidden.
  // In a local area the addressee is named without an address.
  EXPECT_EQ(rest,
            "* Original message addressed to: John Doe.\r"
            "* Carbon copies sent to: 4 other recipients.\r"
            "Text\r");
  // A list file that cannot be opened is reported and left out; the other entries still get their
  // copies.
  EXPECT_EQ(captured_reports(),
            std::vector<std::string>{"Can't open " + dir.file("missing") + "!"});

  const std::vector<StoredMessage> copies = stored(*local);
  ASSERT_EQ(copies.size(), 4u);
  EXPECT_EQ(copies[0].header.to, "Ann Smith");
  EXPECT_EQ(copies[1].header.to, "Bob, Jones") << "a file line is one entry";
  // An entry with "@" goes to the configured gate: the header names the gate, and the real address
  // becomes a TO: line above the text.
  EXPECT_EQ(copies[2].header.to, "UUCP");
  if (keeps_addresses(*local)) {
    EXPECT_EQ(copies[2].header.dest, (NetAddress{2, 280, 100, 0}));
  }
  // An entry with "@" goes to the gate: the header names the gate, and the real address becomes a
  // TO: line at the top of the text.
  EXPECT_EQ(copies[2].text.rfind("TO: joe@example.org\r", 0), 0u) << copies[2].text;
  EXPECT_EQ(copies[3].header.to, "Carl Hidden");
}

TEST_P(CopyLinesTest, TextsThatSendNoCopyOrNoNote) {
  // Copy lines count only at the very top of the text and only with a line end, and echomail
  // leaves them alone. The keyword may be in lower case and have blanks before it. In the last row
  // ",Ann,, " holds one name, so the note says 1.
  const struct {
    const char* what;
    bool echomail;
    const char* text;
    const char* rest;
    size_t copies;
  } cases[] = {
      {"CC: in echomail", true, "CC: Ann\rText\r", "CC: Ann\rText\r", 0},
      {"HC: in echomail", true, "HC: Ann\rText\r", "HC: Ann\rText\r", 0},
      {"an empty line first", false, "\rCC: Ann\rText\r", "\rCC: Ann\rText\r", 0},
      {"no line end", false, "CC: Ann", "CC: Ann", 0},
      {"text first", false, "Hi\rCC: Ann\r", "Hi\rCC: Ann\r", 0},
      {"only hidden: no note", false, "hc: Ann, Bob\rText\r", "Text\r", 2},
      {"empty entries name nobody", false, "  cc: ,Ann,, \rText\r",
       "* Original message addressed to: John Doe.\r* Carbon copies sent to: 1 other "
       "recipient.\rText\r",
       1},
  };
  for (const auto& c : cases) {
    AreaRecord& target = c.echomail ? *echo : *local;
    // The copies of earlier cases stay in the area, so each case is judged by how many were added.
    const size_t before = stored(target).size();
    EXPECT_EQ(process(target, c.text), c.rest) << c.what;
    EXPECT_EQ(stored(target).size() - before, c.copies) << c.what;
  }
  EXPECT_TRUE(captured_reports().empty());
}

// Tags are parted by commas, blanks or both.
TEST_P(CopyLinesTest, CrosspostsCarryEachAreasAddressAndOrigin) {
  // The broken area cannot be opened: its directory is a file.
  AreaRecord* broken = add_area(kKindEchomail, "BROKEN", 250, 0);
  dir.write("blocker", "x");
  broken->path = dir.file("blocker/BROKEN");
  // The type is Squish in every format, so that the path through a file is what makes opening
  // fail, whichever format the test runs for.
  broken->base_type = static_cast<uint16_t>(kAreaSquish | kAreaEchomail);
  // The list mixes commas and blanks, names the area itself in lower case, and has one unknown tag
  // and one area that cannot be opened.
  const std::string rest =
      process(*echo,
              "XC: echo OTHER, NOWHERE  BROKEN,NETMAIL\rText\r--- old\r * Origin: Old "
              "(2:280/1)\r");
  // The unknown NOWHERE is left out of the note. BROKEN stays in it, since the note is made from
  // the areas that were found, whether or not they open later.
  const std::string note =
      "* Original message posted in: ECHO.\r"
      "* Crossposted in: ECHO, OTHER, BROKEN, NETMAIL.\r";
  EXPECT_EQ(rest, note + "Text\r--- Ketlo/386 1.12+\r * Origin: Our origin (2:280/1)\r")
      << "the message itself ends with its own origin again";
  ASSERT_GE(captured_reports().size(), 3u);
  EXPECT_EQ(captured_reports()[0], "Can't find area: NOWHERE!");
  EXPECT_EQ(captured_reports()[1], "Error opening area: BROKEN!");
  EXPECT_EQ(captured_reports()[2].rfind("Extended info: ", 0), 0u);
  // The look-up is for the NETMAIL crosspost, which needs an address for John Doe; the report does
  // not stop the copy.
  EXPECT_EQ(captured_reports().back(), "John Doe not found in nodelist!");

  // ECHO is in its own XC: list, but gets no copy here; otherwise the message would be in the area
  // twice.
  EXPECT_TRUE(stored(*echo).empty()) << "the caller stores the message itself";
  const std::vector<StoredMessage> in_other = stored(*other);
  ASSERT_EQ(in_other.size(), 1u);
  if (keeps_addresses(*other)) {
    EXPECT_EQ(in_other[0].header.orig, (NetAddress{2, 280, 9, 0}));
  }
  EXPECT_EQ(in_other[0].header.to, "John Doe");
  // The note is the same as in the original, but the origin line ends with 2:280/9, the address
  // OTHER is set to use.
  EXPECT_EQ(in_other[0].text,
            note + "Text\r--- Ketlo/386 1.12+\r * Origin: Our origin (2:280/9)\r");
  // The MSGID is checked in JAM too: it is a control line and keeps the address even where the
  // header does not.
  EXPECT_EQ(ctrl_get(in_other[0].control, "MSGID").value_or("").rfind("MSGID: 2:280/9.0 ", 0), 0u);
  EXPECT_EQ(other->written, 1);
  EXPECT_EQ(other->msg_count, 1);

  // Netmail gets the tear line alone (opt_netmail_tearline is on by default); the copy is made
  // though the recipient is not in the nodelist.
  const std::vector<StoredMessage> in_netmail = stored(*netmail);
  ASSERT_EQ(in_netmail.size(), 1u);
  // No origin line and no line end after the tear line, unlike in the echomail copies.
  EXPECT_EQ(in_netmail[0].text, note + "Text\r--- Ketlo/386 1.12+");
  EXPECT_EQ(current_identity().aka, 0) << "the texts of the area in hand are back";
}

INSTANTIATE_TEST_SUITE_P(Formats, CopyLinesTest,
                         ::testing::Values(Format{"Msg", kAreaMsg}, Format{"Squish", kAreaSquish},
                                           Format{"Jam", kAreaJam}, Format{"Hudson", kAreaHudson}),
                         [](const auto& info) { return std::string(info.param.name); });

// Calls the last step of a crosspost directly, for the three kinds of area. An old tear or origin
// line is cut off the end first, then the lines of the target's kind are added.
TEST(ReplaceTearOrigin, EachKindEndsWithItsOwnLines) {
  reset_program_state();
  own_addresses().list[0] = {2, 280, 1, 0};
  own_addresses().count = 1;
  reset_current_identity();
  area_texts().origin = "Here";
  const std::string origin = "\r--- Ketlo/386 1.12+\r * Origin: Here (2:280/1)\r";
  // Echomail always ends with both lines, whether the text had both, the origin alone with empty
  // lines and blanks after it, or neither. Netmail gets a tear line only with the option. Local
  // areas get nothing, and the last line end is cut too.
  const struct {
    uint16_t kind;
    bool tearline;
    const char* text;
    std::string result;
  } cases[] = {
      {kKindEchomail, false, "Hi\r--- x\r * Origin: There (1:2/3)\r", "Hi" + origin},
      {kKindEchomail, false, "Hi\r * Origin: There (1:2/3)\r\r  ", "Hi" + origin},
      {kKindEchomail, false, "Hi\r", "Hi" + origin},
      {kKindNetmail, true, "Hi\r--- x\r", "Hi\r--- Ketlo/386 1.12+"},
      {kKindNetmail, false, "Hi\r--- x\r", "Hi"},
      {kKindLocal, false, "Hi\rthere\r", "Hi\rthere"},
  };
  for (const auto& c : cases) {
    AreaRecord area;
    area.kind = c.kind;
    // Sets the whole option word, so the PID option is off and the tear line names the program.
    config().option_flags = c.tearline ? static_cast<uint32_t>(opt_netmail_tearline) : 0u;
    TextBlocks body(16, 16, 32);  // several blocks: the end is compacted before it is cut
    // These 41 characters do not fit in one block of 16, so the lines to be cut lie beyond the
    // first block. They must come through unchanged in every case.
    body.append("0123456789012345678901234567890123456789\r");
    body.append(c.text);
    replace_tear_origin(body, area);
    EXPECT_EQ(body.text(), "0123456789012345678901234567890123456789\r" + c.result) << c.text;
  }
  reset_program_state();
}

}  // namespace
}  // namespace ketlo::testing
