// The writing commands from the original to the stored message, with the real internal
// editor typed into: a reply with its quote in each format (reply link, REPLY kludge, toss
// log), a netmail through the zone gate, a change of attributes (new MSGID, other kludges
// kept), the receipt confirmation, and the refusals (read-only area, a step not there yet).
// The header screen is not built yet: its step fills the header as the user would.
#include "writer/write_message.h"

#include <gtest/gtest.h>

#include "config/config.h"
#include "editor_util.h"
#include "format_param.h"
#include "layer_util.h"
#include "message/message_load.h"
#include "message/message_lookup.h"
#include "msgbase/control.h"
#include "platform/key_codes.h"
#include "report_capture.h"
#include "temp_dir.h"
#include "writer/area_texts.h"
#include "writer/compose_steps.h"
#include "writer/identity.h"
#include "writer/install_writer.h"
#include "writer/receipt.h"
#include "writer/starting_text.h"

namespace ketlo::testing {
namespace {

// Ends an editing session in the key scripts below and keeps the text.
constexpr int kSave = kKeyF2;

class WriteMessageTest : public EditorTest, public ::testing::WithParamInterface<Format> {
 protected:
  // The names and addresses are filled in before the identity is reset, so the tests write as Rita
  // Roe at 2:280/1. The header step is assigned after install_writer so that this one is in force.
  void SetUp() override {
    EditorTest::SetUp();
    config().config_dir = dir.path();
    config().echotoss_log = dir.file("echotoss.log");
    config().names.push_back({"Rita Roe"});
    own_addresses().list[0] = {2, 280, 1, 0};
    own_addresses().count = 1;
    reset_current_identity();
    open_layer_with_locks(dir.path(), dir.path());
    install_writer();
    // The header screen's step: the user leaves every prepared field as it is.
    compose_steps().edit_header = [this](MsgArea*, MessageRecord& r, int, int, int, AreaRecord&) {
      // The lambda holds the fixture's this pointer and reads typed_to when it is called, so a
      // test may set the name at any point before writing. Returning 0 lets the writing go on.
      ++header_screens;
      if (!typed_to.empty()) r.header.to = typed_to;
      return 0;
    };
    echo = area(kKindEchomail, "ECHO");
    // The first text opens a new message and the second a reply; the fourth closes it and the last
    // is the origin text. With John Doe as addressee, "Hello %thisto," gives "Hello John Doe,",
    // while "Hi %ffrom," uses only the first name and gives "Hi John,".
    area_texts() = {"Hello %thisto,", "Hi %ffrom,", "", "-- %thisffrom", "Test origin"};
    capture_reports();
  }
  // The report handler and the receipt hook are global, so they are cleared here to keep them from
  // acting in later tests.
  void TearDown() override {
    set_report_handler(nullptr);
    load_hooks().send_receipt = nullptr;
    EditorTest::TearDown();
  }
  AreaRecord area(uint16_t kind, const std::string& tag) {
    AreaRecord a;
    a.kind = kind;
    // The base type combines the format under test with a bit for the kind of area. A Hudson area
    // is named by a board number instead of a file: "2" for netmail and "1" for anything else. Two
    // Hudson areas that are not netmail therefore share a board unless the test changes the path.
    a.base_type = static_cast<uint16_t>(GetParam().type | kind_base_bit(kind));
    a.tag = tag;
    a.path = GetParam().type & kAreaHudson ? (kind == kKindNetmail ? "2" : "1") : dir.file(tag);
    a.default_attr = kAttrLocal;
    return a;
  }
  // A message from John Doe at 2:280/5 to the user.
  static MsgHeader from_john(const std::string& subject, uint32_t attr) {
    MsgHeader h;
    h.from = "John Doe";
    h.to = "Rita Roe";
    h.subject = subject;
    h.orig = {2, 280, 5, 0};
    h.dest = {2, 280, 1, 0};
    h.attr = attr;
    return h;
  }
  // Stores the message answered, with a MSGID of its own.
  uint32_t store_original(MsgArea* base) {
    // The "Re: " in the subject lets the reply test show that the prefix is dropped, and the fixed
    // MSGID gives the REPLY kludge a known value.
    return store(base, from_john("Re: Lunch", kAttrLocal), "Hello there\rSee you.\r",
                 "\x01MSGID: 2:280/5 0000abcd");
  }

  TempDir dir;
  AreaRecord echo;
  int header_screens = 0;
  std::string typed_to;
};

TEST_P(WriteMessageTest, ReplyWithAQuoteIsStoredAndLinked) {
  MsgArea* base = area_open(echo.path, kAreaOpenOrCreate, echo.base_type);
  ASSERT_NE(base, nullptr);
  const uint32_t number = store_original(base);
  ASSERT_NE(number, 0u);
  std::unique_ptr<MessageRecord> original =
      message_load(static_cast<int32_t>(number), base, echo, 80);
  ASSERT_TRUE(original);
  // The cursor starts on the first quoted line: the answer goes in front of the quote.
  add_steps(console(), {"Good idea.", kKeyEnter, kSave});
  // The reply is tied to the original by its uid, not by its message number. If the call fails,
  // the first captured report is printed as the reason.
  ASSERT_EQ(write_message(original.get(), echo, base, kWriteReply, original->uid, nullptr), 0)
      << (captured_reports().empty() ? "" : captured_reports()[0]);
  EXPECT_EQ(header_screens, 1);
  EXPECT_EQ(base->num_msg, 2u);

  std::optional<StoredMessage> reply = load(base, base->high_msg);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->header.from, "Rita Roe");
  EXPECT_EQ(reply->header.to, "John Doe");
  EXPECT_EQ(reply->header.subject, "Lunch");
  EXPECT_EQ(ctrl_get(reply->control, "REPLY").value_or(""), "REPLY: 2:280/5 0000abcd");
  // Finding the prefix at position 0 is a starts-with test. The serial after the address is
  // generated, so only the part before it can be compared.
  EXPECT_EQ(ctrl_get(reply->control, "MSGID").value_or("").rfind("MSGID: 2:280/1.0 ", 0), 0u);
  // The greeting comes first, then the typed answer in front of the quote, whose lines carry John
  // Doe's initials. The signature, tear line and origin follow, the origin ending in the user's
  // own address.
  EXPECT_EQ(reply->text,
            "Hi John,\r\rGood idea.\r JD> Hello there\r JD> See you.\r\r-- Rita\r"
            "--- Ketlo/386 1.12+\r * Origin: Test origin (2:280/1)\r");

  MsgHeader stored_original;
  ASSERT_TRUE(read_header(base, number, stored_original));
  // Reply links hold uids, so the number of the new message is converted before the comparison.
  EXPECT_EQ(stored_original.replies[0], number_to_uid(base, base->high_msg));
  EXPECT_EQ(echo.written, 1);
  // An echomail message adds its area tag to the toss log once, except in a Hudson base, where
  // this log must stay empty.
  const bool hudson = area_format(echo.base_type) == AreaFormat::hudson;
  EXPECT_EQ(read_file(config().echotoss_log), hudson ? "" : "ECHO\n");
  area_close(base);
  // Checked after the area is closed, so a report raised while closing would fail the test too.
  EXPECT_TRUE(captured_reports().empty());
}

TEST_P(WriteMessageTest, NewNetmailGoesThroughTheZoneGate) {
  config().zonegate = 1;
  config().option_flags |= opt_netmail_intl | opt_netmail_tearline;
  AreaRecord net = area(kKindNetmail, "NETMAIL");
  compose_steps().edit_header = [](MsgArea*, MessageRecord& r, int netmail, int, int, AreaRecord&) {
    EXPECT_EQ(netmail, 1);
    r.header.to = "Far Away";
    // The recipient is in zone 1 and the user in zone 2, which is what brings the zone gate into
    // play.
    r.header.dest = {1, 123, 456, 0};
    r.header.subject = "Across";
    return 0;
  };
  MsgArea* base = area_open(net.path, kAreaOpenOrCreate, net.base_type);
  ASSERT_NE(base, nullptr);
  add_steps(console(), {kKeyCtrlHome, "Body", kSave});
  ASSERT_EQ(write_message(nullptr, net, base, kWriteNew, 0, nullptr), 0);
  std::optional<StoredMessage> back = load(base, base->high_msg);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->header.subject, "Across");
  // The gate's address is built from the two zones: sender zone 2 gives zone and net, recipient
  // zone 1 gives the node, so 1:123/456 becomes 2:2/1. The real destination survives only in the
  // INTL kludge.
  EXPECT_EQ(back->header.dest, (NetAddress{2, 2, 1, 0})) << "readdressed to the zone gate";
  // Kludges are searched for in the control data and the text together, so the check does not
  // depend on which of the two a format returns them in.
  const std::string all = back->control + back->text;
  EXPECT_NE(all.find("INTL 1:123/456 2:280/1"), std::string::npos) << all;
  EXPECT_EQ(all.find("INTL 2:"), std::string::npos) << "one INTL, for the real recipient";
  EXPECT_NE(back->text.find("Body"), std::string::npos);
  EXPECT_NE(back->text.find("--- Ketlo/386 1.12+"), std::string::npos);
  area_close(base);
}

TEST_P(WriteMessageTest, ChangingAttributesGivesANewMsgidAndKeepsTheOtherKludges) {
  MsgArea* base = area_open(echo.path, kAreaOpenOrCreate, echo.base_type);
  ASSERT_NE(base, nullptr);
  MsgHeader h;
  h.from = "Rita Roe";
  h.to = "All";
  h.subject = "Mine";
  h.orig = {2, 280, 1, 0};
  h.attr = kAttrLocal;
  // The text starts with a TO: line and the control data holds two kludges, each introduced by
  // \x01. The change must drop the first, renew the MSGID and leave X-KEEP alone.
  const uint32_t number =
      store(base, h, "TO: x@y.z\rMy text\r", "\x01MSGID: 2:280/1 00000001\x01X-KEEP: yes");
  ASSERT_NE(number, 0u);
  std::unique_ptr<MessageRecord> record =
      message_load(static_cast<int32_t>(number), base, echo, 80);
  ASSERT_TRUE(record);
  // The step only alters the record in memory; change_message stores it. No keys are queued,
  // because changing attributes does not open the text editor.
  compose_steps().edit_attributes = [](MessageRecord& r, AreaRecord&) {
    r.header.attr |= kAttrPrivate;
    return 0;
  };
  ASSERT_EQ(change_message(*record, echo, base, kChangeAttributes), 0);
  // The message is rewritten under its own number, so the count stays at one and the same number
  // loads it again.
  EXPECT_EQ(base->num_msg, 1u);
  std::optional<StoredMessage> back = load(base, number);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->header.attr & kAttrPrivate);
  const std::string msgid = ctrl_get(back->control, "MSGID").value_or("");
  EXPECT_EQ(msgid.rfind("MSGID: 2:280/1.0 ", 0), 0u);
  EXPECT_NE(msgid, "MSGID: 2:280/1 00000001");
  EXPECT_EQ(ctrl_get(back->control, "X-KEEP").value_or(""), "X-KEEP: yes");
  EXPECT_EQ(back->text, "My text\r") << "the old TO: line is not stored again";
  area_close(base);
}

TEST_P(WriteMessageTest, ChangingHeaderAndTextReplacesTheStoredMessage) {
  MsgArea* base = area_open(echo.path, kAreaOpenOrCreate, echo.base_type);
  ASSERT_NE(base, nullptr);
  ASSERT_NE(store(base, from_john("Old subject", kAttrLocal), "First line\rSecond line\r",
                  "\x01MSGID: 2:280/5 00000007"),
            0u);
  const uint32_t number = base->high_msg;
  std::unique_ptr<MessageRecord> record =
      message_load(static_cast<int32_t>(number), base, echo, 80);
  ASSERT_TRUE(record);
  compose_steps().edit_header = [](MsgArea*, MessageRecord& r, int, int, int, AreaRecord&) {
    r.header.subject = "New subject";
    return 0;
  };
  // The Enter after saving answers the warning shown when an origin line has to be added. Text
  // that already has a valid origin needs no such key.
  add_steps(console(), {"Edited: ", kSave, kKeyEnter});
  ASSERT_EQ(change_message(*record, echo, base, kChangeAll), 0);
  EXPECT_EQ(base->num_msg, 1u);
  std::optional<StoredMessage> back = load(base, number);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->header.subject, "New subject");
  // The echomail text had no origin: it gets one of its sender's address, not the user's.
  EXPECT_EQ(back->text,
            "Edited: First line\rSecond line\r--- Ketlo/386 1.12+\r"
            " * Origin: Test origin (2:280/5)\r");
  // A new MSGID of the message's own sender address.
  const std::string msgid = ctrl_get(back->control, "MSGID").value_or("");
  // The message was stored with John's address as its origin, so the new MSGID starts with 2:280/5
  // although the user is 2:280/1.
  EXPECT_EQ(msgid.rfind("MSGID: 2:280/5.0 ", 0), 0u) << msgid;
  area_close(base);
}

// The internal editor lets the user delete the tear and origin lines; echomail is never stored
// without them. A changed message keeps the origin it has, and one it lacks names its sender.
TEST_P(WriteMessageTest, EchomailFromTheInternalEditorEndsWithAnOriginLine) {
  MsgArea* base = area_open(echo.path, kAreaOpenOrCreate, echo.base_type);
  ASSERT_NE(base, nullptr);
  // From the end of the text, four line deletions remove the prepared tear and origin lines. The
  // final Enter answers the warning about the missing origin.
  add_steps(console(), {kKeyCtrlEnd, kKeyCtrlY, kKeyCtrlY, kKeyCtrlY, kKeyCtrlY, kSave, kKeyEnter});
  ASSERT_EQ(write_message(nullptr, echo, base, kWriteNew, 0, nullptr), 0);
  EXPECT_TRUE(console().showed("Warning! No (valid) Origin line detected, adding one.."));
  std::optional<StoredMessage> written = load(base, base->high_msg);
  ASSERT_TRUE(written);
  const std::string origin = "--- Ketlo/386 1.12+\r * Origin: Test origin (2:280/1)\r";
  // The first and last occurrence being the same means that the word appears no more than once.
  // The next check then requires the full tear and origin lines at the very end.
  EXPECT_EQ(written->text.find("Origin"), written->text.rfind("Origin")) << written->text;
  EXPECT_EQ(written->text.substr(written->text.size() - origin.size()), origin) << written->text;

  // John's message has its own origin; a change of its text keeps it, once.
  const std::string johns = "First line\r--- Other/1\r * Origin: John's place (2:280/5)\r";
  const uint32_t number = store(base, from_john("Old", kAttrLocal), johns);
  ASSERT_NE(number, 0u);
  std::unique_ptr<MessageRecord> record =
      message_load(static_cast<int32_t>(number), base, echo, 80);
  ASSERT_TRUE(record);
  // There is no Enter after saving here, since John's origin line is still in the text and no
  // warning is expected.
  add_steps(console(), {"Edited: ", kSave});
  ASSERT_EQ(change_message(*record, echo, base, kChangeAll), 0);
  std::optional<StoredMessage> changed = load(base, number);
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->text, "Edited: " + johns);
  area_close(base);
}

// A crosspost line naming an area that does not exist brings the text back into the editor
// with the line as typed; once mended, the message and its copy are stored.
TEST_P(WriteMessageTest, ACrosspostToAnUnknownAreaGoesBackToTheEditor) {
  AreaRecord local = area(kKindLocal, "LOCAL");
  // area_insert takes over the record, so the test keeps the returned pointer to reach the area
  // later.
  std::unique_ptr<AreaRecord> lead = area_new();
  *lead = area(kKindLocal, "LEAD.JAM");
  // The area helper would give this one board "1", which LOCAL already uses. A board of its own
  // keeps the copy from being counted in the wrong area.
  if (GetParam().type & kAreaHudson) lead->path = "3";
  AreaRecord* known = area_insert(std::move(lead));
  typed_to = "John Doe";
  MsgArea* base = area_open(local.path, kAreaOpenOrCreate, local.base_type);
  ASSERT_NE(base, nullptr);
  // The box is captured here: it takes no key.
  add_steps(console(),
            {kKeyCtrlHome, "XC: LEAD.JAM LEAD.MSG", kKeyEnter, kSave,
             // Back in the editor, on the line: the unknown tag is taken out.
             kKeyCtrlHome, kKeyEnd, kKeyBackspace, kKeyBackspace, kKeyBackspace, kKeyBackspace,
             kKeyBackspace, kKeyBackspace, kKeyBackspace, kKeyBackspace, kSave});
  // The first save fails on LEAD.MSG. The eight backspaces match the eight characters of that tag,
  // leaving "XC: LEAD.JAM " for the second save, which succeeds.
  ASSERT_EQ(write_message(nullptr, local, base, kWriteNew, 0, nullptr), 0);
  ASSERT_FALSE(captured_reports().empty());
  EXPECT_EQ(captured_reports()[0], "Can't find area: LEAD.MSG!");
  // Looks through the screen images kept at key reads for one with the full crosspost line in
  // place, which must have been shown before the backspaces shortened it.
  bool line_kept = false;
  for (const ScreenImage& shown : console().at_key())
    line_kept |= shown.line(1).rfind("XC: LEAD.JAM LEAD.MSG", 0) == 0;
  EXPECT_TRUE(line_kept) << "the editor shows the crosspost line again";
  ASSERT_EQ(base->num_msg, 1u);
  std::optional<StoredMessage> written = load(base, 1);
  ASSERT_TRUE(written);
  // The crosspost line itself is not stored; this note takes its place above the greeting.
  const std::string note = "* Original message posted in: LOCAL.\r* Crossposted in: LEAD.JAM.\r";
  EXPECT_EQ(written->text.rfind(note + "Hello John Doe,\r", 0), 0u) << written->text;
  area_close(base);
  MsgArea* copy_base = area_open(known->path, kAreaOpenOrCreate, known->base_type);
  ASSERT_NE(copy_base, nullptr);
  // The copy is counted in a separately opened base, after the first one has been closed.
  EXPECT_EQ(copy_base->num_msg, 1u);
  area_close(copy_base);
}

TEST_P(WriteMessageTest, ReceiptConfirmationOnMarkingReceived) {
  AreaRecord net = area(kKindNetmail, "NETMAIL");
  // The template file uses LF and the stored receipt CR. %ffrom becomes the first name of the
  // sender who asked and %subj the subject of that message, giving "your parcel arrived.".
  config().receipt_template = dir.write("receipt.txt", "Dear %ffrom,\nyour %subj arrived.\n");
  config().option_flags |= opt_auto_receipt;
  MsgArea* base = area_open(net.path, kAreaOpenOrCreate, net.base_type);
  ASSERT_NE(base, nullptr);
  const MsgHeader h = from_john("parcel", kAttrConfirmReceipt);
  const uint32_t number = store(base, h, "text\r");
  // Only JAM keeps the request bit in its header (the others need the FLAGS kludge, off
  // here): there marking the message received sends the receipt; elsewhere it is sent as
  // marking would send it.
  const bool jam = area_format(net.base_type) == AreaFormat::jam;
  if (jam)
    ASSERT_EQ(mark_received(base, net, static_cast<int32_t>(number), true), 0);
  else
    send_receipt(base, net, h, static_cast<int32_t>(number));
  ASSERT_EQ(base->num_msg, 2u) << (captured_reports().empty() ? "" : captured_reports()[0]);
  std::optional<StoredMessage> receipt = load(base, base->high_msg);
  ASSERT_TRUE(receipt);
  EXPECT_EQ(receipt->header.subject, "Confirmation of receipt.");
  EXPECT_EQ(receipt->header.to, "John Doe");
  EXPECT_EQ(receipt->header.dest, (NetAddress{2, 280, 5, 0}));
  // Masking and comparing with the same two bits requires both to be set and ignores the other
  // attributes.
  EXPECT_EQ(receipt->header.attr & (kAttrPrivate | kAttrLocal), kAttrPrivate | kAttrLocal);
  EXPECT_EQ(receipt->text, "Dear John,\ryour parcel arrived.\r");
  MsgHeader asked;
  ASSERT_TRUE(read_header(base, number, asked));
  EXPECT_FALSE(asked.attr & kAttrConfirmReceipt) << "the request is answered";
  // Only the receipt counts as written: the original went in through the store helper, which is
  // not given the area record.
  EXPECT_EQ(net.written, 1);
  area_close(base);
}

TEST_P(WriteMessageTest, ACarbonCopyLineTypedAtTheTopSendsACopyAheadOfTheMessage) {
  AreaRecord local = area(kKindLocal, "LOCAL");
  typed_to = "John Doe";
  MsgArea* base = area_open(local.path, kAreaOpenOrCreate, local.base_type);
  ASSERT_NE(base, nullptr);
  add_steps(console(), {kKeyCtrlHome, "CC: Ann Smith", kKeyEnter, kSave});
  ASSERT_EQ(write_message(nullptr, local, base, kWriteNew, 0, nullptr), 0);
  // The copy is stored first, so message 1 is for Ann Smith and message 2 for John Doe.
  ASSERT_EQ(base->num_msg, 2u);
  const std::string note =
      "* Original message addressed to: John Doe.\r* Carbon copies sent to: 1 other recipient.\r";
  const char* to[] = {"Ann Smith", "John Doe"};
  for (uint32_t n = 1; n <= 2; ++n) {
    std::optional<StoredMessage> m = load(base, n);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->header.to, to[n - 1]);
    // Both messages hold the same text: the note replaces the CC line, and even Ann's copy keeps
    // the greeting to John Doe, because the text was prepared before the copies were made.
    EXPECT_EQ(m->text.rfind(note + "Hello John Doe,\r", 0), 0u) << m->text;
  }
  area_close(base);
}

TEST_P(WriteMessageTest, ChangingALocalMessageSendsTheCopiesItsNewTextAsksFor) {
  AreaRecord local = area(kKindLocal, "LOCAL");
  MsgArea* base = area_open(local.path, kAreaOpenOrCreate, local.base_type);
  ASSERT_NE(base, nullptr);
  const uint32_t number = store(base, from_john("Plans", kAttrLocal), "Old text\r");
  ASSERT_NE(number, 0u);
  std::unique_ptr<MessageRecord> record =
      message_load(static_cast<int32_t>(number), base, local, 80);
  ASSERT_TRUE(record);
  // The cursor starts at the top of the old text, so the Enter pushes "Old text" down and leaves
  // the CC line on its own.
  add_steps(console(), {"CC: Ann Smith", kKeyEnter, kSave});
  ASSERT_EQ(change_message(*record, local, base, kChangeAll), 0);
  ASSERT_EQ(base->num_msg, 2u);
  const std::string note =
      "* Original message addressed to: Rita Roe.\r* Carbon copies sent to: 1 other recipient.\r";
  // Unlike with a new message, the changed one keeps its number and the copy is added after it, so
  // the copy is found at high_msg.
  std::optional<StoredMessage> changed = load(base, number);
  std::optional<StoredMessage> copy = load(base, base->high_msg);
  ASSERT_TRUE(changed && copy);
  EXPECT_EQ(changed->text, note + "Old text\r");
  EXPECT_EQ(copy->header.to, "Ann Smith");
  EXPECT_EQ(copy->text, note + "Old text\r");
  area_close(base);
}

TEST_P(WriteMessageTest, RefusalsWriteNothing) {
  MsgArea* base = area_open(echo.path, kAreaOpenOrCreate, echo.base_type);
  ASSERT_NE(base, nullptr);
  // The area is made writable again before the editor step is removed; otherwise the read-only
  // refusal would come first and hide the second one. The two refusals also show differently: the
  // first is a captured report, the second is text on the screen.
  echo.read_only = 1;
  EXPECT_EQ(write_message(nullptr, echo, base, kWriteNew, 0, nullptr), -1);
  ASSERT_EQ(captured_reports().size(), 1u);
  EXPECT_EQ(captured_reports()[0], "This is a Read-Only area!");
  echo.read_only = 0;
  compose_steps().run_editor = nullptr;
  EXPECT_EQ(write_message(nullptr, echo, base, kWriteNew, 0, nullptr), -1);
  EXPECT_TRUE(console().showed("Not available yet"));
  // Both refusals must leave the base empty, so the count is checked once after the two calls.
  EXPECT_EQ(base->num_msg, 0u);
  area_close(base);
}

// Runs each TEST_P above once per message base format. The last argument makes the format's name
// the test suffix, so names must be unique and made of characters that GoogleTest accepts in a
// test name.
INSTANTIATE_TEST_SUITE_P(Formats, WriteMessageTest,
                         ::testing::Values(Format{"Msg", kAreaMsg}, Format{"Squish", kAreaSquish},
                                           Format{"Jam", kAreaJam}, Format{"Hudson", kAreaHudson}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ketlo::testing
