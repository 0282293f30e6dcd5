// The Hudson base that another reader wrote (two boards, a deleted message, a reply, a text of
// five records, lastread.bbs) reads back field by field as that reader shows it.
#include <gtest/gtest.h>

#include <vector>

#include "msgbase/dates_util.h"
#include "msgbase/hudson.h"
#include "msgbase/hudson_util.h"
#include "msgbase/jam_util.h"

namespace ketlo::testing {
namespace {

const NetAddress kStation{2, 5020, 9999, 0};
const char* const kTail =
    "\rSysop\r\r\r--- GoldED+/LNX 1.1.5-b20250401\r * Origin: Fixture Station (2:5020/9999)\r";

// 78 opening characters, twelve lines of 68 and the 82 of kTail make 976; the two-digit counter
// keeps the lines equally long.
std::string long_body() {
  std::string text =
      "\rHello Sysop!\r\r\rThis body is longer than 600 bytes, so it needs three or more\r";
  for (int i = 1; i <= 12; ++i) {
    char line[96];
    std::snprintf(line, sizeof line,
                  "Line %02d of a long Hudson message; each text record holds 255 bytes.\r", i);
    text += line;
  }
  return text + kTail;
}

// Each test works on its own copy of the base, so it may patch or extend the files freely.
class HudsonFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    copy_hudson_fixture(dir_);
    open_layer_with_locks(dir_.path(), dir_.path());
  }
  // A failed EXPECT does not stop the test and null is still returned, so callers assert on the
  // result.
  MsgArea* open_board(int board, uint16_t type = kHudsonEchoArea) {
    MsgArea* area = area_open(std::to_string(board), kAreaOpenOrCreate, type);
    EXPECT_NE(area, nullptr) << msgbase_error_text(msgbase_error());
    return area;
  }
  TempDir dir_;
};

// The reply fields hold message numbers, not positions: message 1 names 5 as its first reply,
// although message 5 is third on the board.
struct Expected {
  uint32_t number;  // Hudson message number
  const char* from;
  const char* to;
  const char* subject;
  uint32_t attr;
  uint32_t reply_to;
  uint32_t first_reply;
  const char* control;
  std::string text;  // up to the NUL the writer stored behind it
};

// In board order, so entry i is at position i + 1. Numbers 3 and 6 are on board 2 and 4 is
// deleted. The control strings break before CHRS because a hex escape takes in every hex digit
// that follows: \x01C would be one character.
std::vector<Expected> board1() {
  return {
      {1, "Sysop Test", "All", "Hudson board 1: first message", kAttrLocal, 0, 5,
       "\x01MSGID: 2:5020/9999 6b2a6775\x01"
       "CHRS: UTF-8 2\x01TZUTC: 0000",
       std::string(
           "\rHello everybody!\r\r\rFirst message on Hudson board 1, written by GoldED+.\r") +
           kTail},
      {2, "Gordon Gray", "Sysop Test", "Long message spanning several text records",
       kAttrLocal | kAttrReceived, 0, 0,
       "\x01MSGID: 2:5020/9999 6b2a677d\x01"
       "CHRS: UTF-8 2\x01TZUTC: 0000",
       long_body()},
      {5, "Sysop Test", "Sysop Test", "Re: Hudson board 1: first message",
       kAttrLocal | kAttrReceived, 1, 0,
       "\x01REPLY: 2:5020/9999 6b2a6775\x01MSGID: 2:5020/9999 6b2a67a3\x01"
       "CHRS: UTF-8 2"
       "\x01TZUTC: 0000",
       std::string("\rHello Sysop!\r\rReplying to a msg dated 22 Dec 26 12:05, from me to all.\r"
                   "\rA reply to the first message on board 1.\r") +
           kTail},
      {7, "Sysop Test", "All", "Board 1: last message", kAttrLocal, 0, 0,
       "\x01MSGID: 2:5020/9999 6b2a67ad\x01"
       "CHRS: UTF-8 2\x01TZUTC: 0000",
       std::string("\rHello everybody!\r\r\rLast message on board 1.\r") + kTail},
  };
}

// position counts from 1 within the board and is not want.number. A failed load ends only this
// helper, so the caller goes on to the next message.
void expect_message(MsgArea* area, uint32_t position, const Expected& want) {
  SCOPED_TRACE(want.subject);
  auto got = load(area, position);
  ASSERT_TRUE(got) << msgbase_error_text(msgbase_error());
  const MsgHeader& h = got->header;
  EXPECT_EQ(h.msg_number, want.number);
  EXPECT_EQ(h.from, want.from);
  EXPECT_EQ(h.to, want.to);
  EXPECT_EQ(h.subject, want.subject);
  EXPECT_EQ(h.orig, kStation);
  EXPECT_EQ(h.dest, kStation);
  EXPECT_EQ(h.attr, want.attr);
  EXPECT_EQ(h.reply_to, want.reply_to);
  EXPECT_EQ(h.replies[0], want.first_reply);
  EXPECT_EQ(h.date_written, calendar_seconds(2026, 12, 22, 12, 5));
  EXPECT_EQ(h.area_type, kHudsonEchoArea);
  EXPECT_TRUE(h.seenby_list.empty());
  EXPECT_TRUE(h.path_list.empty());
  EXPECT_EQ(got->control, want.control);
  // The writer stored a NUL behind the text, inside the last record.
  EXPECT_EQ(got->text, want.text + '\0');
}

TEST_F(HudsonFixture, BoardOneReadsAsThePeerShowsIt) {
  MsgArea* area = open_board(1);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->num_msg, 4u);  // the deleted message is not counted
  // A position: the last message has number 7.
  EXPECT_EQ(area->high_msg, 4u);
  EXPECT_EQ(hudson_board(area), 1);
  std::vector<Expected> want = board1();
  for (uint32_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(number_to_uid(area, i + 1), want[i].number);
    expect_message(area, i + 1, want[i]);
  }
  EXPECT_EQ(area_close(area), 0);
}

TEST_F(HudsonFixture, BoardTwoHoldsItsOwnMessages) {
  MsgArea* area = open_board(2);
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(area->num_msg, 2u);
  MsgHeader h;
  MsgHandle* m = msg_open(area, kMsgHeaderOnly, 1);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(msg_read(m, &h, 0, 0, nullptr, 0, nullptr), 0);
  msg_close(m);
  EXPECT_EQ(h.msg_number, 3u);
  EXPECT_EQ(h.subject, "Board 2: hello");
  auto second = load(area, 2);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->header.msg_number, 6u);
  EXPECT_EQ(second->header.to, "Boris Petrov");
  EXPECT_EQ(second->header.subject, "Board 2: second message");
  EXPECT_EQ(second->text,
            std::string("\rHello Boris!\r\r\rSecond message on board 2.\r") + kTail + '\0');
  EXPECT_EQ(area_close(area), 0);
}

// Records hold 255 bytes and pieces 100, so some pieces cross a record boundary, where no byte may
// be lost or repeated.
TEST_F(HudsonFixture, TextAcrossRecordsReadsTheSameInPieces) {
  MsgArea* area = open_board(1);
  ASSERT_NE(area, nullptr);
  MsgHandle* m = msg_open(area, kMsgRead, 2);
  ASSERT_NE(m, nullptr);
  // Five records: the length bytes of four boundaries are counted in the text length.
  std::string whole;
  char piece[101];
  int32_t got;
  while ((got = msg_read(m, nullptr, static_cast<uint32_t>(msg_get_pos(m)), 100, piece, 0,
                         nullptr)) > 0)
    whole.append(piece, static_cast<size_t>(got));
  // The loop also stops on a negative result; 0 means the text was read to its end.
  EXPECT_EQ(got, 0);
  // Adding the character lengthens the string by one, so the comparison demands the stored NUL as
  // well: 977 bytes.
  EXPECT_EQ(whole, long_body() + '\0');
  msg_close(m);
  EXPECT_EQ(area_close(area), 0);
}

TEST_F(HudsonFixture, DeletedMessageStaysOutOfTheBoard) {
  MsgArea* area = open_board(1);
  ASSERT_NE(area, nullptr);
  // Board 1 holds 1, 2, 5 and 7, so 4 has no exact match; positions start at 1, which leaves 0 to
  // mean none.
  EXPECT_EQ(uid_to_number(area, 4, kUidExact), 0u);
  EXPECT_EQ(msgbase_error(), kErrNoMessage);
  EXPECT_EQ(uid_to_number(area, 4, kUidAtLeast), 3u);  // message 5
  EXPECT_EQ(uid_to_number(area, 4, kUidAtMost), 2u);   // message 2
  EXPECT_EQ(area_close(area), 0);

  // On disk: header record 3 carries the deleted bit, the indexes their deleted marks.
  HudsonHeader record = header_on_disk(dir_.path(), 3);
  EXPECT_EQ(record.number, 4);
  EXPECT_EQ(record.subject, "Note to Alice (will be deleted)");
  EXPECT_TRUE(hudson_attr_to_header(record.msg_attr) & kAttrDeleted);
  std::vector<HudsonIndex> index;
  ASSERT_EQ(hudson_read_index(index), HudsonRead::ok);
  ASSERT_EQ(index.size(), 7u);
  EXPECT_TRUE(index[3].deleted());
  EXPECT_EQ(index[3].board, 1);
  std::string to = file_bytes(dir_.file("msgtoidx.bbs"), 3 * 36, 36);
  EXPECT_EQ(hudson_to_index_decode(reinterpret_cast<const uint8_t*>(to.data())), "* Deleted *");
}

// The bytes written at offset 9, the fourth index entry, are number 4, low byte first, and board
// 1: the index lists the message again while its header stays marked deleted.
TEST_F(HudsonFixture, DeletedHeaderStillListedGivesCode15) {
  // An index that still lists the deleted message: the header's own mark decides.
  patch_bytes(dir_.file("msgidx.bbs"), 3 * 3, std::string("\x04\x00\x01", 3));
  HudsonInfo info = info_on_disk(dir_.path());
  // The count must grow with the index: area_open refuses an index ahead of the counts when no
  // writer holds the lock.
  info.boards[0] = 5;
  uint8_t raw[kHudsonInfoSize];
  hudson_info_encode(info, raw);
  patch_bytes(dir_.file("msginfo.bbs"), 0, std::string(reinterpret_cast<char*>(raw), sizeof raw));
  MsgArea* area = open_board(1);
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(area->num_msg, 5u);
  // The board now lists 1, 2, 4, 5 and 7, so position 3 is the deleted message.
  EXPECT_EQ(msg_open(area, kMsgRead, 3), nullptr);
  EXPECT_EQ(msgbase_error(), kErrDeleted);
  EXPECT_EQ(area_close(area), 0);
}

TEST_F(HudsonFixture, SharedFilesHoldThePeersCounts) {
  HudsonInfo info;
  ASSERT_EQ(hudson_read_info(info), HudsonRead::ok);
  EXPECT_EQ(info.low, 0);
  EXPECT_EQ(info.high, 7);
  // The deleted message 4 is not counted, though high still covers all seven numbers.
  EXPECT_EQ(info.total, 6);
  EXPECT_EQ(info.boards[0], 4);
  EXPECT_EQ(info.boards[1], 2);
  HudsonLastread lastread;
  ASSERT_EQ(hudson_lastread_read(0, lastread), HudsonRead::ok);
  // Last-read marks are message numbers, not positions: board 1 has only four messages.
  EXPECT_EQ(lastread[0], 7);
  EXPECT_EQ(lastread[1], 3);
  for (int board = 3; board <= kHudsonBoards; ++board) EXPECT_EQ(lastread[board - 1], 0);
  EXPECT_EQ(hudson_lastread_read(1, lastread), HudsonRead::missing);
  // Asks for more than the 12 bytes expected, so extra entries would show. Each is a header record
  // number counted from 0, low byte first; record 3, the deleted message, is absent.
  std::string echo = file_bytes(dir_.file("echomail.bbs"), 0, 64);
  EXPECT_EQ(echo, std::string("\0\0\1\0\2\0\4\0\5\0\6\0", 12));
  // Entry 1 is message 2, marked received.
  std::string to = file_bytes(dir_.file("msgtoidx.bbs"), 1 * 36, 36);
  EXPECT_EQ(hudson_to_index_decode(reinterpret_cast<const uint8_t*>(to.data())), "* Received *");
}

TEST_F(HudsonFixture, PeerBaseStillReadsAfterKetloWrites) {
  MsgArea* area = open_board(1);
  ASSERT_NE(area, nullptr);
  MsgHeader h = simple_header("Ketlo User", "Sysop Test", "Written beside the peer");
  h.orig = kStation;
  h.dest = kStation;
  uint32_t number =
      store(area, h, "A new message in the peer's board.\r", "\x01MSGID: 2:5020/9999 00000001");
  // store returns the position; the message number is 8, one above the old highest.
  ASSERT_EQ(number, 5u) << msgbase_error_text(msgbase_error());
  // One message added and one deleted leave total at 6 and the board's count at 4.
  ASSERT_EQ(msg_delete(area, 1), 0);
  EXPECT_EQ(area_close(area), 0);

  HudsonInfo info = info_on_disk(dir_.path());
  EXPECT_EQ(info.high, 8);
  EXPECT_EQ(info.total, 6);
  EXPECT_EQ(info.boards[0], 4);

  area = open_board(1);
  ASSERT_NE(area, nullptr);
  std::vector<Expected> want = board1();
  ASSERT_EQ(area->num_msg, 4u);
  // Message 1 is gone and the others moved down by one, so want[1], message 2, is at position 1.
  // Message 5 must still name 1 as the message it answers.
  for (uint32_t i = 1; i < want.size(); ++i) expect_message(area, i, want[i]);
  auto mine = load(area, 4);
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->header.msg_number, 8u);
  EXPECT_EQ(mine->header.from, "Ketlo User");
  EXPECT_EQ(mine->control, "\x01MSGID: 2:5020/9999 00000001");
  // Unlike the peer's texts this one has no NUL behind it.
  EXPECT_EQ(mine->text, "A new message in the peer's board.\r");
  EXPECT_EQ(area_close(area), 0);

  area = open_board(2);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->num_msg, 2u);
  EXPECT_EQ(area_close(area), 0);
  // The new header record (7) joins the peer's export list.
  EXPECT_EQ(file_bytes(dir_.file("echomail.bbs"), 12, 4), std::string("\7\0", 2));
}

}  // namespace
}  // namespace ketlo::testing
