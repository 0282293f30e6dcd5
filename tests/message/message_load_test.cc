// Loading messages from real bases (*.MSG, Squish, JAM) into display lines: line order and kinds,
// the facts taken from kludges and text lines, received marks and receipts, the reply chain,
// the private-message notice, whole-text loading and failures.
#include "message/message_load.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "app/program_state.h"
#include "config/config.h"
#include "core/report.h"
#include "message/charset.h"
#include "message/txtblock.h"
#include "message/wrap.h"
#include "msgbase/msgbase.h"
#include "platform/codepage.h"
#include "report_capture.h"
#include "temp_dir.h"

namespace ketlo {
namespace {

using testing::capture_reports;
using testing::captured_reports;
using testing::TempDir;

// Posts messages into a real base in a temporary directory, loads them with message_load or
// message_load_text and compares the record with what was posted. AreaFixture holds the one open
// area; each suite's SetUp picks its format and kind through SetUpArea, and the parameterized
// suites repeat their tests over formats or cases. The number post returns is what load takes, and
// options and hooks must be set before the load they are meant for. Where a load may change the
// base, stored_header reads the header again from there, apart from the copy in the record.
constexpr const char* kUser = "Joe Sysop";
constexpr NetAddress kOwn{2, 5020, 9999, 0};

// A display line reduced to what the tests compare. The defaulted equality lets whole vectors of
// lines be checked with one EXPECT_EQ.
struct Line {
  std::string text;
  uint8_t flags;
  bool operator==(const Line&) const = default;
};
// GoogleTest finds this by its name and argument type when a comparison fails. The cast to int
// makes the flags print as a number, since a uint8_t would come out as a character.
void PrintTo(const Line& line, std::ostream* os) {
  *os << "{\"" << line.text << "\", 0x" << std::hex << int(line.flags) << "}";
}
std::vector<Line> lines_of(const MessageRecord& record) {
  std::vector<Line> out;
  for (const TextLine& line : record.lines) out.push_back({line.text, line.flags});
  return out;
}

// The origin 2:2/3 occurs in no posted kludge or origin line, so a test can tell whether an
// address came from the header or from the text. Without a second argument the message is
// addressed to the user's own system.
MsgHeader header_to(const std::string& to, NetAddress dest = kOwn) {
  MsgHeader h;
  h.from = "Some Writer";
  h.to = to;
  h.subject = "Test";
  h.orig = {2, 2, 3, 0};
  h.dest = dest;
  h.date_written = 1700000000;
  return h;
}

struct Format {
  const char* name;
  uint16_t type;
};

// One area in a temporary directory, of one format and kind, with the user's name and address
// configured and the layer open.
class AreaFixture : public ::testing::Test {
 protected:
  // Called from the SetUp of each suite. A failed assertion here leaves only this helper, but
  // GoogleTest skips the test body after a fatal failure during SetUp, so no test runs with a null
  // area.
  void SetUpArea(uint16_t format, uint16_t kind, uint16_t kind_bit) {
    reset_program_state();
    capture_reports();
    // The user has two names, and kUser is the second, so a match has to look beyond the first
    // entry.
    config().names = {NameEntry{"Other Name"}, NameEntry{kUser}};
    own_addresses().list[0] = kOwn;
    own_addresses().count = 1;
    MsgBaseInit init;
    init.default_zone = 2;
    msgbase_open(init, dir_.path(), 0, "");
    type_ = static_cast<uint16_t>(format | kind_bit);
    record_.kind = kind;
    record_.base_type = type_;
    // A *.MSG area is a directory of message files, while Squish and JAM take the path as the base
    // name of their files.
    record_.path = (format == kAreaMsg) ? dir_.file("area") : dir_.file("base");
    area_ = area_open(record_.path, kAreaOpenOrCreate, type_);
    ASSERT_NE(area_, nullptr) << msgbase_error_text(msgbase_error());
  }
  void TearDown() override {
    // The area is null when opening it failed in SetUpArea, and it is closed while the
    // configuration is still in place.
    if (area_) area_close(area_);
    set_report_handler(nullptr);
    reset_program_state();
  }

  // Stores one message under the area lock and returns its number, or 0 when no message could be
  // opened. Text and control go in as one write: the text length is passed both as this part and
  // as the total, and the control length counts the closing zero, so an empty control string has
  // length 1.
  uint32_t post(const MsgHeader& header, const std::string& text, const std::string& control = "") {
    EXPECT_EQ(area_lock(area_), 0);
    MsgHandle* h = msg_open(area_, kMsgCreate, 0);
    EXPECT_NE(h, nullptr) << msgbase_error_text(msgbase_error());
    if (!h) return 0;
    const auto length = static_cast<uint32_t>(text.size());
    EXPECT_EQ(msg_write(h, 0, &header, text.data(), length, length,
                        static_cast<uint32_t>(control.size() + 1), control.c_str()),
              0);
    EXPECT_EQ(msg_close(h), 0);
    // After the close the area's current message is the new one. Its number is taken while the
    // lock is still held.
    const uint32_t number = area_->cur_msg;
    EXPECT_EQ(area_unlock(area_), 0);
    return number;
  }
  // Opens the message for its header only and asks for no text. What comes back is what the base
  // holds, so it shows whether a mark was really written. If the message can't be opened, the
  // result is a default header and the test has already failed.
  MsgHeader stored_header(uint32_t number) {
    MsgHeader h;
    MsgHandle* handle = msg_open(area_, kMsgHeaderOnly, static_cast<int32_t>(number));
    EXPECT_NE(handle, nullptr);
    if (!handle) return h;
    EXPECT_GE(msg_read(handle, &h, 0, 0, nullptr, 0, nullptr), 0);
    msg_close(handle);
    return h;
  }
  std::unique_ptr<MessageRecord> load(uint32_t number, int width = 80) {
    return message_load(static_cast<int32_t>(number), area_, record_, width);
  }

  TempDir dir_;
  uint16_t type_ = 0;
  AreaRecord record_;
  // Owned by the fixture: SetUpArea opens it and TearDown closes it, so a test must not close it
  // without setting it to null.
  MsgArea* area_ = nullptr;
};

class LoadTest : public AreaFixture, public ::testing::WithParamInterface<Format> {
 protected:
  void SetUp() override { SetUpArea(GetParam().type, kKindEchomail, kAreaEchomail); }
};

const Format kFormats[] = {{"Msg", kAreaMsg}, {"Squish", kAreaSquish}, {"Jam", kAreaJam}};
// Gives the tests readable endings such as Msg or Jam in place of an index.
auto format_name = [](const auto& info) { return std::string(info.param.name); };

TEST_P(LoadTest, EchomailLinesComeInDisplayOrderWithTheirKinds) {
  MsgHeader h = header_to("All");
  // With its SEEN-BY label this line has 9 + 12 + 80 = 101 characters. At width 80 it is cut to 79
  // and not wrapped, which is why one line is expected for it below.
  strlist_add(h.seenby_list, "5020/1 9999 " + std::string(80, '9'));
  strlist_add(h.path_list, "5020/9999");
  const uint32_t n =
      post(h, "Hello\r\rMB> quoted\r--- Ketlo/386 1.12+\r * Origin: Somewhere (2:123/456)",
           "\x01MSGID: 2:5020/9999 1234abcd\x01PID: Ketlo");
  auto m = load(n);
  ASSERT_NE(m, nullptr);
  // Control lines come first, then the body, then SEEN-BY and PATH from the header's lists; these
  // three sorts share the flags 0x48. The origin line is the one body line posted without a
  // carriage return, and the one whose flags lack 0x40.
  const std::vector<Line> expected = {
      {"\x01MSGID: 2:5020/9999 1234abcd", 0x48},
      {"\x01PID: Ketlo", 0x48},
      {"Hello", 0x41},
      {"", 0x41},
      {"MB> quoted", 0x42},
      {"--- Ketlo/386 1.12+", 0x50},
      {" * Origin: Somewhere (2:123/456)", 0x04},
      {("SEEN-BY: 5020/1 9999 " + std::string(80, '9')).substr(0, 79), 0x48},
      {"PATH: 5020/9999", 0x48},
  };
  EXPECT_EQ(lines_of(*m), expected);
  EXPECT_EQ(m->msgid, "2:5020/9999 1234abcd");
  // The origin line comes after the MSGID and decides the origin address of an echo message.
  EXPECT_EQ(m->header.orig, (NetAddress{2, 123, 456, 0}));
  // The record carries the identifier beside the number, because a number can come to stand for
  // another message once earlier ones are deleted.
  EXPECT_EQ(m->uid, number_to_uid(area_, n));
  EXPECT_EQ(m->control, "\x01MSGID: 2:5020/9999 1234abcd\x01PID: Ketlo");
  EXPECT_EQ(area_->cur_msg, n);
  EXPECT_EQ(m->state & kStateToUser, 0);
  EXPECT_TRUE(captured_reports().empty());
}

// A body far longer than one read of the layer gives the lines of wrapping it at once.
TEST_P(LoadTest, LongBodyReadInPiecesWrapsAsAWhole) {
  std::string body;
  // The body passes three full pieces by at least 77 bytes, so a fourth read is needed. Words,
  // tabs, carriage returns and runs of 120 letters, wider than the 72 columns, vary what lies at a
  // piece border. The test for 17 comes first, so step 493, a multiple of both 17 and 29, gives a
  // carriage return.
  for (int i = 1; body.size() < 3 * kLoadPieceBytes + 77; ++i)
    body += (i % 17 == 0) ? "\r" : (i % 29 == 0 ? std::string(120, 'x') + " " : "word\t ");
  const uint32_t n = post(header_to("All"), body);
  auto m = load(n, 72);
  ASSERT_NE(m, nullptr);
  // Wrapping works on a copy, so that body still has its stored length for the check of
  // text_length at the end.
  std::string copy = body;
  TextLines whole = wrap_text(copy, 72, true, false);
  classify_lines(whole);
  std::vector<Line> expected;
  for (const TextLine& line : whole) expected.push_back({line.text, line.flags});
  EXPECT_EQ(lines_of(*m), expected);
  EXPECT_EQ(m->text_length, body.size());
}

// Control and text are what gets posted; the fields from msgid on are what the record must hold
// after the load. An empty string or address therefore demands that nothing was found.
struct FactCase {
  const char* name;
  std::string control;
  std::string text;
  std::string msgid;
  NetAddress orig;
  NetAddress reply_address;
  std::string reply_name;
  std::string reply_internet;
  std::string organization;
  uint8_t state;
};

class Facts : public AreaFixture, public ::testing::WithParamInterface<FactCase> {
 protected:
  void SetUp() override { SetUpArea(kAreaMsg, kKindEchomail, kAreaEchomail); }
};

TEST_P(Facts, AreTakenFromKludgesAndTextLines) {
  const FactCase& c = GetParam();
  auto m = load(post(header_to("All"), c.text, c.control));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->msgid, c.msgid);
  // The posted header says 2:2/3, so an empty expected address also proves that echomail drops the
  // header's origin when the text names none.
  EXPECT_EQ(m->header.orig, c.orig);
  EXPECT_EQ(m->reply_address, c.reply_address);
  EXPECT_EQ(m->reply_name, c.reply_name);
  EXPECT_EQ(m->reply_internet, c.reply_internet);
  EXPECT_EQ(m->organization, c.organization);
  EXPECT_EQ(m->state, c.state);
}

// 22 + 120 = 142 characters, well over the 80 columns of the load. It shows that the identifier is
// not taken from a cut display line.
const std::string kLongMsgid = "2:5020/9999.3@fidonet " + std::string(120, 'a');

// Kludge names match in either case, as replyto and Organization show. The reply route flag needs
// both REPLYTO and REPLYADDR; with REPLYTO alone the address and name are kept but the flag stays
// off. Blanks before a value are skipped, while the two inside "Gate  Name" stay. Later text wins
// over kludges: the organization line replaces the kludge's, and the origin line turns 1:1/1 from
// the MSGID into 3:4/5.6.
INSTANTIATE_TEST_SUITE_P(
    Cases, Facts,
    ::testing::Values(
        // Without an origin line the MSGID gives the origin; a value wider than the screen
        // is kept whole.
        FactCase{"MsgidGivesOrigin",
                 "\x01MSGID: " + kLongMsgid,
                 "Hi\r",
                 kLongMsgid,
                 {2, 5020, 9999, 3},
                 {},
                 "",
                 "",
                 "",
                 0},
        // Zone 0 does not count, and the header's own origin is cleared in echo areas.
        FactCase{"MsgidWithoutZone",
                 "\x01MSGID: 5020/9999 1",
                 "Hi\r",
                 "5020/9999 1",
                 {},
                 {},
                 "",
                 "",
                 "",
                 0},
        // Only the first MSGID counts.
        FactCase{"FirstMsgidCounts",
                 "\x01MSGID: 1:1/1 1\x01MSGID: 3:3/3 3",
                 "Hi\r",
                 "1:1/1 1",
                 {1, 1, 1, 0},
                 {},
                 "",
                 "",
                 "",
                 0},
        FactCase{"CompleteReplyRoute",
                 "\x01REPLYTO 2:5020/1.0 UUCP\x01REPLYADDR   joe@example.com",
                 "Hi\r",
                 "",
                 {},
                 {2, 5020, 1, 0},
                 "UUCP",
                 "joe@example.com",
                 "",
                 kStateReplyRoute},
        FactCase{"ReplyToWithoutAddrIsNoRoute",
                 "\x01replyto 2:5020/1 Gate  Name",
                 "Hi\r",
                 "",
                 {},
                 {2, 5020, 1, 0},
                 "Gate  Name",
                 "",
                 "",
                 0},
        FactCase{"OrganizationKludgeThenTextLine",
                 "\x01Organization: Kludge Org",
                 "Organization: Text Org\rHi\r",
                 "",
                 {},
                 {},
                 "",
                 "",
                 "Text Org",
                 0},
        FactCase{"OrganizationCutAt80",
                 "\x01ORGANIZATION: " + std::string(90, 'o'),
                 "Hi\r",
                 "",
                 {},
                 {},
                 "",
                 "",
                 std::string(80, 'o'),
                 0},
        // An origin line that does not end in a bracketed address changes nothing.
        FactCase{"OriginWithoutAddress",
                 "",
                 "Hi\r--- x\r * Origin: no address here\r",
                 "",
                 {},
                 {},
                 "",
                 "",
                 "",
                 0},
        FactCase{"OriginWithDomain",
                 "\x01MSGID: 1:1/1 1",
                 "Hi\r--- x\r * Origin: Place (Other: 3:4/5.6@fidonet)\r",
                 "1:1/1 1",
                 {3, 4, 5, 6},
                 {},
                 "",
                 "",
                 "",
                 0}),
    [](const auto& info) { return std::string(info.param.name); });

class NetmailTest : public AreaFixture, public ::testing::WithParamInterface<Format> {
 protected:
  void SetUp() override { SetUpArea(GetParam().type, kKindNetmail, kAreaNetmail); }
};

TEST_P(NetmailTest, GatewayToLineBecomesTheInternetAddress) {
  config().uucp_gate_name = "Gate Keeper";
  // The last name matches the configured gate name in another case, and postmaster counts as a
  // gateway addressee without being configured here.
  for (const char* to : {"UUCP", "postmaster", "gate keeper"}) {
    auto m = load(post(header_to(to), "To:   joe@example.com\r\rHello\r", "\x01MSGID: 2:7/7 1"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->header.dest_address_text, "joe@example.com") << to;
    // The address line is taken out of the text together with the blank line behind it, so "Hello"
    // directly follows the kludge.
    EXPECT_EQ(lines_of(*m), (std::vector<Line>{{"\x01MSGID: 2:7/7 1", 0x48}, {"Hello", 0x41}}))
        << to;
    // Netmail keeps the origin of its header; a MSGID does not change it.
    EXPECT_EQ(m->header.orig, (NetAddress{2, 2, 3, 0}));
  }
  // Another addressee, or a "to:" line below the fourth text line, keeps the line.
  auto other = load(post(header_to("Somebody"), "to: joe@example.com\r"));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->header.dest_address_text, "");
  // For an ordinary addressee the same line is plain text and must still be shown.
  EXPECT_EQ(lines_of(*other), (std::vector<Line>{{"to: joe@example.com", 0x41}}));
  // Here the address line is the fifth, one past the range that is searched, although the
  // addressee is a gateway name.
  auto late = load(post(header_to("UUCP"), "1\r2\r3\r4\rto: joe@example.com\r"));
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late->header.dest_address_text, "");
}

struct ReceivedCase {
  const char* name;
  uint16_t kind;
  uint16_t kind_bit;
  const char* to;
  NetAddress dest;
  bool to_user;
};

// Every case runs on each of the three formats, five cases each, which makes fifteen tests. The
// area's kind comes from the case, so SetUp can't use a fixed one.
class Received : public AreaFixture,
                 public ::testing::WithParamInterface<std::tuple<Format, ReceivedCase>> {
 protected:
  void SetUp() override {
    const auto& [format, c] = GetParam();
    SetUpArea(format.type, c.kind, c.kind_bit);
  }
};

TEST_P(Received, OnlyAMessageToTheUserIsMarkedReceived) {
  const ReceivedCase& c = std::get<1>(GetParam());
  const uint32_t n = post(header_to(c.to, c.dest), "Hello\r");
  auto m = load(n);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ((m->state & kStateToUser) != 0, c.to_user);
  EXPECT_EQ((m->header.attr & kAttrReceived) != 0, c.to_user);
  // The mark is checked in the loaded record and in the base, since a load could set it in the one
  // and fail to write it to the other.
  MsgHeader stored = stored_header(n);
  EXPECT_EQ((stored.attr & kAttrReceived) != 0, c.to_user);
  // A load that marks the message needs the area lock for the rewrite and has to give it back.
  EXPECT_EQ(area_->locked, 0);
  // The streamed front() is evaluated only when the expectation fails, and then the list has at
  // least one entry.
  EXPECT_TRUE(captured_reports().empty()) << captured_reports().front();
}

// In echomail the name alone decides, in any case, and the foreign address 9:9/9.9 doesn't matter;
// a longer name such as "Joe Sysops" is no match. Netmail needs both name and address: point 1 of
// the user's own node is somebody else's, and the own address with the name All isn't enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, Received,
    ::testing::Combine(
        ::testing::ValuesIn(kFormats),
        ::testing::Values(
            ReceivedCase{
                "EchoToUser", kKindEchomail, kAreaEchomail, "joe sysop", {9, 9, 9, 9}, true},
            ReceivedCase{"EchoToOther", kKindEchomail, kAreaEchomail, "Joe Sysops", kOwn, false},
            ReceivedCase{"NetToUserHere", kKindNetmail, kAreaNetmail, "Other Name", kOwn, true},
            ReceivedCase{
                "NetToUserElsewhere", kKindNetmail, kAreaNetmail, kUser, {2, 5020, 9999, 1}, false},
            ReceivedCase{"NetToOtherHere", kKindNetmail, kAreaNetmail, "All", kOwn, false})),
    [](const auto& info) {
      // Joins format and case, for example JamNetToUserHere, so that each of the combined names is
      // unique.
      return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

// JAM is the format that keeps the receipt-request bit in its header (*.MSG and Squish carry it
// only in a FLAGS kludge, which a header rewrite does not change).
class JamNetmail : public AreaFixture {
 protected:
  void SetUp() override { SetUpArea(kAreaJam, kKindNetmail, kAreaNetmail); }
  // The hook compares against this member, so it has to be set before the load that triggers the
  // hook.
  uint32_t answered_number_ = 0;
};

TEST_F(JamNetmail, ReceiptRequestIsAnsweredOnlyWhenAReceiptCanBeSent) {
  config().option_flags |= opt_auto_receipt;
  MsgHeader h = header_to(kUser);
  h.attr = kAttrConfirmReceipt | kAttrPrivate;

  // No receipt command yet: the request stays for a later reading.
  const uint32_t kept = post(h, "Please confirm\r");
  ASSERT_NE(load(kept), nullptr);
  MsgHeader stored = stored_header(kept);
  EXPECT_TRUE(stored.attr & kAttrReceived);
  // The received mark is set even so; only the request bit survives, because without a command no
  // receipt went out.
  EXPECT_TRUE(stored.attr & kAttrConfirmReceipt);

  int sent = 0;
  // The hook counts its calls through a reference to the local sent, so it must not be called once
  // this test body has ended.
  load_hooks().send_receipt = [&](MsgArea* area, AreaRecord&, const MsgHeader& asked,
                                  int32_t number) {
    ++sent;
    EXPECT_EQ(area, area_);
    EXPECT_EQ(asked.from, "Some Writer");
    EXPECT_EQ(number, static_cast<int32_t>(answered_number_));
  };
  answered_number_ = post(h, "Please confirm\r");
  auto m = load(answered_number_);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(sent, 1);
  stored = stored_header(answered_number_);
  EXPECT_TRUE(stored.attr & kAttrReceived);
  // The request is cleared in the base as well as in the record, so neither copy can ask for a
  // second receipt.
  EXPECT_FALSE(stored.attr & kAttrConfirmReceipt);
  EXPECT_FALSE(m->header.attr & kAttrConfirmReceipt);

  // Read again: already received, nothing more happens.
  ASSERT_NE(load(answered_number_), nullptr);
  EXPECT_EQ(sent, 1);
}

TEST_P(NetmailTest, ReceivedMarkIsClearedAgain) {
  const uint32_t n = post(header_to(kUser), "x\r");
  ASSERT_NE(load(n), nullptr);
  ASSERT_TRUE(stored_header(n).attr & kAttrReceived);
  // The last argument picks the direction: false takes the mark away that the load has just set.
  // The result 0 means the header was rewritten.
  EXPECT_EQ(mark_received(area_, record_, static_cast<int32_t>(n), false), 0);
  EXPECT_FALSE(stored_header(n).attr & kAttrReceived);
}

TEST_P(NetmailTest, GivingUpOnTheLockLeavesTheMessageUnmarked) {
  // A result of -1 means giving up. The post below still works, because it calls area_lock itself
  // and doesn't go through the hook.
  load_hooks().lock_retry = [](MsgArea*) { return -1; };
  const uint32_t n = post(header_to(kUser), "x\r");
  auto m = load(n);
  ASSERT_NE(m, nullptr);
  // Being addressed to the user is a finding about the header and holds even though the mark could
  // not be written.
  EXPECT_TRUE(m->state & kStateToUser);
  EXPECT_FALSE(stored_header(n).attr & kAttrReceived);
  ASSERT_EQ(captured_reports().size(), 2u);
  EXPECT_EQ(captured_reports()[0], "Error updating message to 'Received' status!");
}

TEST_P(NetmailTest, PrivateMessageTheUserMayNotSeeShowsTheNotice) {
  config().option_flags |= opt_private_visibility;
  MsgHeader h = header_to("Somebody Else");
  h.attr = kAttrPrivate;
  auto hidden = load(post(h, "Secret text\r", "\x01MSGID: 1:2/3 4"));
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(hidden->header.from, "Ketlo");
  EXPECT_EQ(hidden->header.to, "Reader");
  EXPECT_EQ(hidden->header.subject, "Sorry.");
  // The notice is the whole content: neither the body nor the MSGID line may appear, as both
  // belong to the hidden message.
  EXPECT_EQ(lines_of(*hidden), (std::vector<Line>{{kPrivateNotice, kLineNormal}}));

  // Only the addressee changes and the private bit stays, so it is the user's name that opens the
  // message.
  h.to = kUser;
  auto shown = load(post(h, "For you\r"));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(lines_of(*shown), (std::vector<Line>{{"For you", 0x41}}));
}

TEST_P(LoadTest, WholeTextGoesIntoTextBlocks) {
  MsgHeader h = header_to("All");
  strlist_add(h.seenby_list, "5020/1");
  const std::string body = std::string(20000, 'b') + "\rend";
  const uint32_t n = post(h, body, "\x01MSGID: 2:5020/9999 1");
  // The switch governs the control information alone. The text and the SEEN-BY list of the header
  // are loaded either way.
  for (bool keep : {true, false}) {
    auto m = message_load_text(static_cast<int32_t>(n), area_, record_, keep);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->lines.empty());
    // The text must come back unwrapped, all 20004 bytes of it. Comparing inside EXPECT_TRUE keeps
    // a failure from printing both strings.
    EXPECT_TRUE(m->text_blocks.text() == body);
    EXPECT_EQ(m->control, keep ? "\x01MSGID: 2:5020/9999 1" : "");
    EXPECT_EQ(m->header.seenby_list.size(), 1u);
    EXPECT_EQ(m->uid, number_to_uid(area_, n));
  }
}

// "Privet" (hello) in the display page CP866, in KOI8-R and in UTF-8.
constexpr const char* kPrivetCp866 = "\x8F\xE0\xA8\xA2\xA5\xE2";
constexpr const char* kPrivetKoi8 = "\xF0\xD2\xC9\xD7\xC5\xD4";
// Twelve bytes for the same six letters, which is what makes wrapping by bytes and by characters
// differ.
constexpr const char* kPrivetUtf8 = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";

TEST_P(LoadTest, HeaderAndTextAreShownInTheDisplayPage) {
  config().display_code_page = CodePageId::cp866;
  MsgHeader h = header_to("All");
  h.from = kPrivetKoi8;
  h.subject = std::string(kPrivetKoi8) + "!";
  // The literal is split after \x01 because a hex escape runs on over every hex digit: the C of
  // CHRS would become part of it. The M of MSGID is no hex digit, so those strings need no split.
  auto m = load(post(h, std::string(kPrivetKoi8) + "\r",
                     "\x01"
                     "CHRS: KOI8-R 2"));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->header.from, kPrivetCp866);
  EXPECT_EQ(m->header.subject, std::string(kPrivetCp866) + "!");
  EXPECT_EQ(m->lines.back().text, kPrivetCp866);
  EXPECT_EQ(m->control,
            "\x01"
            "CHRS: KOI8-R 2");  // the control information stays as stored

  // A message without a set line is in the area's assumed set, in the whole-text load too.
  record_.charset_in = "KOI8-R";
  const uint32_t plain = post(header_to("All"), std::string(kPrivetKoi8) + "\r");
  // The message has no CHRS line of its own, so the area's charset_in, set just above, decides how
  // its text is converted.
  EXPECT_EQ(load(plain)->lines.back().text, kPrivetCp866);
  EXPECT_EQ(
      message_load_text(static_cast<int32_t>(plain), area_, record_, false)->text_blocks.text(),
      std::string(kPrivetCp866) + "\r");
  EXPECT_TRUE(captured_reports().empty());
}

// A UTF-8 body read in pieces that cut its characters wraps as the same text in the display
// page does: every character takes one column.
TEST_P(LoadTest, Utf8BodyWrapsByCharactersNotBytes) {
  config().display_code_page = CodePageId::cp866;
  std::string utf8, local;
  // Both strings grow word by word in step, one in UTF-8 and one in the display page, with a
  // carriage return after every 23rd word. Wrapping the second gives the lines the first must
  // produce.
  for (int i = 1; utf8.size() < 3 * kLoadPieceBytes + 77; ++i) {
    const bool end = i % 23 == 0;
    utf8 += std::string(kPrivetUtf8) + (end ? "\r" : " ");
    local += std::string(kPrivetCp866) + (end ? "\r" : " ");
  }
  auto m = load(post(header_to("All"), utf8,
                     "\x01"
                     "CHRS: UTF-8 4"),
                72);
  ASSERT_NE(m, nullptr);
  TextLines whole = wrap_text(local, 72, true, false);
  classify_lines(whole);
  std::vector<Line> expected = {
      {"\x01"
       "CHRS: UTF-8 4",
       0x48}};
  for (const TextLine& line : whole) expected.push_back({line.text, line.flags});
  EXPECT_EQ(lines_of(*m), expected);
  EXPECT_EQ(m->lines.front().text.size(), 14u);
  // Ten words and nine blanks make 69 columns, and an eleventh word would need 76 of the 72.
  // Counted in bytes, only five words would fit: 5 * 12 + 4 = 64.
  EXPECT_EQ(std::next(m->lines.begin())->text.size(), 69u);  // ten words of six and a blank
}

TEST_P(LoadTest, MissingMessageIsReportedWithTheLayersError) {
  // The area holds one message, so number 77 doesn't exist and both ways of loading must return
  // null.
  post(header_to("All"), "x\r");
  EXPECT_EQ(message_load(77, area_, record_, 80), nullptr);
  EXPECT_EQ(message_load_text(77, area_, record_, true), nullptr);
  // Each failed load makes two reports, the message number and then the layer's own text, so two
  // loads make four.
  ASSERT_EQ(captured_reports().size(), 4u);
  EXPECT_EQ(captured_reports()[0], "Can't open message (77)!");
  // Searching backwards from position 0 can only match at the very start, so this tests the
  // prefix. The next line demands that some text follows it.
  EXPECT_EQ(captured_reports()[1].rfind("Extended info: ", 0), 0u);
  EXPECT_NE(captured_reports()[1], "Extended info: ");
}

// The parameterized tests of LoadTest and NetmailTest run only through these lines, once per entry
// of kFormats; a format added there is tested by both suites.
INSTANTIATE_TEST_SUITE_P(Formats, LoadTest, ::testing::ValuesIn(kFormats), format_name);
INSTANTIATE_TEST_SUITE_P(Formats, NetmailTest, ::testing::ValuesIn(kFormats), format_name);

class JamReplies : public AreaFixture {
 protected:
  void SetUp() override { SetUpArea(kAreaJam, kKindEchomail, kAreaEchomail); }
  // Rewrites the reply fields of one stored message. A first_reply belongs on the original and
  // next_reply on a reply, where it leads to the next reply of the same original; 0 means there is
  // none.
  void link(uint32_t number, uint32_t first_reply, uint32_t next_reply) {
    ASSERT_EQ(area_lock(area_), 0);
    MsgHandle* h = msg_open(area_, kMsgReadRewrite, static_cast<int32_t>(number));
    ASSERT_NE(h, nullptr);
    MsgHeader header;
    // The header is read first, so that writing it back changes the two reply fields and keeps the
    // rest.
    ASSERT_GE(msg_read(h, &header, 0, 0, nullptr, 0, nullptr), 0);
    header.replies[0] = first_reply;
    header.reply_next = next_reply;
    // Null text and zero lengths make this a rewrite of the header alone.
    EXPECT_EQ(msg_write(h, 0, &header, nullptr, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(msg_close(h), 0);
    EXPECT_EQ(area_unlock(area_), 0);
  }
};

// JAM keeps one reply per header and chains the rest; the reader lists them all, stops at a
// loop, and stays on the message it loaded.
TEST_F(JamReplies, ReplyChainIsFollowedUntilItRepeats) {
  std::vector<uint32_t> n;
  for (int i = 0; i < 5; ++i) n.push_back(post(header_to("All"), "m\r"));
  // The original points to its first reply, and the replies point on from one to the next: 1, 2, 3
  // and then 1 again. The fifth message stays unlinked.
  link(n[0], n[1], 0);
  link(n[1], 0, n[2]);
  link(n[2], 0, n[3]);
  link(n[3], 0, n[1]);  // back to the first reply
  auto m = load(n[0]);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->header.replies[0], n[1]);
  EXPECT_EQ(m->header.replies[1], n[2]);
  EXPECT_EQ(m->header.replies[2], n[3]);
  // The loop ends the list at the first number already in it, and the free slot behind the third
  // reply stays 0.
  EXPECT_EQ(m->header.replies[3], 0u);
  // Following the chain reads other messages of the same area, so the load has to return the area
  // to the original.
  EXPECT_EQ(area_->cur_msg, n[0]);
  EXPECT_TRUE(captured_reports().empty());
}

// A reply deleted since ends the chain without a word, at every visit of the original.
TEST_F(JamReplies, ADeletedReplyEndsTheChainSilently) {
  std::vector<uint32_t> n;
  for (int i = 0; i < 4; ++i) n.push_back(post(header_to("All"), "m\r"));
  link(n[0], n[1], 0);
  link(n[1], 0, n[2]);
  link(n[2], 0, n[3]);
  ASSERT_EQ(msg_delete(area_, n[2]), 0);
  for (int visit = 0; visit < 2; ++visit) {
    auto m = load(n[0]);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->header.replies[0], n[1]);
    // The deleted reply is still listed, because its number stands in the header of the reply
    // before it. Its own header can't be read any more, so the fourth message is never reached and
    // the next slot is 0.
    EXPECT_EQ(m->header.replies[1], n[2]);
    EXPECT_EQ(m->header.replies[2], 0u);
  }
  EXPECT_TRUE(captured_reports().empty());
}

}  // namespace
}  // namespace ketlo
