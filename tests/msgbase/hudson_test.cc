// The Hudson format through the layer: opening boards, writing and reading messages in each
// kind of area, text records, deleting, rewriting, numbering and the failures of the format.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>

#include "msgbase/dates.h"
#include "msgbase/hudson.h"
#include "msgbase/hudson_util.h"
#include "msgbase/jam_util.h"

namespace ketlo::testing {
namespace {

// These tests drive the message layer on a Hudson base in a fresh temporary directory and compare
// what it returns with the bytes it leaves on disk. A test opens a board through open_board, posts
// with store and reads back with load, then looks at the raw files through info_on_disk,
// header_on_disk and file_bytes. Some tests write or patch files themselves to play the part of
// another program or of a damaged base. Areas opened by the fixture stay in a list that TearDown
// closes, so a test that has to reopen a board goes through close_all first.
class Hudson : public ::testing::Test {
 protected:
  void SetUp() override { open_layer_with_locks(dir_.path(), dir_.path()); }
  void TearDown() override {
    // The result is not checked here, unlike in close_all: this is cleanup after a test that may
    // already have failed halfway.
    for (MsgArea* area : open_) area_close(area);
  }
  // The board number in decimal is the area's name. A failed open is reported with the layer's
  // error text but does not stop the test, so callers assert on the pointer. Only an area that did
  // open enters the list, which keeps null out of TearDown.
  MsgArea* open_board(int board, uint16_t type = kHudsonEchoArea) {
    MsgArea* area = area_open(std::to_string(board), kAreaOpenOrCreate, type);
    EXPECT_NE(area, nullptr) << msgbase_error_text(msgbase_error());
    if (area) open_.push_back(area);
    return area;
  }
  // Emptying the list keeps TearDown from closing the same areas a second time. Pointers got from
  // open_board before this call are dead afterwards, so tests assign area anew.
  void close_all() {
    for (MsgArea* area : open_) EXPECT_EQ(area_close(area), 0);
    open_.clear();
  }
  std::string file(const char* name) const { return dir_.file(name); }
  // Replaces msginfo.bbs as a whole with one encoded record. The caller does this while no board
  // is open, so that the next open_board finds these counts on disk.
  void write_info(const HudsonInfo& info) {
    uint8_t raw[kHudsonInfoSize];
    hudson_info_encode(info, raw);
    dir_.write("msginfo.bbs", std::string(reinterpret_cast<char*>(raw), sizeof raw));
  }

  TempDir dir_;
  // Areas still to be closed. TearDown runs before the members are destroyed, so the base's files
  // are closed while dir_ still exists.
  std::vector<MsgArea*> open_;
};

// Repeats the alphabet up to size bytes. A record of 255 bytes is 9 alphabets and 21 letters, so a
// lost, doubled or shifted record changes the text seen after it. A shorter text is the beginning
// of a longer one: text_of(997) equals the first 997 bytes of text_of(1200).
std::string text_of(size_t size) {
  std::string text;
  for (size_t i = 0; text.size() < size; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

TEST_F(Hudson, OpenFailuresGiveTheirCodes) {
  msgbase_settings().hudson_path.clear();
  EXPECT_EQ(area_open("1", kAreaOpenOrCreate, kHudsonEchoArea), nullptr);
  EXPECT_EQ(msgbase_error(), kErrNoHudson);

  // Opening with kAreaOpenOrCreate makes the base's files but not the directory that holds them,
  // so a missing directory is an error.
  msgbase_settings().hudson_path = dir_.file("missing");
  EXPECT_EQ(area_open("1", kAreaOpenOrCreate, kHudsonEchoArea), nullptr);
  EXPECT_EQ(msgbase_error(), kErrCantOpen);

  msgbase_settings().hudson_path = dir_.path();
  // 0 and 201 lie just outside the board range, whose upper end 200 opens below; x1 is no number.
  // A bad board name is reported as kErrNoMessage, not as a failure to open.
  for (const char* board : {"0", "201", "x1", ""}) {
    EXPECT_EQ(area_open(board, kAreaOpenOrCreate, kHudsonEchoArea), nullptr) << board;
    EXPECT_EQ(msgbase_error(), kErrNoMessage) << board;
  }
  // A failed open leaves nothing open: a later board opens as usual.
  MsgArea* area = open_board(200);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->num_msg, 0u);
}

TEST_F(Hudson, NewBaseGetsItsFilesAndAnEmptyMsginfo) {
  dir_.write("MSGINFO.BBS", "");
  MsgArea* area = open_board(1);
  ASSERT_NE(area, nullptr);
  // The existing file of another case is the one used, and it is filled with 406 zero bytes.
  EXPECT_EQ(read_file(file("MSGINFO.BBS")), std::string(kHudsonInfoSize, '\0'));
  // Needs a file system that tells upper case from lower; elsewhere both names would reach the
  // same file.
  EXPECT_FALSE(std::filesystem::exists(file("msginfo.bbs")));
  for (const char* name : {"msgidx.bbs", "msgtoidx.bbs", "msghdr.bbs", "msgtxt.bbs"})
    EXPECT_TRUE(std::filesystem::exists(file(name))) << name;
}

TEST_F(Hudson, BoardCountsDecideWhatTheIndexShows) {
  // Three records of board 5 in the index.
  std::string index;
  // An index record is three bytes: the message number, low byte first, then the board. For n = 1
  // that is 01 00 05. The braces build the string from a list of characters, so the zero byte in
  // the middle is kept.
  for (uint8_t n = 1; n <= 3; ++n) index += std::string{static_cast<char>(n), '\0', '\5'};
  dir_.write("msgidx.bbs", index);
  HudsonInfo info;
  write_info(info);  // board 5 counted 0: empty whatever the index holds
  MsgArea* area = open_board(5);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->num_msg, 0u);
  close_all();

  // Counted fewer or more than the index holds: what a writer killed before msginfo.bbs
  // leaves. The index names whole messages: they are shown, and the first lock mends the counts.
  for (uint16_t counted : {2, 3, 4}) {
    SCOPED_TRACE(counted);
    // The boards array starts at 0, so board 5 is element 4. The field high is left alone, and the
    // 3 expected of it after the lock has to come from the index.
    info.boards[4] = info.total = counted;
    write_info(info);
    area = open_board(5);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->num_msg, 3u);
    EXPECT_EQ(number_to_uid(area, 3), 3u);
    EXPECT_EQ(number_to_uid(area, 4), 0u);
    EXPECT_EQ(msgbase_error(), kErrNoMessage);
    // Opening already shows three messages; it is this lock and unlock that put the file right.
    // Counts of 2 and 4 both end as 3, and the round with 3 shows that correct counts survive.
    ASSERT_EQ(area_lock(area), 0);
    ASSERT_EQ(area_unlock(area), 0);
    close_all();
    const HudsonInfo mended = info_on_disk(dir_.path());
    EXPECT_EQ(mended.boards[4], 3);
    EXPECT_EQ(mended.total, 3);
    EXPECT_EQ(mended.high, 3);
  }
}

TEST_F(Hudson, NetmailRoundTripsEveryHeaderField) {
  MsgArea* area = open_board(3, kHudsonNetArea);
  ASSERT_NE(area, nullptr);
  MsgHeader h = simple_header("Point Six", "Point Seven", "Inter-zone point to point");
  // The two addresses differ in each part, so an exchange of origin and destination or of net and
  // node would show. The points 6 and 7 travel in the text as FMPT and TOPT lines.
  h.orig = {1, 234, 5, 6};
  h.dest = {2, 345, 6, 7};
  h.attr = kAttrPrivate | kAttrCrash | kAttrHold | kAttrLocal | kAttrImmediate |
           kAttrReturnReceiptRequest;
  h.attr2 = kAttr2Fax;
  h.reply_to = 11;
  h.replies[0] = 12;
  // Months count from 0 and years from 1900: month 11 of year 126 is December 2026, stored as
  // 12-06-26. The 42 seconds have no place in the stored time 06:07.
  h.date_written =
      time_from_fields({.second = 42, .minute = 7, .hour = 6, .day = 6, .month = 11, .years = 126});
  strlist_add(h.via_list, "2:345/6 @20261206.060700 Hub");
  uint32_t number = store(area, h, "Hello Point Seven.\r", "\x01MSGID: 1:234/5.6 4e6d0001");
  ASSERT_EQ(number, 1u) << msgbase_error_text(msgbase_error());

  auto got = load(area, 1);
  ASSERT_TRUE(got);
  const MsgHeader& r = got->header;
  EXPECT_EQ(r.from, "Point Six");
  EXPECT_EQ(r.to, "Point Seven");
  EXPECT_EQ(r.subject, "Inter-zone point to point");
  EXPECT_EQ(r.orig, h.orig);  // the points come back from FMPT and TOPT
  EXPECT_EQ(r.dest, h.dest);
  EXPECT_EQ(r.attr, h.attr);  // hold and immediate through FLAGS
  EXPECT_EQ(r.attr2, kAttr2Fax);
  EXPECT_EQ(r.reply_to, 11u);
  EXPECT_EQ(r.replies[0], 12u);
  EXPECT_EQ(r.date_written, h.date_written - 42);  // minutes only
  EXPECT_EQ(r.msg_number, 1u);
  ASSERT_EQ(r.via_list.size(), 1u);
  EXPECT_EQ(r.via_list[0].text, "2:345/6 @20261206.060700 Hub");
  EXPECT_EQ(got->control, "\x01MSGID: 1:234/5.6 4e6d0001");  // FMPT, TOPT, FLAGS taken out
  // The text was stored with a closing carriage return and comes back without it, while the
  // echomail text in HeaderRewriteLeavesTheTextAlone keeps its own.
  EXPECT_EQ(got->text, "Hello Point Seven.");

  HudsonHeader record = header_on_disk(dir_.path(), 0);
  EXPECT_EQ(record.board, 3);
  EXPECT_EQ(record.post_date, "12-06-26");
  EXPECT_EQ(record.post_time, "06:07");
  EXPECT_EQ(record.msg_attr, kHudsonPrivate | kHudsonLocal | kHudsonNetmail | kHudsonNetUnmoved);
  // The kHudson constants for netmail flags sit in the upper byte of a 16-bit value, whose lower
  // byte is msg_attr. The shift by 8 gives the byte as net_attr holds it.
  EXPECT_EQ(record.net_attr, (kHudsonCrash | kHudsonReceiptRequest) >> 8);
  // Offset 0 is the length byte of the first text record, so reading starts at 1 and takes the 255
  // bytes the record can hold.
  std::string stored = file_bytes(file("msgtxt.bbs"), 1, 255);
  // The literal is split after \x01 because F is a hexadecimal digit: written together, \x01F
  // would be read as one longer escape.
  EXPECT_NE(stored.find("\x01"
                        "FMPT 6\r\x01TOPT 7\r\x01"
                        "FLAGS HLD IMM FAX\r"),
            std::string::npos)
      << stored;
  // The export list holds header record numbers of 16 bits, counted from 0: message 1 is record 0.
  // The explicit length is needed, since a string built from the bare literal would end at the
  // first zero byte.
  EXPECT_EQ(read_file(file("netmail.bbs")), std::string("\0\0", 2));
  EXPECT_FALSE(std::filesystem::exists(file("echomail.bbs")));
}

TEST_F(Hudson, EchomailKeepsItsTailInTheLists) {
  MsgArea* area = open_board(1);
  ASSERT_NE(area, nullptr);
  MsgHeader h = simple_header("Alice Anders", "All", "Welcome");
  strlist_add(h.seenby_list, "5020/1 9999");
  strlist_add(h.seenby_list, "5030/100");
  strlist_add(h.path_list, "5020/1");
  std::string body = "Hello everybody,\r\r--- x\r * Origin: here (2:5020/1)";
  ASSERT_EQ(store(area, h, body), 1u);
  // Posted twice so that the second message has its own header record and export entry; the checks
  // below look at that one.
  ASSERT_EQ(store(area, h, body), 2u);

  auto got = load(area, 2);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->text, body);
  EXPECT_EQ(got->header.seenby_list, h.seenby_list);
  EXPECT_EQ(got->header.path_list, h.path_list);
  EXPECT_EQ(got->header.attr, kAttrLocal);  // not yet moved out: not sent
  EXPECT_EQ(header_on_disk(dir_.path(), 1).msg_attr, kHudsonLocal | kHudsonEchoUnmoved);
  // Header records 0 and 1, low byte first: the second post adds its entry behind the first.
  EXPECT_EQ(read_file(file("echomail.bbs")), std::string("\0\0\1\0", 4));
}

TEST_F(Hudson, LocalAreaExportsNothingAndMovedMailCountsAsSent) {
  MsgArea* local = open_board(1, kHudsonLocalArea);
  ASSERT_NE(local, nullptr);
  ASSERT_EQ(store(local, simple_header("A", "B", "local"), "text"), 1u);
  EXPECT_FALSE(std::filesystem::exists(file("echomail.bbs")));
  EXPECT_FALSE(std::filesystem::exists(file("netmail.bbs")));
  // Closed so that the same board can be opened again with another area type.
  close_all();
  // A local message whose unmoved bit the tosser cleared was sent, seen from an echo area.
  patch_bytes(file("msghdr.bbs"), kHudsonHeaderMsgAttrOffset, std::string(1, kHudsonLocal));
  MsgArea* echo = open_board(1);
  auto got = load(echo, 1);
  ASSERT_TRUE(got);
  // The patched byte holds just the local bit. Sent is worked out on reading, from a local message
  // in an echo area that has no unmoved bit.
  EXPECT_EQ(got->header.attr, kAttrLocal | kAttrSent);
}

TEST_F(Hudson, TextRecordsHold255BytesEach) {
  MsgArea* area = open_board(1, kHudsonLocalArea);
  ASSERT_NE(area, nullptr);
  std::string text = text_of(300);
  ASSERT_EQ(store(area, simple_header("A", "B", "300"), text), 1u);
  // 300 bytes are 255 in the first record and 45 in the second. Each record takes 256 bytes in the
  // file, a length byte and 255 bytes of room, hence 512 bytes with the lengths at offsets 0 and
  // 256.
  EXPECT_EQ(header_on_disk(dir_.path(), 0).record_count, 2);
  std::string txt = read_file(file("msgtxt.bbs"));
  ASSERT_EQ(txt.size(), 512u);
  EXPECT_EQ(static_cast<uint8_t>(txt[0]), 255);
  EXPECT_EQ(static_cast<uint8_t>(txt[256]), 45);
  auto got = load(area, 1);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->text, text);

  ASSERT_EQ(store(area, simple_header("A", "B", "1200"), text_of(1200)), 2u);
  MsgHandle* m = msg_open(area, kMsgRead, 2);
  ASSERT_NE(m, nullptr);
  // The size asked for counts file bytes from just after the first length byte. In 1000 of them
  // lie the length bytes of the next three records, which are skipped: 255 + 255 + 255 + 232 = 997
  // bytes of text.
  std::vector<char> buffer(1001);
  // Three record boundaries inside the first 1000 file bytes of the text.
  EXPECT_EQ(msg_read(m, nullptr, 0, 1000, buffer.data(), 0, nullptr), 997);
  EXPECT_EQ(std::string(buffer.data(), 997), text_of(997));
  // The position counts file bytes too, so it stands at 1000 although 997 bytes were handed out.
  EXPECT_EQ(msg_get_pos(m), 1000);
  EXPECT_EQ(msg_close(m), 0);
}

TEST_F(Hudson, LongNamesAreCutToTheirFields) {
  MsgArea* area = open_board(1, kHudsonLocalArea);
  ASSERT_NE(area, nullptr);
  // Both are longer than their fields, 40 against 35 and 80 against 72. The excess is cut without
  // an error and the message is still stored.
  std::string name(40, 'N');
  std::string subject(80, 'S');
  ASSERT_EQ(store(area, simple_header(name, name, subject), "x"), 1u);
  HudsonHeader record = header_on_disk(dir_.path(), 0);
  EXPECT_EQ(record.from, name.substr(0, 35));
  EXPECT_EQ(record.to, name.substr(0, 35));
  EXPECT_EQ(record.subject, subject.substr(0, 72));
  auto got = load(area, 1);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->header.from, name.substr(0, 35));
  EXPECT_EQ(got->header.subject, subject.substr(0, 72));  // all the field holds, read whole
}

TEST_F(Hudson, AppendedTextFillsTheLastRecordFirst) {
  MsgArea* area = open_board(1, kHudsonLocalArea);
  ASSERT_NE(area, nullptr);
  // The lock is taken by hand and spans the three writes that make up one message.
  ASSERT_EQ(area_lock(area), 0);
  MsgHandle* m = msg_open(area, kMsgCreate, 0);
  ASSERT_NE(m, nullptr);
  std::string text = text_of(700);
  MsgHeader h = simple_header("A", "B", "pieces");
  // 2000 announced, 700 stored: the header ends up counting what was written.
  ASSERT_EQ(msg_write(m, 0, &h, text.data(), 100, 2000, 0, nullptr), 0);
  // An append passes no header and a total of 0. The first 100 bytes left 155 free in record one,
  // so these 400 split into 155 and 245; the next 200 split into 10, which fill record two, and
  // 190. That gives three records, where starting a new one at each write would take four.
  ASSERT_EQ(msg_write(m, 1, nullptr, text.data() + 100, 400, 0, 0, nullptr), 0);
  ASSERT_EQ(msg_write(m, 1, nullptr, text.data() + 500, 200, 0, 0, nullptr), 0);
  EXPECT_EQ(m->bytes_written, 700u);
  ASSERT_EQ(msg_close(m), 0);
  ASSERT_EQ(area_unlock(area), 0);
  EXPECT_EQ(header_on_disk(dir_.path(), 0).record_count, 3);
  EXPECT_EQ(read_file(file("msgtxt.bbs")).size(), 3 * 256u);
  auto got = load(area, 1);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->text, text);
}

TEST_F(Hudson, NewMessageNeverWrittenTakesNoPlace) {
  MsgArea* area = open_board(1, kHudsonLocalArea);
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(store(area, simple_header("A", "B", "one"), "1"), 1u);
  // Number 0 with kMsgCreate asks for a new message. No msg_write follows, so closing the handle
  // has nothing to count in memory or in msginfo.bbs.
  MsgHandle* m = msg_open(area, kMsgCreate, 0);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(area->num_msg, 1u);  // counted only once it is stored
  EXPECT_EQ(msg_close(m), 0);
  EXPECT_EQ(area->num_msg, 1u);
  EXPECT_EQ(area->locked, 0);  // the lock msg_open took for the message is gone
  HudsonInfo info = info_on_disk(dir_.path());
  EXPECT_EQ(info.total, 1);
  EXPECT_EQ(info.boards[0], 1);
}

TEST_F(Hudson, DeleteMarksEveryFileAndMovesTheCounts) {
  MsgArea* area = open_board(7);
  ASSERT_NE(area, nullptr);
  for (int i = 1; i <= 3; ++i)
    ASSERT_EQ(store(area, simple_header("A", "B", std::to_string(i)), "text"),
              static_cast<uint32_t>(i));
  int64_t text_size = std::filesystem::file_size(file("msgtxt.bbs"));
  // Opening message 3 makes it the current one, and closing the handle leaves it so. The deletion
  // below then has a position to move.
  MsgHandle* m = msg_open(area, kMsgHeaderOnly, 3);
  ASSERT_NE(m, nullptr);
  msg_close(m);
  ASSERT_EQ(msg_delete(area, 2), 0);
  EXPECT_EQ(area->num_msg, 2u);
  EXPECT_EQ(area->high_msg, 2u);
  EXPECT_EQ(area->cur_msg, 2u);  // message 3 moved down to 2
  EXPECT_EQ(area->locked, 0);
  // Numbers close up after a deletion, but the Hudson number stays with its message: the one now
  // at 2 is still 3, and so high in msginfo.bbs is still 3.
  EXPECT_EQ(number_to_uid(area, 2), 3u);

  HudsonInfo info = info_on_disk(dir_.path());
  EXPECT_EQ(info.total, 2);
  EXPECT_EQ(info.boards[6], 2);
  EXPECT_EQ(info.high, 3);
  EXPECT_TRUE(header_on_disk(dir_.path(), 1).msg_attr & kHudsonDeleted);
  // The second index record has its number replaced by FFFF and keeps its board, 7.
  EXPECT_EQ(file_bytes(file("msgidx.bbs"), 3, 3), std::string("\xff\xff\x07", 3));
  // Records of msgtoidx.bbs are 36 bytes, so the second one starts at 36. The addressee's name
  // there has given way to a marker.
  std::string to = file_bytes(file("msgtoidx.bbs"), 36, 36);
  EXPECT_EQ(hudson_to_index_decode(reinterpret_cast<const uint8_t*>(to.data())), "* Deleted *");
  // The text of the deleted message stays where it is; the file does not shrink.
  EXPECT_EQ(static_cast<int64_t>(std::filesystem::file_size(file("msgtxt.bbs"))), text_size);

  EXPECT_EQ(msg_delete(area, 3), -1);
  EXPECT_EQ(msgbase_error(), kErrNoMessage);
  close_all();
  // Opened anew, so the count now comes from the files and not from the area that did the
  // deleting.
  area = open_board(7);
  EXPECT_EQ(area->num_msg, 2u);
}

TEST_F(Hudson, HeaderRewriteLeavesTheTextAlone) {
  MsgArea* area = open_board(1);
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(store(area, simple_header("A", "Sysop", "s"), "the text\r"), 1u);
  std::string text_before = read_file(file("msgtxt.bbs"));
  MsgHandle* m = msg_open(area, kMsgReadRewrite, 1);
  ASSERT_NE(m, nullptr);
  MsgHeader h;
  // With no buffer and a size of 0 msg_read fills just the header. The write below likewise passes
  // no text, which is what makes it a rewrite of the header alone.
  ASSERT_EQ(msg_read(m, &h, 0, 0, nullptr, 0, nullptr), 0);
  h.attr |= kAttrReceived;
  ASSERT_EQ(msg_write(m, 0, &h, nullptr, 0, 0, 0, nullptr), 0);
  ASSERT_EQ(msg_close(m), 0);
  EXPECT_EQ(read_file(file("msgtxt.bbs")), text_before);
  // Once the received flag is stored, the index of addressees holds a marker instead of Sysop.
  std::string to = file_bytes(file("msgtoidx.bbs"), 0, 36);
  EXPECT_EQ(hudson_to_index_decode(reinterpret_cast<const uint8_t*>(to.data())), "* Received *");
  EXPECT_EQ(read_file(file("echomail.bbs")).size(), 2u);  // only the first write exported
  auto got = load(area, 1);
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->header.attr & kAttrReceived);
  EXPECT_EQ(got->text, "the text\r");
}

TEST_F(Hudson, ReplacementKeepsNumberAndHeaderRecord) {
  MsgArea* area = open_board(1, kHudsonLocalArea);
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(store(area, simple_header("A", "B", "first"), "old text"), 1u);
  ASSERT_EQ(store(area, simple_header("A", "B", "second"), "other"), 2u);
  ASSERT_EQ(area_lock(area), 0);
  // kMsgCreate with the number of an existing message replaces that message instead of adding one.
  MsgHandle* m = msg_open(area, kMsgCreate, 1);
  ASSERT_NE(m, nullptr);
  MsgHeader h = simple_header("A", "B", "first, again");
  ASSERT_EQ(msg_write(m, 0, &h, "new text", 8, 8, 0, nullptr), 0);
  ASSERT_EQ(msg_close(m), 0);
  ASSERT_EQ(area_unlock(area), 0);
  EXPECT_EQ(area->num_msg, 2u);
  HudsonHeader record = header_on_disk(dir_.path(), 0);
  EXPECT_EQ(record.number, 1);
  // Text records count from 0. The two short messages took records 0 and 1, so the new text starts
  // at 2, while the header stays in record 0.
  EXPECT_EQ(record.start_record, 2);  // written anew behind the others
  auto got = load(area, 1);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->header.subject, "first, again");
  EXPECT_EQ(got->text, "new text");
  EXPECT_EQ(info_on_disk(dir_.path()).total, 2);
}

TEST_F(Hudson, HeaderOfAnotherMessageOrBoardIsRefused) {
  MsgArea* area = open_board(4, kHudsonLocalArea);
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(store(area, simple_header("A", "B", "s"), "t"), 1u);
  // The first two bytes of a header record are its message number. It now says 9 where the index
  // says 1, and both reading and deleting refuse to go on.
  patch_bytes(file("msghdr.bbs"), 0, std::string("\x09\x00", 2));
  EXPECT_EQ(msg_open(area, kMsgRead, 1), nullptr);
  EXPECT_EQ(msgbase_error(), kErrNumberMismatch);
  EXPECT_EQ(msg_delete(area, 1), -1);
  EXPECT_EQ(msgbase_error(), kErrNumberMismatch);
  // The right number goes back first, otherwise the number check would fail before the board check
  // is reached. Byte 26 is the board: 5 here, in a message of board 4.
  patch_bytes(file("msghdr.bbs"), 0, std::string("\x01\x00", 2));
  patch_bytes(file("msghdr.bbs"), 26, std::string("\x05", 1));
  EXPECT_EQ(msg_open(area, kMsgHeaderOnly, 1), nullptr);
  EXPECT_EQ(msgbase_error(), kErrBoardMismatch);
}

TEST_F(Hudson, TextRecordsBeyondTheFileAreAReadError) {
  MsgArea* area = open_board(1, kHudsonLocalArea);
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(store(area, simple_header("A", "B", "s"), "t"), 1u);
  // Start record 16 and a count of 2, each 16 bits with the low byte first, while the text file
  // holds a single record.
  patch_bytes(file("msghdr.bbs"), 8, std::string("\x10\x00\x02\x00", 4));
  EXPECT_EQ(msg_open(area, kMsgRead, 1), nullptr);
  EXPECT_EQ(msgbase_error(), kErrRead);
  MsgHandle* m = msg_open(area, kMsgHeaderOnly, 1);  // the header alone still reads
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(msg_close(m), 0);
}

TEST_F(Hudson, NumbersAndNavigation) {
  MsgArea* area = open_board(2, kHudsonLocalArea);
  ASSERT_NE(area, nullptr);
  MsgArea* other = open_board(3, kHudsonLocalArea);
  ASSERT_NE(other, nullptr);
  // Two boards in one base: the Hudson numbers interleave.
  for (int i = 0; i < 3; ++i) {
    // The posts alternate, so board 2 gets the Hudson numbers 1, 3, 5 and board 3 gets 2, 4, 6.
    ASSERT_NE(store(area, simple_header("A", "B", "s"), "t"), 0u);
    ASSERT_NE(store(other, simple_header("A", "B", "s"), "t"), 0u);
  }
  EXPECT_EQ(number_to_uid(area, 3), 5u);
  EXPECT_EQ(number_to_uid(other, 3), 6u);
  EXPECT_EQ(uid_to_number(area, 3, kUidExact), 2u);
  // 4 belongs to the other board. Exact finds nothing, at least goes up to 5, which is message 3,
  // and at most goes down to 3, which is message 2. Where no message lies on the wanted side the
  // answer is 0.
  EXPECT_EQ(uid_to_number(area, 4, kUidExact), 0u);
  EXPECT_EQ(uid_to_number(area, 4, kUidAtLeast), 3u);
  EXPECT_EQ(uid_to_number(area, 4, kUidAtMost), 2u);
  EXPECT_EQ(uid_to_number(area, 0, kUidAtMost), 0u);
  EXPECT_EQ(uid_to_number(area, 6, kUidAtLeast), 0u);

  MsgHandle* m = msg_open(area, kMsgHeaderOnly, 1);
  ASSERT_NE(m, nullptr);
  msg_close(m);
  // There is nothing before message 1; the failed step leaves the current message alone, so
  // kMsgNext then goes on to 2.
  EXPECT_EQ(msg_open(area, kMsgHeaderOnly, kMsgPrevious), nullptr);
  EXPECT_EQ(msgbase_error(), kErrNoMessage);
  EXPECT_EQ(area->cur_msg, 1u);
  m = msg_open(area, kMsgHeaderOnly, kMsgNext);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(area->cur_msg, 2u);
  msg_close(m);
  EXPECT_EQ(msg_open(area, kMsgWrite, 1), nullptr);
  EXPECT_EQ(msgbase_error(), kErrBadArgument);

  EXPECT_EQ(high_water_get(area), 0u);
  EXPECT_EQ(high_water_set(area, 2), 0);
  EXPECT_EQ(high_water_get(area), 2u);
  close_all();
  // The highest number belongs to the whole base, so it is 6 though board 2 ends at 5.
  EXPECT_EQ(info_on_disk(dir_.path()).high, 6);
  area = open_board(2, kHudsonLocalArea);
  EXPECT_EQ(high_water_get(area), 0u);  // kept in memory only
}

TEST_F(Hudson, AreaWithAnOpenMessageStaysOpen) {
  MsgArea* area = open_board(1, kHudsonLocalArea);
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(store(area, simple_header("A", "B", "s"), "t"), 1u);
  MsgHandle* m = msg_open(area, kMsgRead, 1);
  ASSERT_NE(m, nullptr);
  // The refused close leaves the area usable: the handle can still be closed, and TearDown closes
  // the area afterwards.
  EXPECT_EQ(area_close(area), -1);
  EXPECT_EQ(msgbase_error(), kErrStillOpen);
  EXPECT_EQ(msg_close(m), 0);
  EXPECT_EQ(area_unlock(area), -1);  // not locked
}

TEST_F(Hudson, TouchFileAndLastreadRecords) {
  std::string flag = file("flag.now");
  ASSERT_EQ(touch_file(flag), 0);
  EXPECT_TRUE(std::filesystem::exists(flag));
  // The file is created where needed, but not the directories above it.
  EXPECT_EQ(touch_file(file("no/such/dir/flag")), -1);

  HudsonLastread record{};
  record[6] = 300;
  ASSERT_EQ(hudson_lastread_write(2, record), 0);
  // A record is 400 bytes. Writing record 2 first gives a file of three, and record 0, which was
  // skipped, reads back as zeros.
  EXPECT_EQ(std::filesystem::file_size(file("lastread.bbs")), 1200u);
  HudsonLastread back{};
  ASSERT_EQ(hudson_lastread_read(2, back), HudsonRead::ok);
  EXPECT_EQ(back, record);
  ASSERT_EQ(hudson_lastread_read(0, back), HudsonRead::ok);
  EXPECT_EQ(back, HudsonLastread{});
  // Record 2 starts at 800 and its element 6 lies 12 bytes further, at two bytes each. 300 is 012C
  // in hexadecimal, stored low byte first.
  EXPECT_EQ(file_bytes(file("lastread.bbs"), 800 + 12, 2), std::string("\x2c\x01", 2));
}

}  // namespace
}  // namespace ketlo::testing
