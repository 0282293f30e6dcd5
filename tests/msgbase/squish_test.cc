// Squish bases written and read by Ketlo: the hash, writing and reading every
// header field, the frame and free-chain management, the maximum rules, the header merge,
// replacing and rewriting messages, undelete.
#include "msgbase/squish.h"

#include <gtest/gtest.h>

#include "msgbase/control.h"
#include "msgbase/squish_index.h"
#include "msgbase/squish_util.h"
#include "platform/file.h"

namespace ketlo::testing {
namespace {

// ---- Hash.

TEST(SquishHash, MatchesThePeersIndexes) {
  struct Case {
    const char* name;
    uint32_t hash;
  };
  // Hashes the other tosser and reader wrote into the fixture indexes.
  for (const Case& c :
       {Case{"All", 0x0000682c}, Case{"Sysop Test", 0x2627bca4}, Case{"Alice Anders", 0x7706fdf3},
        Case{"Point Seven", 0x567fecfe}, Case{"Eve Example", 0x6cf0c865}, Case{"", 0}}) {
    EXPECT_EQ(squish_hash(c.name), c.hash) << c.name;
  }
  // The hash ignores case, so a recipient is found in the index however the sender typed the name.
  EXPECT_EQ(squish_hash("SYSOP TEST"), squish_hash("sysop test"));
  EXPECT_NE(squish_hash("Sysop Tesu"), squish_hash("Sysop Test"));
  // Bytes of 0xFF drive the high bits hard. Bit 31 must still come out clear, because the index
  // uses it to mark a received message.
  EXPECT_EQ(squish_hash(std::string(40, '\xff')) & 0x80000000u, 0u);
}

// ---- An area per test.

class SquishArea : public ::testing::Test {
 protected:
  // The third argument turns the FLAGS kludge off; tests that want it call set_flags_kludge before
  // they open the area.
  void SetUp() override {
    init_.default_zone = 2;
    msgbase_open(init_, dir_.path(), 0, "");
    base_ = dir_.file("area");
  }
  // area_close refuses while a message handle is open, so a test that forgets msg_close fails
  // here.
  void TearDown() override {
    if (area_) {
      EXPECT_EQ(area_close(area_), 0);
    }
  }
  // Closes the area opened before, so a second call reopens the same base from disk. A test that
  // closes area_ itself must set it to nullptr first, or the old handle would be closed twice.
  MsgArea* open(uint16_t type = kSquishEcho, int mode = kAreaOpenOrCreate) {
    if (area_) area_close(area_);
    area_ = area_open(base_, mode, type);
    EXPECT_TRUE(area_) << msgbase_error_text(msgbase_error());
    return area_;
  }
  // Opens the layer again with the same settings and directory, changing only the kludge switch.
  void set_flags_kludge(int on) { msgbase_open(init_, dir_.path(), on, ""); }
  // A message whose frame needs exactly `needed` bytes (no control information).
  uint32_t post_sized(const std::string& subject, uint32_t needed) {
    // The frame holds the 238-byte message header, the text and one NUL: needed = 300 gives 61
    // characters. Values must stay above 239; at 239 the text is empty and gets no NUL, and below
    // that the unsigned subtraction wraps.
    std::string text(needed - kSquishMessageHeaderSize - 1, 'x');
    return store(area_, squish_header("A", "B", subject), text);
  }
  // Returns a marker for a message that cannot be loaded, so that a failed comparison shows what
  // happened.
  std::string subject_of(uint32_t number) {
    std::optional<StoredMessage> m = load(area_, number);
    return m ? m->header.subject : "<unreadable>";
  }

  MsgBaseInit init_;
  TempDir dir_;
  std::string base_;
  // Null whenever no area is open; open and TearDown both rely on this to decide whether to close.
  MsgArea* area_ = nullptr;
};

TEST_F(SquishArea, EveryHeaderFieldRoundTrips) {
  open();
  MsgHeader h = squish_header(std::string(40, 'F'), "Alice Anders", std::string(80, 'S'));
  h.orig = {2, 5020, 9999, 12};
  h.dest = {3, 600, 700, 8};
  h.attr = kAttrPrivate | kAttrReceived | kAttrLocal;
  h.date_written = 1796116501;  // odd seconds: stored with two-second steps
  h.utc_offset = 180;
  h.reply_to = 4;
  h.replies = {5, 6, 7, 8, 9, 10, 11, 12, 13};
  strlist_add(h.seenby_list, "5020/1 9999");
  strlist_add(h.seenby_list, "5030/100");
  strlist_add(h.path_list, "5020/9999");
  const std::string text = "Hello,\r\rtext.\r--- Ketlo\r * Origin: Here (2:5020/9999.12)";
  ASSERT_EQ(store(area_, h, text, "\x01MSGID: 2:5020/9999.12 abcd0001"), 1u);
  EXPECT_EQ(check_base(base_), "");

  std::optional<StoredMessage> m = load(area_, 1);
  ASSERT_TRUE(m);
  // The 40-character name and the 80-character subject are cut to 35 and 71, which leaves room for
  // the closing NUL in their 36- and 72-byte fields.
  EXPECT_EQ(m->header.from, std::string(35, 'F'));
  EXPECT_EQ(m->header.to, "Alice Anders");
  EXPECT_EQ(m->header.subject, std::string(71, 'S'));
  EXPECT_EQ(m->header.orig, h.orig);
  EXPECT_EQ(m->header.dest, h.dest);
  // Writing adds kAttrUidValid, so attributes read back are never simply those passed in.
  EXPECT_EQ(m->header.attr, h.attr | kAttrUidValid);
  EXPECT_EQ(m->header.date_written, 1796116500u);
  EXPECT_EQ(m->header.date_arrived, h.date_arrived);
  // The date text is made from the unrounded time and keeps the odd second that the packed stamp
  // above loses.
  EXPECT_EQ(m->header.ftsc_date, ftsc_date_text(1796116501));
  EXPECT_EQ(m->header.utc_offset, 180);
  EXPECT_EQ(m->header.reply_to, 4u);
  EXPECT_EQ(m->header.replies, h.replies);
  EXPECT_EQ(m->header.msg_number, 1u);
  EXPECT_EQ(m->header.seenby_list, h.seenby_list);
  EXPECT_EQ(m->header.path_list, h.path_list);
  EXPECT_EQ(m->control, "\x01MSGID: 2:5020/9999.12 abcd0001");
  EXPECT_EQ(m->text, text);

  // On disk: the control information with its NUL, the trailing lines, one NUL; the index
  // hash of a received message has its top bit.
  const std::string tail = "\rSEEN-BY: 5020/1 9999\rSEEN-BY: 5030/100\r\x01PATH: 5020/9999";
  SquishIndexRecord record = read_index_file(base_).at(0);
  EXPECT_EQ(record.hash, squish_hash("Alice Anders") | kSquishHashReceived);
  SquishFrameHeader f = read_frame_header(base_, record.frame);
  // The MSGID line has 31 characters and its NUL makes 32.
  EXPECT_EQ(f.control_length, 32u);
  EXPECT_EQ(f.msg_length, 238 + 32 + text.size() + tail.size() + 1);
  EXPECT_EQ(f.frame_length, f.msg_length);
  std::string sqd = read_file(base_ + ".sqd");
  // Skips the 28-byte frame header, the 238-byte message header and the 32 control bytes; the rest
  // of the file must be exactly the text, the trailing lines and one NUL.
  EXPECT_EQ(sqd.substr(record.frame + 28 + 238 + 32), text + tail + std::string(1, '\0'));
  SquishBaseHeader head = read_base_header(base_);
  // The header keeps the next identifier to give out, so it reads 2 after message 1.
  EXPECT_EQ(head.uid, 2u);
  EXPECT_EQ(head.end_frame, sqd.size());
}

TEST_F(SquishArea, MessageWithoutTextOrKludges) {
  open();
  ASSERT_EQ(store(area_, squish_header("A", "B", "empty"), ""), 1u);
  SquishFrameHeader f = read_frame_header(base_, read_index_file(base_)[0].frame);
  EXPECT_EQ(f.msg_length, kSquishMessageHeaderSize);  // no control information, no text, no NUL
  std::optional<StoredMessage> m = load(area_, 1);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->header.subject, "empty");
  EXPECT_EQ(m->text, "");
  EXPECT_EQ(m->control, "");
}

TEST_F(SquishArea, NetmailViaLinesAndFlagsKludge) {
  set_flags_kludge(1);
  open(kSquishNet);
  MsgHeader h = squish_header("Me", "You", "Direct");
  h.attr = kAttrPrivate | kAttrDirect | kAttrImmediate;
  h.attr2 = kAttr2Fax;
  strlist_add(h.via_list, "2:5020/9999 @20261201.091500 Ketlo");
  ASSERT_EQ(store(area_, h, "Body", "\x01MSGID: 2:5020/9999 1"), 1u);
  MsgHandle* m = msg_open(area_, kMsgRead, 1);
  ASSERT_TRUE(m);
  char control[200], text[100];
  MsgHeader back;
  // The result is the number of text bytes delivered, 4 for "Body"; the control information does
  // not count.
  ASSERT_EQ(msg_read(m, &back, 0, sizeof text, text, sizeof control, control), 4);
  msg_close(m);
  // The FLAGS kludge goes back into the attributes and out of the delivered kludges.
  EXPECT_STREQ(control, "\x01MSGID: 2:5020/9999 1");
  EXPECT_EQ(back.attr, h.attr | kAttrUidValid);
  EXPECT_EQ(back.attr2, kAttr2Fax);
  ASSERT_EQ(back.via_list.size(), 1u);
  EXPECT_EQ(back.via_list[0].text, "2:5020/9999 @20261201.091500 Ketlo");
  std::optional<StoredMessage> raw_read = load(area_, 1);  // kludges read with the header
  ASSERT_TRUE(raw_read);
  // Only the private bit is stored in the header. Direct, immediate and fax travel in the FLAGS
  // kludge, and reading puts them back into attr and attr2.
  SquishMessageHeader stored = read_message_header(base_, read_index_file(base_)[0].frame);
  EXPECT_EQ(stored.attr, kAttrPrivate | kAttrUidValid);
}

TEST_F(SquishArea, DirectWithoutFlagsKludgeIsCrashPlusHold) {
  open(kSquishNet);
  MsgHeader h = squish_header("Me", "You", "Direct");
  h.attr = kAttrDirect;
  ASSERT_EQ(store(area_, h, "Body"), 1u);
  SquishMessageHeader stored = read_message_header(base_, read_index_file(base_)[0].frame);
  // With the kludge off, direct is stored as crash and hold together, and the read below folds
  // that pair back into direct alone.
  EXPECT_EQ(stored.attr, kAttrCrash | kAttrHold | kAttrUidValid);
  std::optional<StoredMessage> m = load(area_, 1);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->header.attr, kAttrDirect | kAttrUidValid);
  EXPECT_EQ(m->control, "");
}

TEST_F(SquishArea, AttachedFilesTravelInTheSubject) {
  open(kSquishNet);
  MsgHeader h = squish_header("Me", "You", "");
  h.attr = kAttrFileAttached;
  strlist_add(h.attach_list, "/tmp/one.zip");
  strlist_add(h.attach_list, "two.txt");
  ASSERT_EQ(store(area_, h, "Files"), 1u);
  EXPECT_EQ(read_message_header(base_, read_index_file(base_)[0].frame).subject,
            "/tmp/one.zip two.txt");
  std::optional<StoredMessage> m = load(area_, 1);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->header.attach_list, h.attach_list);
  // The subject field was used up by the file names, which reading moves into attach_list, so no
  // subject is left.
  EXPECT_EQ(m->header.subject, "");
}

TEST_F(SquishArea, OpenModes) {
  // kAreaOpenExisting creates nothing: a missing base gives a null area and kErrNoMessage.
  EXPECT_EQ(area_open(base_, kAreaOpenExisting, kSquishEcho), nullptr);
  EXPECT_EQ(msgbase_error(), kErrNoMessage);
  open();
  ASSERT_EQ(store(area_, squish_header("A", "B", "one"), "1"), 1u);
  open(kSquishEcho, kAreaOpenExisting);
  EXPECT_EQ(area_->num_msg, 1u);
  // Found when only the case of the name differs.
  area_close(area_);
  // Cleared because open would otherwise close the handle a second time.
  area_ = nullptr;
  std::rename((base_ + ".sqd").c_str(), dir_.file("AREA.SQD").c_str());
  std::rename((base_ + ".sqi").c_str(), dir_.file("Area.Sqi").c_str());
  open(kSquishEcho, kAreaOpenExisting);
  EXPECT_EQ(area_->num_msg, 1u);
  // Mode 1 empties the base and writes a new header with the name.
  open(kSquishEcho, kAreaOpenCreate);
  EXPECT_EQ(area_->num_msg, 0u);
  // The emptied file is the renamed AREA.SQD, so creating over a base reuses the files found
  // without regard to case and does not start a second pair beside them.
  std::string sqd = read_file(dir_.file("AREA.SQD"));
  ASSERT_EQ(sqd.size(), kSquishBaseHeaderSize);
  SquishBaseHeader h = SquishBaseHeader::decode(reinterpret_cast<const uint8_t*>(sqd.data()));
  // The stored name is the path as passed to area_open, not the spelling on disk. The comparison
  // needs a temporary path of at most 79 characters, since longer names are cut.
  EXPECT_EQ(h.base, base_);
  EXPECT_EQ(h.uid, 1u);
  // The first frame goes directly behind the 256-byte header.
  EXPECT_EQ(h.end_frame, 256u);
  EXPECT_EQ(h.frame_header_size, 28u);
  EXPECT_EQ(read_file(dir_.file("Area.Sqi")), "");
}

TEST_F(SquishArea, OpeningReadsOnlyTheHeaderAndTheIndex) {
  open();
  for (const char* s : {"one", "two", "three"})
    ASSERT_NE(store(area_, squish_header("A", "B", s), s), 0u);
  area_close(area_);
  area_ = nullptr;
  // Every byte behind the base header becomes unreadable garbage: opening does not notice.
  std::string sqd = read_file(base_ + ".sqd");
  std::fill(sqd.begin() + kSquishBaseHeaderSize, sqd.end(), '\xA5');
  dir_.write("area.sqd", sqd);
  open(kSquishEcho, kAreaOpenExisting);
  EXPECT_EQ(area_->num_msg, 3u);
  // Identifiers come from the index, which is still intact, so this works although the frames are
  // garbage.
  EXPECT_EQ(number_to_uid(area_, 3), 3u);
  // Opening a message is the first step that reads its frame, so the damage is reported here.
  EXPECT_EQ(msg_open(area_, kMsgHeaderOnly, 3), nullptr);
  EXPECT_EQ(msgbase_error(), kErrBadFile);
}

TEST_F(SquishArea, OpeningByRelativeNumbers) {
  open();
  for (const char* s : {"one", "two", "three"})
    ASSERT_NE(store(area_, squish_header("A", "B", s), s), 0u);
  // 0 stands before the first message: there is no current or previous one, but kMsgNext would
  // give message 1.
  area_->cur_msg = 0;
  EXPECT_EQ(msg_open(area_, kMsgRead, kMsgCurrent), nullptr);
  EXPECT_EQ(msgbase_error(), kErrNoMessage);
  EXPECT_EQ(msg_open(area_, kMsgRead, kMsgPrevious), nullptr);
  struct Step {
    int32_t asked;
    uint32_t expect;  // 0: refused with code 5
    uint32_t cur_after;
  };
  // Each step starts from the cur_msg the last one left. A refused step must not move it: kMsgNext
  // at 3 stays at 3, so kMsgPrevious then gives 2. Numbers 4 and 0 are refused for reading, the
  // one past the end and the other no message.
  for (const Step& s : {Step{kMsgNext, 1, 1}, Step{kMsgPrevious, 0, 1}, Step{kMsgNext, 2, 2},
                        Step{kMsgCurrent, 2, 2}, Step{3, 3, 3}, Step{kMsgNext, 0, 3},
                        Step{kMsgPrevious, 2, 2}, Step{4, 0, 2}, Step{0, 0, 2}}) {
    MsgHandle* m = msg_open(area_, kMsgHeaderOnly, s.asked);
    SCOPED_TRACE(s.asked);
    if (s.expect == 0) {
      EXPECT_EQ(m, nullptr);
      EXPECT_EQ(msgbase_error(), kErrNoMessage);
    } else {
      ASSERT_NE(m, nullptr);
      MsgHeader h;
      EXPECT_EQ(msg_read(m, &h, 0, 0, nullptr, 0, nullptr), 0);
      EXPECT_EQ(h.msg_number, s.expect);
      msg_close(m);
    }
    EXPECT_EQ(area_->cur_msg, s.cur_after);
  }
}

// A caller that sets cur_msg back to walk the area again (a second search) opens the message
// it read last like any other; only another number reaching that frame is refused.
TEST_F(SquishArea, WalkingAgainOpensTheMessageReadLast) {
  open();
  for (const char* s : {"one", "two"}) ASSERT_NE(store(area_, squish_header("A", "B", s), s), 0u);
  // load reads the message, then cur_msg goes back by one so that kMsgNext asks for the very same
  // number again.
  for (uint32_t number : {1u, 2u}) {
    SCOPED_TRACE(number);
    ASSERT_TRUE(load(area_, number));
    area_->cur_msg = number - 1;
    MsgHandle* m = msg_open(area_, kMsgRead, kMsgNext);
    ASSERT_NE(m, nullptr) << msgbase_error_text(msgbase_error());
    EXPECT_EQ(area_->cur_msg, number);
    msg_close(m);
  }
  // Message 1 deleted while message 2 was the one read: message 2 is now number 1.
  ASSERT_TRUE(load(area_, 2));
  ASSERT_EQ(area_lock(area_), 0);
  ASSERT_EQ(msg_delete(area_, 1), 0);
  ASSERT_EQ(area_unlock(area_), 0);
  area_->cur_msg = 0;
  // The frame read a moment ago as number 2 is now reached as number 1. The open must still
  // succeed, because the deletion shifted the numbers.
  MsgHandle* m = msg_open(area_, kMsgRead, kMsgNext);
  ASSERT_NE(m, nullptr) << msgbase_error_text(msgbase_error());
  msg_close(m);
  EXPECT_EQ(subject_of(1), "two");
}

TEST_F(SquishArea, HeaderOnlyReadDeliversNoText) {
  open();
  ASSERT_EQ(store(area_, squish_header("A", "B", "s"), "some text"), 1u);
  MsgHandle* m = msg_open(area_, kMsgHeaderOnly, 1);
  ASSERT_TRUE(m);
  char text[32] = "untouched";
  MsgHeader h;
  // A buffer is offered, yet a handle opened with kMsgHeaderOnly returns 0 bytes and leaves it
  // alone.
  EXPECT_EQ(msg_read(m, &h, 0, sizeof text, text, 0, nullptr), 0);
  EXPECT_STREQ(text, "untouched");
  EXPECT_EQ(h.subject, "s");
  msg_close(m);
}

TEST_F(SquishArea, PartialTextReadsFollowThePosition) {
  open();
  ASSERT_EQ(store(area_, squish_header("A", "B", "s"), "0123456789"), 1u);
  MsgHandle* m = msg_open(area_, kMsgRead, 1);
  ASSERT_TRUE(m);
  EXPECT_EQ(msg_text_length(m), 10u);
  char text[8];
  // Starts at position 3 and takes 4 bytes, which leaves the position at 7. The result is compared
  // by length because a partial read need not be terminated.
  EXPECT_EQ(msg_read(m, nullptr, 3, 4, text, 0, nullptr), 4);
  EXPECT_EQ(std::string(text, 4), "3456");
  EXPECT_EQ(msg_get_pos(m), 7);
  // Only 3 of the 10 bytes remain from position 7, so the result is short; starting past the end
  // gives 0, not an error.
  EXPECT_EQ(msg_read(m, nullptr, 7, 8, text, 0, nullptr), 3);
  EXPECT_EQ(msg_read(m, nullptr, 20, 8, text, 0, nullptr), 0);
  msg_close(m);
}

TEST_F(SquishArea, WritesNeedTheLockAndCloseNeedsNoOpenMessages) {
  open();
  ASSERT_EQ(store(area_, squish_header("A", "B", "s"), "text"), 1u);
  const std::string sqd = read_file(base_ + ".sqd"), sqi = read_file(base_ + ".sqi");
  // Number 0 with kMsgCreate means a new message at the end. Opening it needs no lock; the first
  // write is what gets refused.
  MsgHandle* m = msg_open(area_, kMsgCreate, 0);
  ASSERT_TRUE(m);
  MsgHeader h = squish_header("A", "B", "unlocked");
  EXPECT_EQ(msg_write(m, 0, &h, "x", 1, 1, 0, nullptr), -1);
  EXPECT_EQ(msgbase_error(), kErrCantLock);
  // The refused close leaves the area usable: the message can still be closed and the area is
  // closed later in TearDown.
  EXPECT_EQ(area_close(area_), -1);
  EXPECT_EQ(msgbase_error(), kErrStillOpen);
  // Closing a message that was never written must not leave a frame or an index record behind,
  // which the file comparisons check.
  EXPECT_EQ(msg_close(m), 0);
  EXPECT_EQ(read_file(base_ + ".sqd"), sqd);
  EXPECT_EQ(read_file(base_ + ".sqi"), sqi);
  EXPECT_EQ(area_->num_msg, 1u);
}

TEST_F(SquishArea, AppendsFillTheReservedRoomAndNoMore) {
  open();
  ASSERT_EQ(area_lock(area_), 0);
  MsgHandle* m = msg_open(area_, kMsgCreate, 0);
  ASSERT_TRUE(m);
  MsgHeader h = squish_header("A", "B", "appended");
  strlist_add(h.seenby_list, "1/1");
  // Writes 6 bytes but reserves room for 20, because the frame length is fixed before the rest of
  // the text arrives.
  ASSERT_EQ(msg_write(m, 0, &h, "first ", 6, 20, 0, nullptr), 0);
  ASSERT_EQ(msg_write(m, 1, nullptr, "second", 6, 0, 0, nullptr), 0);
  // 12 of the 20 bytes are used, so 13 more do not fit in the remaining 8. The whole write is
  // refused and the text already stored stays as it was.
  EXPECT_EQ(msg_write(m, 1, nullptr, "too much text", 13, 0, 0, nullptr), -1);
  EXPECT_EQ(msgbase_error(), kErrBadArgument);
  ASSERT_EQ(msg_close(m), 0);
  ASSERT_EQ(area_unlock(area_), 0);
  // Eight reserved bytes stay unused: the frame keeps them, the message does not claim them.
  SquishFrameHeader f = read_frame_header(base_, read_index_file(base_)[0].frame);
  // 238 + 20 + 13 + 1 = 272 bytes in the frame, while the message itself takes only 264 because 12
  // text bytes were written.
  EXPECT_EQ(f.frame_length, 238 + 20 + 13 + 1u);  // "\rSEEN-BY: 1/1" and the NUL
  EXPECT_EQ(f.msg_length, 238 + 12 + 13 + 1u);
  std::optional<StoredMessage> back = load(area_, 1);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->text, "first second");
  ASSERT_EQ(back->header.seenby_list.size(), 1u);
  EXPECT_EQ(check_base(base_), "");
}

TEST_F(SquishArea, IdentifiersAndHighWater) {
  open();
  for (int i = 0; i < 5; ++i) ASSERT_NE(store(area_, squish_header("A", "B", "m"), "t"), 0u);
  ASSERT_EQ(msg_delete(area_, 2), 0);  // identifiers 1 3 4 5
  EXPECT_EQ(number_to_uid(area_, 2), 3u);
  EXPECT_EQ(number_to_uid(area_, 0), 0u);
  EXPECT_EQ(number_to_uid(area_, 5), 0u);
  EXPECT_EQ(uid_to_number(area_, 2, kUidExact), 0u);
  EXPECT_EQ(msgbase_error(), kErrNoMessage);
  // Identifier 2 is gone. The nearest above is 3, which is message 2; the nearest below is 1,
  // which is message 1.
  EXPECT_EQ(uid_to_number(area_, 2, kUidAtLeast), 2u);
  EXPECT_EQ(uid_to_number(area_, 2, kUidAtMost), 1u);
  EXPECT_EQ(uid_to_number(area_, 0, kUidAtMost), 0u);
  EXPECT_EQ(uid_to_number(area_, 9, kUidAtLeast), 0u);
  EXPECT_EQ(high_water_get(area_), 0u);
  // The caller passes a message number, but the header stores its identifier, so the mark survives
  // renumbering: number 3 is identifier 4.
  ASSERT_EQ(high_water_set(area_, 3), 0);
  EXPECT_EQ(read_base_header(base_).high_water, 4u);  // written at once: not locked
  EXPECT_EQ(high_water_get(area_), 3u);
  ASSERT_EQ(msg_delete(area_, 3), 0);  // the high-water message itself
  // Identifiers 1, 3 and 5 remain. The stored mark is still 4, and the last message at or below it
  // is identifier 3, now number 2.
  EXPECT_EQ(high_water_get(area_), 2u);
  open(kSquishEcho, kAreaOpenExisting);
  EXPECT_EQ(area_->high_water, 4u);
  EXPECT_EQ(high_water_get(area_), 2u);
}

TEST_F(SquishArea, MaximumDeletesBehindTheSkippedMessages) {
  open();
  for (int i = 1; i <= 10; ++i)
    ASSERT_NE(store(area_, squish_header("A", "B", std::to_string(i)), "t"), 0u);
  // The limits are the maximum, the number of oldest messages to skip, and the days to keep. Ten
  // messages are just at the maximum, so setting them deletes nothing yet.
  ASSERT_EQ(squish_set_limits(area_, {10, 2, 30}), 0);
  EXPECT_EQ(read_base_header(base_).max_msg, 10u);
  // The eleventh message first pushes out the oldest one behind the two skipped, number 3, and so
  // becomes number 10 itself.
  ASSERT_EQ(store(area_, squish_header("A", "B", "11"), "t"), 10u);
  std::vector<std::string> subjects;
  for (uint32_t n = 1; n <= area_->num_msg; ++n) subjects.push_back(subject_of(n));
  EXPECT_EQ(subjects,
            (std::vector<std::string>{"1", "2", "4", "5", "6", "7", "8", "9", "10", "11"}));
  SquishLimits limits;
  ASSERT_TRUE(squish_get_limits(area_, limits));
  EXPECT_EQ(limits, (SquishLimits{10, 2, 30}));
  EXPECT_EQ(check_base(base_), "");
}

TEST_F(SquishArea, SkipNearTheMaximumMeansNoMaximum) {
  open();
  for (int i = 1; i <= 10; ++i) ASSERT_NE(store(area_, squish_header("A", "B", "m"), "t"), 0u);
  SquishBaseHeader h = read_base_header(base_);
  h.max_msg = 10;
  // Skipping 9 of at most 10 messages leaves too little to delete from, so the maximum is dropped:
  // the next message becomes the eleventh, and the limits read 0 in memory and on disk.
  h.skip_msg = 9;
  write_base_header(base_, h);
  open(kSquishEcho, kAreaOpenExisting);
  ASSERT_EQ(store(area_, squish_header("A", "B", "11"), "t"), 11u);
  EXPECT_EQ(area_->num_msg, 11u);
  SquishLimits limits;
  ASSERT_TRUE(squish_get_limits(area_, limits));
  EXPECT_EQ(limits, (SquishLimits{0, 0, 0}));
  EXPECT_EQ(read_base_header(base_).max_msg, 0u);
}

TEST_F(SquishArea, AdjacentFreeFramesJoinForALargerMessage) {
  open();
  for (const char* s : {"a", "b", "c", "d"}) ASSERT_NE(post_sized(s, 300), 0u);
  const std::vector<uint32_t> frames = message_chain(base_);
  // Frames lie back to back: the 28-byte frame header plus 300 bytes. Joining works only for
  // neighbours like these.
  ASSERT_EQ(frames[2], frames[1] + 28 + 300);
  ASSERT_EQ(msg_delete(area_, 2), 0);
  // The same number again, because deleting "b" moved "c" up to number 2.
  ASSERT_EQ(msg_delete(area_, 2), 0);
  ASSERT_EQ(free_chain(base_), (std::vector<uint32_t>{frames[1], frames[2]}));
  const uint32_t end = read_base_header(base_).end_frame;

  // Too large even for both: the join is not kept and the message goes to the end.
  ASSERT_NE(post_sized("big", 700), 0u);
  EXPECT_EQ(free_chain(base_), (std::vector<uint32_t>{frames[1], frames[2]}));
  // The first frame still has its own length, so a join that turns out too small must not be
  // written to disk.
  EXPECT_EQ(read_frame_header(base_, frames[1]).frame_length, 300u);
  EXPECT_EQ(read_base_header(base_).end_frame, end + 28 + 700);

  ASSERT_NE(post_sized("joined", 500), 0u);
  EXPECT_EQ(read_index_file(base_).back().frame, frames[1]);
  // The joined frame gains the header of the second one as well: 300 + 28 + 300 = 628. The
  // 500-byte message takes all of it, and the spare room is not split off.
  EXPECT_EQ(read_frame_header(base_, frames[1]).frame_length, 628u);
  EXPECT_TRUE(free_chain(base_).empty());
  EXPECT_EQ(read_base_header(base_).last_free_frame, 0u);
  EXPECT_EQ(subject_of(area_->num_msg), "joined");
  EXPECT_EQ(check_base(base_), "");
}

TEST_F(SquishArea, FreeFrameIsTakenFromTheMiddleOfTheChain) {
  open();
  for (uint32_t size : {260, 280, 300, 320, 340, 360}) ASSERT_NE(post_sized("m", size), 0u);
  const std::vector<uint32_t> frames = message_chain(base_);
  // Numbers shift after each deletion: without 260 the third message is 320, and without 320 the
  // fourth is 360.
  ASSERT_EQ(msg_delete(area_, 1), 0);  // 260
  ASSERT_EQ(msg_delete(area_, 3), 0);  // 320
  ASSERT_EQ(msg_delete(area_, 4), 0);  // 360
  ASSERT_EQ(free_chain(base_), (std::vector<uint32_t>{frames[0], frames[3], frames[5]}));
  // The first frame is too small and has no free neighbour behind it; the second fits.
  ASSERT_NE(post_sized("fits the second", 300), 0u);
  // The 260-byte frame cannot hold 300 bytes and the frame behind it is in use, so the search goes
  // on to the 320-byte one and stops there, before 360.
  EXPECT_EQ(read_index_file(base_).back().frame, frames[3]);
  EXPECT_EQ(free_chain(base_), (std::vector<uint32_t>{frames[0], frames[5]}));
  // Taking a frame out of the middle must repair the links in both directions; the line above
  // follows only the forward ones.
  EXPECT_EQ(read_frame_header(base_, frames[5]).prev_frame, frames[0]);
  EXPECT_EQ(check_base(base_), "");
}

TEST_F(SquishArea, DeletingTheOnlyMessageAndUndeleting) {
  open();
  MsgHeader h = squish_header("Only", "One", "alone");
  ASSERT_EQ(store(area_, h, "text"), 1u);
  const uint32_t frame = read_index_file(base_)[0].frame;
  ASSERT_EQ(msg_delete(area_, 1), 0);
  SquishBaseHeader head = read_base_header(base_);
  EXPECT_EQ(head.begin_frame, 0u);
  EXPECT_EQ(head.last_frame, 0u);
  EXPECT_EQ(head.num_msg, 0u);
  EXPECT_EQ(free_chain(base_), std::vector<uint32_t>{frame});
  EXPECT_EQ(read_file(base_ + ".sqi").size(), 0u);
  EXPECT_EQ(area_->cur_msg, 0u);

  // Undelete refuses to run without the caller's lock, unlike msg_delete, which worked above
  // without one.
  EXPECT_EQ(squish_undelete(area_), -1);  // not locked
  ASSERT_EQ(area_lock(area_), 0);
  EXPECT_EQ(squish_undelete(area_), 1);
  ASSERT_EQ(area_unlock(area_), 0);
  std::optional<StoredMessage> m = load(area_, 1);
  ASSERT_TRUE(m);
  // Restoring replaces the old attributes: the local bit set by squish_header is gone, and
  // private, sent and scanned are set instead.
  EXPECT_EQ(m->header.attr, kAttrPrivate | kAttrSent | kAttrScanned | kAttrUidValid);
  EXPECT_EQ(m->header.subject, "alone");
  // The message comes back as number 1 but with a new identifier, 2, since 1 was given out before
  // the deletion.
  EXPECT_EQ(m->header.msg_number, 2u);
  EXPECT_EQ(m->text, "text");
  EXPECT_EQ(check_base(base_), "");
  // Nothing is left to restore a second time.
  ASSERT_EQ(area_lock(area_), 0);
  // 0 is the count of restored messages, not an error.
  EXPECT_EQ(squish_undelete(area_), 0);
  ASSERT_EQ(area_unlock(area_), 0);
}

TEST_F(SquishArea, ReplacingKeepsTheIdentifierAndThePlace) {
  open();
  for (const char* s : {"one", "two", "three"})
    ASSERT_NE(store(area_, squish_header("A", "B", s), s), 0u);
  const uint32_t old_frame = read_index_file(base_)[1].frame;
  ASSERT_EQ(area_lock(area_), 0);
  // kMsgCreate with a number other than 0 replaces that message.
  MsgHandle* m = msg_open(area_, kMsgCreate, 2);
  ASSERT_TRUE(m);
  MsgHeader h = squish_header("A", "Somebody Else", "two, changed");
  const std::string text = "a longer text than before, so it needs another frame";
  ASSERT_EQ(msg_write(m, 0, &h, text.data(), text.size(), text.size(), 0, nullptr), 0);
  ASSERT_EQ(msg_close(m), 0);
  ASSERT_EQ(area_unlock(area_), 0);
  EXPECT_EQ(area_->num_msg, 3u);
  std::optional<StoredMessage> back = load(area_, 2);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->header.subject, "two, changed");
  EXPECT_EQ(back->header.msg_number, 2u);
  EXPECT_EQ(back->text, text);
  EXPECT_EQ(subject_of(3), "three");
  // The new text went into another frame, and the old one joins the free chain instead of being
  // lost.
  EXPECT_EQ(free_chain(base_), std::vector<uint32_t>{old_frame});
  EXPECT_EQ(read_index_file(base_)[1].hash, squish_hash("Somebody Else"));
  // Three messages leave the next identifier at 4, and the replacement uses up one more although
  // the message keeps its identifier 2.
  EXPECT_EQ(read_base_header(base_).uid, 5u);
  EXPECT_EQ(check_base(base_), "");
}

TEST_F(SquishArea, HeaderRewriteKeepsIdentifierAndUpdatesTheIndex) {
  open();
  ASSERT_EQ(store(area_, squish_header("A", "Reader", "original"), "text"), 1u);
  const uint32_t frame = read_index_file(base_)[0].frame;
  // Another program's bit above the format's own survives the rewrite.
  SquishMessageHeader stored = read_message_header(base_, frame);
  EXPECT_EQ(stored.uid, 1u);
  MsgHandle* m = msg_open(area_, kMsgReadRewrite, 1);
  ASSERT_TRUE(m);
  MsgHeader h;
  ASSERT_EQ(msg_read(m, &h, 0, 0, nullptr, 0, nullptr), 0);
  h.attr |= kAttrReceived;
  h.replies[0] = 7;
  // Not locked: the rewrite takes the lock by itself.
  ASSERT_EQ(msg_write(m, 0, &h, nullptr, 0, 0, 0, nullptr), 0);
  ASSERT_EQ(msg_close(m), 0);
  EXPECT_FALSE(area_->locked);
  stored = read_message_header(base_, frame);
  EXPECT_EQ(stored.uid, 1u);
  EXPECT_EQ(stored.attr, kAttrLocal | kAttrReceived | kAttrUidValid);
  EXPECT_EQ(stored.replies[0], 7u);
  EXPECT_EQ(read_index_file(base_)[0].hash, squish_hash("Reader") | kSquishHashReceived);
  std::optional<StoredMessage> back = load(area_, 1);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->text, "text");
  EXPECT_EQ(check_base(base_), "");
}

TEST_F(SquishArea, MergeKeepsWhatAnotherProgramChanged) {
  open();
  ASSERT_EQ(store(area_, squish_header("A", "B", "mine"), "1"), 1u);
  // Another program adds a message while this area is open and unlocked.
  MsgArea* other = area_open(base_, kAreaOpenExisting, kSquishEcho);
  ASSERT_TRUE(other);
  ASSERT_EQ(store(other, squish_header("C", "D", "theirs"), "2"), 2u);
  ASSERT_EQ(area_close(other), 0);
  // ...and yet another sets a maximum directly in the header.
  SquishBaseHeader disk = read_base_header(base_);
  disk.max_msg = 50;
  write_base_header(base_, disk);

  // The open area works from its own copy of the header, which lags behind the disk until the area
  // is locked again.
  EXPECT_EQ(area_->num_msg, 1u);  // not seen until the next lock
  // Locking reads the header anew and merges it: only the high-water mark comes from this area,
  // while the other message and the maximum of 50 must survive. Writing the old copy back would
  // set the count to 1 and lose "theirs".
  ASSERT_EQ(high_water_set(area_, 1), 0);
  SquishBaseHeader merged = read_base_header(base_);
  EXPECT_EQ(merged.num_msg, 2u);
  EXPECT_EQ(merged.max_msg, 50u);
  EXPECT_EQ(merged.high_water, 1u);
  EXPECT_EQ(area_->num_msg, 2u);
  ASSERT_EQ(store(area_, squish_header("A", "B", "mine again"), "3"), 3u);
  EXPECT_EQ(subject_of(2), "theirs");
  EXPECT_EQ(subject_of(3), "mine again");
  EXPECT_EQ(read_base_header(base_).max_msg, 50u);
  EXPECT_EQ(check_base(base_), "");
}

TEST_F(SquishArea, LimitsChangedWhileLockedReachTheHeaderAtUnlock) {
  open();
  ASSERT_EQ(area_lock(area_), 0);
  ASSERT_EQ(squish_set_limits(area_, {100, 5, 7}), 0);
  // While the area is locked the limits change only in memory, so the disk still has 0; without a
  // lock squish_set_limits writes them at once.
  EXPECT_EQ(read_base_header(base_).max_msg, 0u);
  ASSERT_EQ(area_unlock(area_), 0);
  SquishBaseHeader h = read_base_header(base_);
  EXPECT_EQ(h.max_msg, 100u);
  EXPECT_EQ(h.skip_msg, 5u);
  EXPECT_EQ(h.keep_days, 7u);
}

TEST(SquishLimitsApi, RefusesAreasOfOtherFormats) {
  TempDir dir;
  open_layer_with_locks(dir.path());
  MsgArea* msg_area = area_open(dir.file("msgs"), kAreaOpenOrCreate, kAreaMsg | kAreaEchomail);
  ASSERT_TRUE(msg_area);
  // The cast gives both list entries one type. Both the null area and the open area of another
  // format must be refused alike.
  for (MsgArea* area : {static_cast<MsgArea*>(nullptr), msg_area}) {
    SquishLimits limits{5, 1, 2};
    EXPECT_FALSE(squish_get_limits(area, limits));
    EXPECT_EQ(msgbase_error(), kErrBadHandle);
    // A refused call leaves the caller's limits as they were.
    EXPECT_EQ(limits, (SquishLimits{5, 1, 2}));
    EXPECT_EQ(squish_set_limits(area, limits), -1);
    EXPECT_EQ(squish_undelete(area), -1);
  }
  EXPECT_EQ(area_close(msg_area), 0);
}

// The reader cuts an index another program left too long while the base is closed.
TEST(SquishIndexShorten, CutsToTheMessagesAndReportsAMissingIndex) {
  TempDir dir;
  open_layer_with_locks(dir.path());
  dir.write("area.sqi", std::string(5 * kSquishIndexRecordSize, 'x'));
  // The path is given without extension and the second argument is the number of records to keep,
  // so five records become three. Only the length matters here, hence the filler content.
  EXPECT_EQ(squish_index_shorten(dir.file("area"), 3), 0);
  EXPECT_EQ(file_size(dir.file("area.sqi")), int64_t{3 * kSquishIndexRecordSize});
  // A missing index is an error and is not created on the way.
  EXPECT_EQ(squish_index_shorten(dir.file("missing"), 3), -1);
  EXPECT_EQ(msgbase_error(), kErrCantOpen);
}
}  // namespace
}  // namespace ketlo::testing
