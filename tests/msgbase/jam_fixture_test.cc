// JAM bases written by other programs (hpt, GoldED+, crashmail) read back field by field as
// their own listings describe them.
#include <gtest/gtest.h>

#include <vector>

#include "msgbase/dates.h"
#include "msgbase/fixture_echo.h"
#include "msgbase/jam.h"
#include "msgbase/jam_util.h"
#include "msgbase/squish_util.h"
#include "platform/file.h"

namespace ketlo::testing {
namespace {

// These tests read JAM bases written by other programs and compare each message with a table of
// what it should hold. A fixture is copied into a temporary directory and opened through the
// layer, then expect_message checks each table entry against the loaded message. The posting test
// adds a message and runs the same tables again, to show that the older messages did not change.
// The remaining tests look at deletion, index CRCs and lastread records, partly through the layer
// and partly at fixed offsets in the raw files.
struct Expected {
  // The JAM message number, not the place in the table: the hpt base goes from 3 to 5 because
  // message 4 is deleted.
  uint32_t number;
  PacketMessage message;  // the packet's, or another program's; SEEN-BY and PATH as below
  uint32_t attr;
  uint32_t received, processed;
  // Message numbers, with 0 for no link. In the hpt table message 5 names 7 as its first reply and
  // message 7 names 5 as what it answers.
  uint32_t reply_to, first_reply, reply_next;
  std::vector<std::string> seenby;
  std::vector<std::string> path;
  NetAddress orig;
  NetAddress dest;
  // Bytes of text as load returns it, so without the kludges, SEEN-BY and PATH that JAM keeps
  // elsewhere.
  uint32_t text_length;
  size_t lines;
  const char* tearline;
  uint32_t times_read;
};

// The SEEN-BY of the long message as it stands in the crashmail base, divided into two entries.
// The hpt table takes the list of the same message from fixture_echo instead.
const std::vector<std::string> kBigSeenByCrashmail = {
    "5020/1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24",
    "5020/25 26 27 28 9999 5030/100 200"};

// jam/echo: tossed by hpt (no address subfields), linked by "hpt link", one local reply and
// one deletion (message 4) by GoldED+.
const std::vector<Expected> kHptEcho = {
    {1,
     fixture_echo(kAlice),
     0,
     0,
     1797940820,
     0,
     3,
     0,
     {"5020/1 9999"},
     {"5020/1"},
     {},
     {},
     157,
     7,
     "--- mkshared 1.0",
     0},
    {2,
     fixture_echo(kBoris),
     0,
     0,
     1797940820,
     0,
     0,
     0,
     {"5020/1 9999 5030/100"},
     {"5030/100 5020/1"},
     {},
     {},
     185,
     7,
     "--- mkshared 1.0",
     0},
    {3,
     fixture_echo(kCarol),
     0,
     0,
     1797940820,
     1,
     0,
     0,
     {"5020/1 9999"},
     {"5020/1"},
     {},
     {},
     140,
     6,
     "--- mkshared 1.0",
     0},
    {5,
     fixture_echo(kEve),
     0,
     0,
     1797940820,
     0,
     7,
     0,
     {"5020/1 9999"},
     {"5020/1"},
     {},
     {},
     109,
     4,
     "--- mkshared 1.0",
     0},
    {6,
     fixture_echo(kFrank),
     0,
     0,
     1797940820,
     0,
     0,
     0,
     fixture_echo(kFrank).seenby,
     {"5030/200 5020/1"},
     {},
     {},
     8260,
     124,
     "--- mkshared 1.0",
     0},
    {7,
     {"Sysop Test",
      "Eve Example",
      "Re: This subject line is exactly seventy-one characters long: ABCDEFGHIJKLM",
      "2026-12-22 12:04:29",
      "\x01REPLY: 2:5020/1 6d3e0005\x01MSGID: 2:5020/9999 6b2a6750\x01"
      "CHRS: UTF-8 2"
      "\x01TZUTC: 0000",
      "Hello Eve!",
      " * Origin: Fixture Station (2:5020/9999)",
      {},
      {}},
     kAttrLocal,
     1797941069,
     1797941069,
     5,
     0,
     0,
     {},
     {},
     {2, 5020, 9999, 0},
     {2, 5020, 1, 0},
     239,
     13,
     "--- GoldED+/LNX 1.1.5-b20250401",
     1},
};

// jam/echo_cm: tossed by crashmail (origin address subfield, TZUTC as a plain kludge, sent).
const std::vector<Expected> kCrashmailEcho = {
    {1,
     fixture_echo(kAlice),
     kAttrSent,
     0,
     1797940851,
     0,
     0,
     0,
     {"5020/1 9999"},
     {"5020/1 9999"},
     {2, 5020, 1, 0},
     {},
     157,
     7,
     "--- mkshared 1.0",
     0},
    {2,
     fixture_echo(kBoris),
     kAttrSent,
     0,
     1797940851,
     0,
     0,
     0,
     {"5020/1 9999 5030/100"},
     {"5030/100 5020/1 9999"},
     {2, 5030, 100, 0},
     {},
     185,
     7,
     "--- mkshared 1.0",
     0},
    {3,
     fixture_echo(kCarol),
     kAttrSent,
     0,
     1797940851,
     0,
     0,
     0,
     {"5020/1 9999"},
     {"5020/1 9999"},
     {2, 5020, 1, 5},
     {},
     140,
     6,
     "--- mkshared 1.0",
     0},
    {4,
     fixture_echo(kDmitri),
     kAttrSent,
     0,
     1797940851,
     0,
     0,
     0,
     {"5020/1 9999"},
     {"5020/1 9999"},
     {2, 5020, 1, 0},
     {},
     66,
     4,
     "--- mkshared 1.0",
     0},
    {5,
     fixture_echo(kEve),
     kAttrSent,
     0,
     1797940851,
     0,
     0,
     0,
     {"5020/1 9999"},
     {"5020/1 9999"},
     {2, 5020, 1, 0},
     {},
     109,
     4,
     "--- mkshared 1.0",
     0},
    {6,
     fixture_echo(kFrank),
     kAttrSent,
     0,
     1797940851,
     0,
     0,
     0,
     kBigSeenByCrashmail,
     {"5030/200 5020/1 9999"},
     {2, 5030, 200, 0},
     {},
     8260,
     124,
     "--- mkshared 1.0",
     0},
};

// Loads one message by number and compares it field by field. If the load fails, the assertion
// leaves just this function, and the caller goes on with the next message; the trace names the
// message in each failure.
void expect_message(MsgArea* area, const Expected& e) {
  SCOPED_TRACE("message " + std::to_string(e.number));
  auto m = load(area, e.number);
  ASSERT_TRUE(m) << msgbase_error_text(msgbase_error());
  const MsgHeader& h = m->header;
  EXPECT_EQ(h.msg_number, e.number);
  EXPECT_EQ(h.from, e.message.from);
  EXPECT_EQ(h.to, e.message.to);
  EXPECT_EQ(h.subject, e.message.subject);
  EXPECT_EQ(h.attr, e.attr);
  // The table holds the date as text, so the loaded time is turned into the same form before
  // comparing.
  EXPECT_EQ(iso_date_text(h.date_written), e.message.written);
  EXPECT_EQ(h.date_received, e.received);
  EXPECT_EQ(h.date_arrived, e.processed);
  EXPECT_EQ(h.reply_to, e.reply_to);
  EXPECT_EQ(h.replies[0], e.first_reply);
  EXPECT_EQ(h.reply_next, e.reply_next);
  EXPECT_EQ(m->control, e.message.control);
  EXPECT_EQ(list_texts(h.seenby_list), e.seenby);
  EXPECT_EQ(list_texts(h.path_list), e.path);
  // An address the writer did not store is expected as the default one, which is why most hpt
  // entries have empty braces here.
  EXPECT_EQ(h.orig, e.orig);
  EXPECT_EQ(h.dest, e.dest);
  EXPECT_TRUE(h.orig_address_text.empty());
  EXPECT_TRUE(h.extra_fields.empty());
  EXPECT_EQ(h.times_read, e.times_read);
  // The type comes from the area the message was read through, not from the table.
  EXPECT_EQ(h.area_type, area->type);
  EXPECT_EQ(m->text.size(), e.text_length);
  EXPECT_EQ(count_lines(m->text), e.lines);
  EXPECT_EQ(first_text_line(m->text), e.message.first_line);
  // The carriage returns on both sides demand a whole line, so a longer line that merely contains
  // the tearline does not pass. The last line is checked in the same way.
  EXPECT_NE(m->text.find(std::string("\r") + e.tearline + "\r"), std::string::npos);
  EXPECT_NE(m->text.find(std::string("\r") + e.message.last_line + "\r"), std::string::npos);
  // The text holds no kludges and no SEEN-BY/PATH lines: JAM keeps them in subfields.
  EXPECT_EQ(m->text.find('\x01'), std::string::npos);
  EXPECT_EQ(m->text.find("SEEN-BY"), std::string::npos);
}

// The base header of each fixture as its writers left it.
struct FixtureBase {
  const char* name;
  const std::vector<Expected>* messages;
  // Checked after posting, at offset 4 of the .jhr file: adding a message must not change when the
  // base was created.
  uint32_t date_created;
  // Goes up by one for the single message the posting test stores.
  uint32_t mod_counter;
  // Messages that are not deleted. The hpt base has 6 with a highest number of 7, the crashmail
  // base 6 and 6.
  uint32_t active;
  // Differs between the two fixtures, so the posting test would notice a writer that puts in a
  // fixed value instead of keeping the one it found.
  uint32_t password_crc;
  uint32_t high_msg;
};
const FixtureBase kBases[] = {
    {"echo", &kHptEcho, 1797940821, 6, 6, 0xFFFFFFFF, 7},
    {"echo_cm", &kCrashmailEcho, 1797940851, 7, 6, 0xF9F9F9FF, 6},
};

TEST(JamFixture, BasesOfOtherProgramsReadAsListed) {
  for (const FixtureBase& fixture : kBases) {
    SCOPED_TRACE(fixture.name);
    TempDir dir;
    // Works on a copy, so the fixture itself stays as its writer left it for the other tests.
    MsgArea* area = area_open(copy_jam_fixture(dir, fixture.name), kAreaOpenExisting, kJamEcho);
    ASSERT_NE(area, nullptr) << msgbase_error_text(msgbase_error());
    EXPECT_EQ(area->num_msg, fixture.active);
    EXPECT_EQ(area->high_msg, fixture.high_msg);
    // The number of the first index entry. As it is 1, message n has entry n - 1, which the raw
    // offsets in the later tests rely on.
    EXPECT_EQ(jam_base_number(area), 1u);
    EXPECT_EQ(jam_mod_counter(area), fixture.mod_counter);
    for (const Expected& e : *fixture.messages) expect_message(area, e);
    area_close(area);
  }
}

// A message written beside theirs: their messages and base header fields stay as they were.
TEST(JamFixture, PostingKeepsWhatOthersWrote) {
  for (const FixtureBase& fixture : kBases) {
    SCOPED_TRACE(fixture.name);
    TempDir dir;
    open_layer_with_locks(dir.path());
    std::string base = copy_jam_fixture(dir, fixture.name);
    MsgArea* area = area_open(base, kAreaOpenExisting, kJamEcho);
    ASSERT_NE(area, nullptr);
    MsgHeader h = simple_header("Sysop Test", "Alice Anders", "Re: Welcome");
    h.reply_to = 1;
    // A new number follows the highest one, not the count: the hpt base gets 8 although it then
    // holds 7 messages.
    uint32_t number = fixture.high_msg + 1;
    ASSERT_EQ(store(area, h, "Thanks!\r", "\x01MSGID: 2:5020/9999 00000001"), number);
    EXPECT_EQ(area->num_msg, fixture.active + 1);
    EXPECT_EQ(area->high_msg, number);
    area_close(area);
    // The raw header is read after the area is closed. The offsets are those of the creation date,
    // the modification counter, the active count, the password CRC and the base number.
    std::string jhr = base + ".jhr";
    EXPECT_EQ(file_u32(jhr, 4), fixture.date_created);
    EXPECT_EQ(file_u32(jhr, 8), fixture.mod_counter + 1);
    EXPECT_EQ(file_u32(jhr, 12), fixture.active + 1);
    EXPECT_EQ(file_u32(jhr, 16), fixture.password_crc);
    EXPECT_EQ(file_u32(jhr, 20), 1u);

    area = area_open(base, kAreaOpenExisting, kJamEcho);
    ASSERT_NE(area, nullptr);
    // The new message names message 1 as what it answers, yet the table for message 1 still holds.
    // Storing a reply does not touch the links of the message it replies to.
    for (const Expected& e : *fixture.messages) expect_message(area, e);
    auto m = load(area, number);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->header.reply_to, 1u);
    EXPECT_EQ(m->text, "Thanks!\r");
    area_close(area);
  }
}

TEST(JamFixture, MessageDeletedByAnotherReaderIsAGap) {
  TempDir dir;
  std::string base = copy_jam_fixture(dir, "echo");
  MsgArea* area = area_open(base, kAreaOpenExisting, kJamEcho);
  ASSERT_NE(area, nullptr);
  // A deleted message has its own error code, apart from the kErrNoMessage of a number that does
  // not exist.
  EXPECT_EQ(msg_open(area, kMsgRead, 4), nullptr);
  EXPECT_EQ(msgbase_error(), kErrDeleted);
  // Number 4 is a hole to the lookup: exact gives 0, at least goes up to 5 and at most goes down
  // to 3.
  EXPECT_EQ(uid_to_number(area, 4, kUidExact), 0u);
  EXPECT_EQ(uid_to_number(area, 4, kUidAtLeast), 5u);
  EXPECT_EQ(uid_to_number(area, 4, kUidAtMost), 3u);
  // Walking forward from 3 steps over it.
  MsgHandle* m = msg_open(area, kMsgHeaderOnly, 3);
  // Opening message 3 made it the current one, which is where kMsgNext starts from.
  ASSERT_NE(m, nullptr);
  msg_close(m);
  m = msg_open(area, kMsgHeaderOnly, kMsgNext);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(area->cur_msg, 5u);
  msg_close(m);
  area_close(area);
  // Its index record keeps the header offset with the "no addressee" CRC, its header the data.
  EXPECT_EQ(file_u32(base + ".jdx", 3 * 8), 0xFFFFFFFFu);
  // An index entry is 8 bytes, the CRC and then the offset of the header, so message 4 is at 24.
  // The header is still found at 1749 although the message is deleted.
  EXPECT_EQ(file_u32(base + ".jdx", 3 * 8 + 4), 1749u);
  // Offset 52 in the message header holds its attributes; the top bit is the one that marks it
  // deleted.
  EXPECT_EQ(file_u32(base + ".jhr", 1749 + 52), 0x81000000u);
  EXPECT_EQ(file_u32(base + ".jhr", 1749 + 12), 1u);  // times read
  // The 18 bytes of text are still in the .jdt file at 482, since deleting changes marks and
  // leaves the data in place.
  EXPECT_EQ(read_file(base + ".jdt").substr(482, 18), "Just a short note.");
}

TEST(JamFixture, IndexCrcsAreTheAddresseeNames) {
  TempDir dir;
  std::string base = copy_jam_fixture(dir, "echo");
  // A fixed value pins jam_crc itself. Without it the comparisons below would test the function
  // against its own result.
  EXPECT_EQ(jam_crc("All"), 0xC4E78E22u);
  EXPECT_EQ(file_u32(base + ".jdx", 0), jam_crc("All"));
  EXPECT_EQ(file_u32(base + ".jdx", 8), jam_crc("Sysop Test"));
  EXPECT_EQ(file_u32(base + ".jdx", 16), jam_crc("Alice Anders"));
  // Offset 48 is the seventh entry, message 7: the deleted message keeps its entry, so the ones
  // after it do not move up.
  EXPECT_EQ(file_u32(base + ".jdx", 48), jam_crc("Eve Example"));
  // MSGID and REPLY CRCs of hpt's message 3.
  EXPECT_EQ(file_u32(base + ".jhr", 1511 + 16), jam_crc("2:5020/1.5 00c0ffee"));
  // 1511 is where the header of message 3 starts. The CRC is taken over the id alone, without the
  // kludge name in front of it.
  EXPECT_EQ(file_u32(base + ".jhr", 1511 + 20), jam_crc("2:5020/1 6d3e0001"));
}

TEST(JamFixture, LastreadRecordOfAnotherReader) {
  TempDir dir;
  std::string base = copy_jam_fixture(dir, "echo");
  MsgArea* area = area_open(base, kAreaOpenExisting, kJamEcho);
  ASSERT_NE(area, nullptr);
  uint32_t sysop = jam_crc("Sysop Test");
  EXPECT_EQ(sysop, 0x31F2F536u);
  // The last argument chooses the number: 1 gives the one at offset 8 of the record, 0 the one at
  // offset 12. Both are 5 in the fixture, which cannot show a mix-up; that is why 6 and 7 are
  // written next.
  EXPECT_EQ(jam_lastread_get(area, sysop, 1), 5);
  EXPECT_EQ(jam_lastread_get(area, sysop, 0), 5);
  ASSERT_EQ(jam_lastread_set(area, 6, 7, sysop), 0);
  EXPECT_EQ(jam_lastread_get(area, sysop, 1), 6);
  EXPECT_EQ(jam_lastread_get(area, sysop, 0), 7);
  area_close(area);
  // The file is one record of 16 bytes, so the set call rewrote the record this user already had
  // instead of adding a second.
  EXPECT_EQ(file_size(base + ".jlr"), 16);
  EXPECT_EQ(file_u32(base + ".jlr", 4), sysop);
  EXPECT_EQ(file_u32(base + ".jlr", 8), 6u);
  EXPECT_EQ(file_u32(base + ".jlr", 12), 7u);
}

}  // namespace
}  // namespace ketlo::testing
