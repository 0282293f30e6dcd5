// The Squish bases written by another tosser and another reader (tests/fixtures/squish): every
// field as those programs stored it, and the same bases after Ketlo wrote into copies of them.
#include <gtest/gtest.h>

#include <algorithm>

#include "msgbase/control.h"
#include "msgbase/dates.h"
#include "msgbase/fixture_echo.h"
#include "msgbase/squish.h"
#include "msgbase/squish_util.h"

namespace ketlo::testing {
namespace {

// One row of a base's expected contents. Rows stand in message-number order, so row i is compared
// with message i + 1, while uid and frame tell where the message really lives; a deleted message
// leaves a gap in the uids but none in the numbers.
struct Expected {
  uint32_t uid;
  uint32_t frame;
  PacketMessage message;  // the packet's, or another program's
  NetAddress orig;
  NetAddress dest;
  // The attributes as load() returns them, not the raw stored bits: the row with uid 7 expects
  // 0x20100, without the foreign bit 0x80000.
  uint32_t attr;
  const char* arrived;
  // Kept apart from message.written because the two can differ by a second: the binary stamp
  // counts in steps of two seconds, the text date does not. The first netmail message has 07:07:06
  // in the one and 07:07:07 here.
  const char* ftsc_date;
  // Both links are uids, not message numbers. The message with uid 7 answers uid 5, which is
  // number 4 in the echo base, and deleting other messages therefore leaves the links as they are.
  uint32_t reply_to;
  uint32_t first_reply;
  uint32_t stored_text;  // text bytes in the frame, trailing lines included
};

// Six messages with uids 1, 2, 3, 5, 6 and 7; uid 4 was deleted and its frame, 1819, lies between
// those of uids 3 and 5. The list is built on the first call and shared afterwards, so a test that
// needs other rows has to change a copy.
const std::vector<Expected>& echo_messages() {
  static const std::vector<Expected> messages = {
      {1,
       256,
       fixture_echo(kAlice),
       {2, 5020, 1, 0},
       {2, 5020, 9999, 0},
       0x20000,
       "2026-12-22 12:00:04",
       "01 Dec 26  09:15:00",
       0,
       3,
       192},
      {2,
       769,
       fixture_echo(kBoris),
       {2, 5030, 100, 0},
       {2, 5020, 9999, 0},
       0x20000,
       "2026-12-22 12:00:04",
       "02 Dec 26  14:30:12",
       0,
       0,
       238},
      {3,
       1326,
       fixture_echo(kCarol),
       {2, 5020, 1, 5},
       {2, 5020, 9999, 0},
       0x20000,
       "2026-12-22 12:00:04",
       "03 Dec 26  08:00:30",
       1,
       0,
       175},
      {5,
       2211,
       fixture_echo(kEve),
       {2, 5020, 1, 0},
       {2, 5020, 9999, 0},
       0x20000,
       "2026-12-22 12:00:04",
       "05 Dec 26  12:00:00",
       0,
       7,
       144},
      {6,
       2646,
       fixture_echo(kFrank),
       {2, 5030, 200, 0},
       {2, 5020, 9999, 0},
       0x20000,
       "2026-12-22 12:00:04",
       "06 Dec 26  18:45:02",
       0,
       0,
       8404},
      // Written by the other reader: a 72-byte subject without NUL, control information and
      // text with a NUL, its own "seen" bit 0x80000 (not one of the format's bits).
      {7,
       11355,
       {"Sysop Test",
        "Eve Example",
        "Re: This subject line is exactly seventy-one characters long: ABCDEFGHIJ",
        "2026-12-22 12:04:22",
        "\x01REPLY: 2:5020/1 6d3e0005\x01MSGID: 2:5020/9999 6b2a6749\x01"
        "CHRS: UTF-8 2\x01TZUTC: 0000",
        "Hello Eve!",
        " * Origin: Fixture Station (2:5020/9999)",
        {},
        {}},
       {2, 5020, 9999, 0},
       {2, 5020, 1, 0},
       0x20100,
       "2026-12-22 12:04:22",
       "22 Dec 26  12:04:22",
       5,
       0,
       264},
  };
  return messages;
}

// The string literals are split after some \x01 on purpose: a hex escape takes every hex digit
// that follows, so "\x01FMPT" in one piece would swallow the F. INTL names the destination first,
// then the origin.
const std::vector<Expected>& netmail_messages() {
  static const std::vector<Expected> messages = {
      // Zones and points as the INTL, FMPT and TOPT kludges give them.
      {1,
       256,
       {"Point Six",
        "Point Seven",
        "Inter-zone point to point",
        "2026-12-06 07:07:06",
        "\x01INTL 2:345/6 1:234/5\x01"
        "FMPT 6\x01TOPT 7\x01MSGID: 1:234/5.6 4e6d0001",
        "Hello Point Seven,",
        "--- mkshared 1.0",
        {},
        {}},
       {1, 234, 5, 6},
       {2, 345, 6, 7},
       0x20021,
       "2026-12-22 12:00:04",
       "06 Dec 26  07:07:07",
       0,
       0,
       95},
      {2,
       679,
       {"Uplink Sysop",
        "Sysop Test",
        "Intra-zone hello",
        "2026-12-06 08:08:08",
        "\x01INTL 2:5020/9999 2:5020/1\x01MSGID: 2:5020/1 6d3e0100",
        "Hi Sysop,",
        "--- mkshared 1.0",
        {},
        {}},
       {2, 5020, 1, 0},
       {2, 5020, 9999, 0},
       0x20001,
       "2026-12-22 12:00:04",
       "06 Dec 26  08:08:08",
       0,
       0,
       65},
  };
  return messages;
}

// Splits at each CR and keeps empty lines: "a\r" gives "a" and "", and an empty text gives one
// empty line. The lines are copies, so they outlive a temporary passed as the text.
std::vector<std::string> lines(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  // The test is <= so that the empty piece behind a final CR is still added. Without a further CR,
  // cr becomes the size and start moves one past it, which ends the loop.
  while (start <= text.size()) {
    size_t cr = text.find('\r', start);
    if (cr == std::string_view::npos) cr = text.size();
    out.emplace_back(text.substr(start, cr - start));
    start = cr + 1;
  }
  return out;
}

// Takes the text straight from the .sqd file, so that what load() returns has something
// independent to be compared with. Inside a frame the order is frame header, message header,
// control information, text. The length comes from msg_length, as a frame may be larger than the
// message in it; the frame has to be intact for the subtraction to hold.
std::string stored_text(const std::string& base, uint32_t frame) {
  SquishFrameHeader f = read_frame_header(base, frame);
  return file_bytes(
      base + ".sqd",
      int64_t{frame} + kSquishFrameHeaderSize + kSquishMessageHeaderSize + f.control_length,
      f.msg_length - kSquishMessageHeaderSize - f.control_length);
}

// Reads message `number` of an open area and compares every listed field.
void expect_message(MsgArea* area, const std::string& base, uint32_t number, const Expected& e,
                    uint16_t type) {
  SCOPED_TRACE("message " + std::to_string(number) + " from " + e.message.from);
  // Number and uid must map to each other in both directions; in the echo base number 4 is uid 5.
  EXPECT_EQ(number_to_uid(area, number), e.uid);
  EXPECT_EQ(uid_to_number(area, e.uid, kUidExact), number);
  std::optional<StoredMessage> m = load(area, number);
  // A failed ASSERT leaves only this function; the caller's loop goes on with the next message.
  ASSERT_TRUE(m) << msgbase_error_text(msgbase_error());
  const MsgHeader& h = m->header;
  EXPECT_EQ(h.from, e.message.from);
  EXPECT_EQ(h.to, e.message.to);
  EXPECT_EQ(h.subject, e.message.subject);
  EXPECT_EQ(h.orig, e.orig);
  EXPECT_EQ(h.dest, e.dest);
  EXPECT_EQ(h.attr, e.attr);
  EXPECT_EQ(h.attr2, 0u);
  EXPECT_EQ(iso_date_text(h.date_written), e.message.written);
  EXPECT_EQ(iso_date_text(h.date_arrived), e.arrived);
  EXPECT_EQ(h.ftsc_date, e.ftsc_date);
  EXPECT_EQ(h.utc_offset, 0);
  EXPECT_EQ(h.reply_to, e.reply_to);
  EXPECT_EQ(h.replies[0], e.first_reply);
  // msg_number carries the uid, not the position in the area.
  EXPECT_EQ(h.msg_number, e.uid);
  EXPECT_EQ(h.area_type, type);
  EXPECT_EQ(m->control, e.message.control);
  EXPECT_EQ(list_texts(h.seenby_list), e.message.seenby);
  EXPECT_EQ(list_texts(h.path_list), e.message.path);
  EXPECT_TRUE(h.via_list.empty());

  // The text is the stored text without the trailing lines the header lists took.
  const std::string stored = stored_text(base, e.frame);
  // The full stored size is checked first, then that the loaded text is a prefix of it. Where
  // SEEN-BY lines are expected, the cut must fall exactly before the CR that precedes the first of
  // them.
  EXPECT_EQ(stored.size(), e.stored_text);
  EXPECT_EQ(m->text, stored.substr(0, m->text.size()));
  if (!e.message.seenby.empty()) {
    EXPECT_EQ(stored.substr(m->text.size(), 10), "\rSEEN-BY: ");
  }
  // Only the part before a NUL is split, since one fixture text contains a NUL; without a NUL,
  // find() gives npos and the whole text is used. Blank lines at either end are skipped before the
  // first and last line are compared.
  std::vector<std::string> text_lines = lines(m->text.substr(0, m->text.find('\0')));
  auto first = std::find_if(text_lines.begin(), text_lines.end(),
                            [](const std::string& line) { return !line.empty(); });
  ASSERT_NE(first, text_lines.end());
  EXPECT_EQ(*first, e.message.first_line);
  size_t last = text_lines.size();
  while (last > 0 && text_lines[last - 1].empty()) --last;
  ASSERT_GT(last, 0u);
  EXPECT_EQ(text_lines[last - 1], e.message.last_line);

  // Netmail: the stored addresses are the ones INTL, FMPT and TOPT carry.
  if (ctrl_get(m->control, "INTL")) {
    // Zone and point start at 0, so they can come only from the kludges: in the first netmail
    // message 0:234/5.0 has to become 1:234/5.6. The second has no FMPT or TOPT, and its points
    // stay 0.
    MsgHeader from_kludges;
    from_kludges.orig = {0, h.orig.net, h.orig.node, 0};
    from_kludges.dest = {0, h.dest.net, h.dest.node, 0};
    std::string control = m->control;
    ctrl_to_header(control, from_kludges);
    EXPECT_EQ(from_kludges.orig, h.orig);
    EXPECT_EQ(from_kludges.dest, h.dest);
  }
}

void expect_all(MsgArea* area, const std::string& base, const std::vector<Expected>& expected,
                uint16_t type) {
  // The count has to match before the loop, which would otherwise ask for messages that are not
  // there or miss extra ones.
  ASSERT_EQ(area->num_msg, expected.size());
  for (uint32_t i = 0; i < expected.size(); ++i)
    expect_message(area, base, i + 1, expected[i], type);
}

// Every test gets a fresh directory and copies the base it needs into it, so the tests that write
// can't disturb the fixtures or each other.
class SquishFixture : public ::testing::Test {
 protected:
  void SetUp() override { open_layer_with_locks(dir_.path()); }
  TempDir dir_;
};

TEST_F(SquishFixture, EchoBaseReadsEveryFieldAsStored) {
  std::string base = copy_squish_fixture(dir_, "echo");
  MsgArea* area = area_open(base, kAreaOpenExisting, kSquishEcho);
  ASSERT_TRUE(area) << msgbase_error_text(msgbase_error());
  // The highest number is 6 although the highest uid is 7.
  EXPECT_EQ(area->high_msg, 6u);
  EXPECT_EQ(area->high_water, 0u);
  expect_all(area, base, echo_messages(), kSquishEcho);
  // The last-read identifier the other reader left (5) is message 4 of this base.
  EXPECT_EQ(uid_to_number(area, 5, kUidAtMost), 4u);
  EXPECT_EQ(uid_to_number(area, 4, kUidExact), 0u);  // the deleted one
  // With uid 4 gone, the next one up is uid 5, which is message 4.
  EXPECT_EQ(uid_to_number(area, 4, kUidAtLeast), 4u);
  EXPECT_EQ(area_close(area), 0);
  EXPECT_EQ(check_base(base), "");
}

TEST_F(SquishFixture, NetmailBaseReadsEveryFieldAsStored) {
  std::string base = copy_squish_fixture(dir_, "netmail");
  MsgArea* area = area_open(base, kAreaOpenExisting, kSquishNet);
  ASSERT_TRUE(area) << msgbase_error_text(msgbase_error());
  expect_all(area, base, netmail_messages(), kSquishNet);
  EXPECT_EQ(area_close(area), 0);
}

// Opens in the mode that may create a base, since that must not touch an existing one either. The
// files are compared after the close, so a write made while closing would show as well.
TEST_F(SquishFixture, ReadingChangesNoByte) {
  std::string base = copy_squish_fixture(dir_, "echo");
  std::string sqd = read_file(base + ".sqd"), sqi = read_file(base + ".sqi");
  MsgArea* area = area_open(base, kAreaOpenOrCreate, kSquishEcho);
  ASSERT_TRUE(area);
  for (uint32_t n = 1; n <= area->num_msg; ++n) ASSERT_TRUE(load(area, n));
  ASSERT_EQ(area_close(area), 0);
  EXPECT_EQ(read_file(base + ".sqd"), sqd);
  EXPECT_EQ(read_file(base + ".sqi"), sqi);
}

TEST_F(SquishFixture, DeletedMessageIsOnTheFreeChainAndUndeletes) {
  std::string base = copy_squish_fixture(dir_, "echo");
  EXPECT_EQ(free_chain(base), std::vector<uint32_t>{1819});
  MsgArea* area = area_open(base, kAreaOpenExisting, kSquishEcho);
  ASSERT_TRUE(area);
  // The undelete is done under the area lock. The message doesn't return to its old place: it is
  // appended as number 7 and gets the new uid 8 instead of its former 4.
  ASSERT_EQ(area_lock(area), 0);
  EXPECT_EQ(squish_undelete(area), 1);
  ASSERT_EQ(area_unlock(area), 0);
  EXPECT_EQ(area->num_msg, 7u);
  std::optional<StoredMessage> m = load(area, 7);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->header.from, "Dmitri Ivanov");
  EXPECT_EQ(m->header.subject, "Short note");
  EXPECT_EQ(m->header.attr, kAttrPrivate | kAttrSent | kAttrScanned | kAttrUidValid);
  EXPECT_EQ(m->header.msg_number, 8u);
  EXPECT_EQ(m->control, "\x01MSGID: 2:5020/1 6d3e0004");
  EXPECT_EQ(lines(m->text).front(), "Just a short note.");
  EXPECT_EQ(list_texts(m->header.seenby_list), std::vector<std::string>{"5020/1 9999"});
  EXPECT_EQ(area_close(area), 0);
  EXPECT_EQ(check_base(base), "");
  EXPECT_TRUE(free_chain(base).empty());
}

TEST_F(SquishFixture, WritingIntoThePeersBaseKeepsTheirMessages) {
  std::string base = copy_squish_fixture(dir_, "echo");
  MsgArea* area = area_open(base, kAreaOpenOrCreate, kSquishEcho);
  ASSERT_TRUE(area);
  MsgHeader h = squish_header("Sysop Test", "Boris Petrov", "Re: Question for the sysop");
  strlist_add(h.seenby_list, "5020/9999");
  strlist_add(h.path_list, "5020/9999");
  const std::string text = "Hello Boris,\r\r42.\r\r--- Ketlo\r * Origin: Here (2:5020/9999)";
  // store() returns the message number, 7, while the uid given is 8. The free frame at 1819 has at
  // most 392 bytes, as the next one starts at 2211.
  ASSERT_EQ(store(area, h, text, "\x01MSGID: 2:5020/9999 00000001"), 7u)
      << msgbase_error_text(msgbase_error());
  // A small message goes into the free frame the other reader left.
  EXPECT_EQ(read_index_file(base).back(),
            (SquishIndexRecord{1819, 8, squish_hash("Boris Petrov")}));
  EXPECT_TRUE(free_chain(base).empty());
  // Number 2 is uid 2 in frame 769. The free chain holds that frame alone because 1819 has just
  // been used again.
  ASSERT_EQ(msg_delete(area, 2), 0);
  EXPECT_EQ(free_chain(base), std::vector<uint32_t>{769});

  std::vector<Expected> expected = echo_messages();
  // Drops the row of the deleted message, so uid 3 is now expected as number 2. The five remaining
  // rows are the peers' messages; the sixth message is the one stored above.
  expected.erase(expected.begin() + 1);
  ASSERT_EQ(area->num_msg, 6u);
  for (uint32_t i = 0; i < 5; ++i) expect_message(area, base, i + 1, expected[i], kSquishEcho);
  ASSERT_EQ(area_close(area), 0);
  EXPECT_EQ(check_base(base), "");

  // Opened again: the peers' messages and the new one.
  area = area_open(base, kAreaOpenExisting, kSquishEcho);
  ASSERT_TRUE(area);
  ASSERT_EQ(area->num_msg, 6u);
  for (uint32_t i = 0; i < 5; ++i) expect_message(area, base, i + 1, expected[i], kSquishEcho);
  std::optional<StoredMessage> mine = load(area, 6);
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->header.to, "Boris Petrov");
  EXPECT_EQ(mine->header.msg_number, 8u);
  EXPECT_EQ(mine->text, text);
  EXPECT_EQ(mine->control, "\x01MSGID: 2:5020/9999 00000001");
  EXPECT_EQ(list_texts(mine->header.seenby_list), std::vector<std::string>{"5020/9999"});
  EXPECT_EQ(list_texts(mine->header.path_list), std::vector<std::string>{"5020/9999"});
  // The header's uid is the next one to give out, so it is 9 after 8 was used. The end of frames
  // still lies right behind the last fixture message: 11355 + 28 (frame header) + 238 (message
  // header) + 80 (control information) + 264 (text) = 11965.
  SquishBaseHeader head = read_base_header(base);
  EXPECT_EQ(head.uid, 9u);
  EXPECT_EQ(head.end_frame, 11965u);  // nothing was appended to the file
  EXPECT_EQ(area_close(area), 0);
}

}  // namespace
}  // namespace ketlo::testing
