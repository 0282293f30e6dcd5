// Storing composed messages in each of the four formats: header, control lines and a body of
// several blocks as the reader reads them back, the "TO: " line of internet mail, replacement,
// the reply link in the original (slots, and JAM's chain), the original deleted in netmail,
// and what a store that fails on a full disk leaves: no message, and the rescue file.
#include "writer/save_message.h"

#include <gtest/gtest.h>

#include "config/config.h"
#include "format_param.h"
#include "full_disk.h"
#include "layer_util.h"
#include "message/message_lookup.h"
#include "msgbase/control.h"
#include "report_capture.h"
#include "screen_test_util.h"
#include "temp_dir.h"
#include "writer/body_rescue.h"
#include "writer/link_reply.h"

namespace ketlo::testing {
namespace {

// Names, addresses and date are fixed here, so a test tells its messages apart by subject and a
// reply differs from its original in nothing else.
MsgHeader composed(const std::string& subject) {
  MsgHeader h;
  h.from = "Rita Roe";
  h.to = "John Doe";
  h.subject = subject;
  h.orig = {2, 280, 1, 0};
  h.dest = {2, 280, 5, 0};
  h.attr = kAttrLocal;
  h.date_written = 0x5A000000;
  return h;
}

// One size serves all three constructor arguments. StoreTest::save() passes 64 instead of the
// default, so a body of a few hundred bytes spans several blocks and the store has to walk from
// one to the next.
TextBlocks body_of(const std::string& text, uint32_t block_size = 4096) {
  TextBlocks body(block_size, block_size, block_size);
  body.append(text.c_str(), static_cast<long>(text.size()));
  return body;
}

// A base of one format in a temporary directory, on a 80x25 script screen (the questions are
// answered from the script; the boxes are captured).
class StoreTest : public ScreenTest, public ::testing::WithParamInterface<Format> {
 protected:
  // The directory and the message layer must be ready before area_open, which creates the base.
  // Hudson keeps its boards in one shared base, so its path is the board number "1", while the
  // other formats get a file path. If the last assertion fails, gtest skips the test body but
  // still runs TearDown.
  void SetUp() override {
    ScreenTest::SetUp();
    config().config_dir = dir_.path();
    open_layer_with_locks(dir_.path(), dir_.path());
    capture_reports();
    record_.kind = kKindEchomail;
    record_.base_type = GetParam().type | kAreaEchomail;
    record_.path = GetParam().type & kAreaHudson ? "1" : dir_.file("base");
    record_.tag = "TEST.ECHO";
    area_ = area_open(record_.path, kAreaOpenOrCreate, record_.base_type);
    ASSERT_NE(area_, nullptr) << msgbase_error_text(msgbase_error());
  }
  void TearDown() override {
    // The area is null when SetUp failed to open it, so it is closed conditionally.
    if (area_) area_close(area_);
    set_report_handler(nullptr);
    ScreenTest::TearDown();
  }
  // Stores a message and returns its number (0 when not stored).
  uint32_t save(const MsgHeader& header, const std::string& text, const std::string& control,
                uint32_t number = 0) {
    // The header goes into a record of its own, so the caller can pass the same header again.
    // Number 0 adds a message; any other number replaces that message. On success cur_msg names
    // the stored message, and the tests pass it straight on to load().
    MessageRecord record;
    header_copy(header, record.header);
    if (save_message(area_, record_, record, body_of(text, 64), control, number, kSaveNormal) != 0)
      return 0;
    return area_->cur_msg;
  }

  TempDir dir_;
  AreaRecord record_;
  MsgArea* area_ = nullptr;
};

TEST_P(StoreTest, StoredMessageReadsBackWhole) {
  std::string text;
  // Ten lines of 32 bytes and ten of 33 make 650 bytes, against the block size of 64 that save()
  // uses. A block lost, repeated or swapped would show in the comparison of the whole text.
  for (int i = 0; i < 20; ++i) text += "Line " + std::to_string(i) + " of a body of many blocks\r";
  // Each control line starts with \x01 and has no other separator, so the second one begins right
  // where the first one ends. ctrl_get returns a line with its name but without that leading byte.
  const std::string control = "\x01MSGID: 2:280/1 12345678\x01REPLY: 2:280/5 87654321";
  const uint32_t number = save(composed("Stored"), text, control);
  // The captured report is added to the failure text, guarded because indexing an empty list would
  // be undefined.
  ASSERT_NE(number, 0u) << (captured_reports().empty() ? "" : captured_reports()[0]);
  EXPECT_FALSE(area_->locked) << "the lock taken for the write is given back";

  std::optional<StoredMessage> back = load(area_, number);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->header.from, "Rita Roe");
  EXPECT_EQ(back->header.to, "John Doe");
  EXPECT_EQ(back->header.subject, "Stored");
  EXPECT_EQ(ctrl_get(back->control, "MSGID").value_or(""), "MSGID: 2:280/1 12345678");
  EXPECT_EQ(ctrl_get(back->control, "REPLY").value_or(""), "REPLY: 2:280/5 87654321");
  EXPECT_EQ(back->text, text);
  EXPECT_TRUE(captured_reports().empty());
}

TEST_P(StoreTest, StoredInTheAreasOutputCharacterSet) {
  record_.charset_out = "UTF-8";
  // The literal is split because "e" is a hex digit: written in one piece, it would be read as
  // part of the \xE1 escape.
  MsgHeader h = composed(
      "Gr\x81\xE1"
      "e");  // CP437: u umlaut, sharp s
  MessageRecord record;
  header_copy(h, record.header);
  const TextBlocks body = body_of("K\x84se\r");
  // This calls save_message directly instead of save(), because the record and the body passed in
  // are checked again afterwards: conversion must work on copies.
  ASSERT_EQ(save_message(area_, record_, record, body, "\x01MSGID: 2:280/1 1", 0, kSaveNormal), 0);
  std::optional<StoredMessage> back = load(area_, area_->cur_msg);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->header.subject,
            "Gr\xC3\xBC\xC3\x9F"
            "e");
  EXPECT_EQ(back->text, "K\xC3\xA4se\r");
  // The control text passed in held just a MSGID, so the store itself added the character set line
  // that tells readers how to decode the bytes.
  EXPECT_TRUE(ctrl_has(back->control, "CHRS: UTF-8 4"));
  EXPECT_EQ(record.header.subject,
            "Gr\x81\xE1"
            "e")
      << "the caller's record stays as typed";
  EXPECT_EQ(body.text(), "K\x84se\r");
}

TEST_P(StoreTest, InternetRecipientGetsTheToLineAndChangingDoesNotDoubleIt) {
  config().option_flags |= opt_blank_after_to;
  MsgHeader h = composed("Gate");
  h.dest_address_text = "john@example.org";
  const uint32_t number = save(h, "Hello\r", "");
  ASSERT_NE(number, 0u);
  std::optional<StoredMessage> back = load(area_, number);
  ASSERT_TRUE(back);
  // The expected text is 28 characters long: 20 for the address line, two line ends and "Hello"
  // with its own. Taking up to 30 means that extra text right behind it would fail the comparison
  // too.
  EXPECT_EQ(back->text.substr(0, 30), "TO: john@example.org\r\rHello\r");

  // Changing it: the stored body loses its "to:" line before it is stored again.
  TextBlocks body = body_of(back->text);
  MessageRecord again;
  // Storing puts the line in from the header's address, so the copy in the body has to go first;
  // otherwise the replacement would carry two. The address moves to the header, and the
  // header_copy below then overwrites it with the same one from h.
  take_to_line(body, &again);
  EXPECT_EQ(again.header.dest_address_text, "john@example.org");
  header_copy(h, again.header);
  ASSERT_EQ(save_message(area_, record_, again, body, "", number, kSaveNormal), 0);
  back = load(area_, number);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->text.substr(0, 30), "TO: john@example.org\r\rHello\r");
  // A count of one shows that the message was replaced and not added a second time.
  EXPECT_EQ(area_->num_msg, 1u);
}

TEST_P(StoreTest, ReplacementKeepsTheNumberAndTheCount) {
  const uint32_t first = save(composed("one"), "first text\r", "");
  const uint32_t second = save(composed("two"), "second text\r", "");
  ASSERT_NE(second, 0u);
  // Passing the first number makes this a replacement, although a second message has been stored
  // since and cur_msg has moved on.
  ASSERT_NE(save(composed("one, changed"), "changed text\r", "", first), 0u);
  EXPECT_EQ(area_->num_msg, 2u);
  std::optional<StoredMessage> back = load(area_, first);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->header.subject, "one, changed");
  EXPECT_EQ(back->text, "changed text\r");
}

TEST_P(StoreTest, RepliesAreLinkedIntoTheOriginal) {
  const uint32_t original = save(composed("question"), "Why?\r", "");
  ASSERT_NE(original, 0u);
  // Links hold uids, not message numbers, so the original is remembered by its uid and each
  // reply's number is converted before it is compared.
  const uint32_t original_uid = number_to_uid(area_, original);
  std::vector<uint32_t> reply_uids;
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(save(composed("answer"), "Because.\r", ""), 0u);
    // The lock is taken here by the test and held around the linking, since save() has already
    // given back its own.
    ASSERT_EQ(area_lock(area_), 0);
    settle_original(record_, area_, original_uid);
    area_unlock(area_);
    // The reply just added is the last message, so high_msg gives its number.
    reply_uids.push_back(number_to_uid(area_, area_->high_msg));
  }
  MsgHeader h;
  ASSERT_TRUE(read_header(area_, original, h));
  // The first reply lands in the first slot in all four formats; where the second and third go
  // depends on the format.
  EXPECT_EQ(h.replies[0], reply_uids[0]);
  if (area_format(record_.base_type) == AreaFormat::jam) {
    // The chain: first reply, then each reply's next.
    MsgHeader first, second;
    ASSERT_TRUE(read_header(area_, number_of_uid(area_, reply_uids[0]), first));
    ASSERT_TRUE(read_header(area_, number_of_uid(area_, reply_uids[1]), second));
    EXPECT_EQ(first.reply_next, reply_uids[1]);
    EXPECT_EQ(second.reply_next, reply_uids[2]);
    // In JAM the original points just to the first reply. With replies A, B and C, the original
    // holds A, A's next is B and B's next is C, so the second slot stays 0.
    EXPECT_EQ(h.replies[1], 0u);
  } else if (area_format(record_.base_type) == AreaFormat::squish) {
    EXPECT_EQ(h.replies[1], reply_uids[1]);
    EXPECT_EQ(h.replies[2], reply_uids[2]);
  }
  EXPECT_TRUE(captured_reports().empty());
}

TEST_P(StoreTest, OriginalWithEveryReplySlotTakenStaysUnchanged) {
  if (area_format(record_.base_type) == AreaFormat::jam) GTEST_SKIP() << "JAM keeps a chain";
  const uint32_t original = save(composed("popular"), "Hi\r", "");
  ASSERT_NE(original, 0u);
  // The message is opened for rewriting so that its header can be changed in place; the write
  // further down passes no text and no control data.
  MsgHandle* m = msg_open(area_, kMsgReadRewrite, static_cast<int32_t>(original));
  ASSERT_NE(m, nullptr);
  MsgHeader h;
  ASSERT_GE(msg_read(m, &h, 0, 0, nullptr, 0, nullptr), 0);
  for (uint32_t i = 0; i < 9; ++i) h.replies[i] = 100 + i;
  ASSERT_EQ(msg_write(m, 0, &h, nullptr, 0, 0, 0, nullptr), 0);
  ASSERT_EQ(msg_close(m), 0);
  MsgHeader before, after;
  // The header is read back before linking because a format may keep fewer than the nine slots set
  // above. Comparing what was stored before and after works for each of them.
  ASSERT_TRUE(read_header(area_, original, before));
  // A full original is no error: link_reply returns 0 and drops the new link, here 999, instead of
  // pushing out an older one.
  EXPECT_EQ(link_reply(record_, area_, original, 999), 0);
  ASSERT_TRUE(read_header(area_, original, after));
  EXPECT_EQ(after.replies, before.replies);
}

TEST_P(StoreTest, NetmailOriginalIsDeletedWhenTheSettingSaysSo) {
  // Changing the kind after SetUp is enough to get the netmail handling; the base stays the one
  // already opened.
  record_.kind = kKindNetmail;
  const uint32_t original = save(composed("question"), "Why?\r", "");
  ASSERT_NE(original, 0u);
  // The uid still identifies the message after the deletion, when its number may belong to another
  // one.
  const uint32_t uid = number_to_uid(area_, original);
  record_.marks = std::make_unique<MarkList>();
  record_.marks->add(uid);
  ASSERT_NE(save(composed("answer"), "Because.\r", ""), 0u);
  config().kill_original = 2;
  // The answer has to be in the script before settle_original runs, because the setting of 2 makes
  // it ask.
  console().type("y");
  settle_original(record_, area_, uid);
  EXPECT_TRUE(console().showed("Delete original message? [y/N]"));
  // A uid that is no longer in the base gives number 0. The mark goes along with the message, so
  // the list keeps no uid without a message.
  EXPECT_EQ(number_of_uid(area_, uid), 0u);
  EXPECT_EQ(area_->num_msg, 1u);
  EXPECT_FALSE(record_.marks->contains(uid));
}

// The last argument names each run after its format, as in
// Formats/StoreTest.StoredMessageReadsBackWhole/Jam, instead of by its index.
INSTANTIATE_TEST_SUITE_P(Formats, StoreTest,
                         ::testing::Values(Format{"Msg", kAreaMsg}, Format{"Squish", kAreaSquish},
                                           Format{"Jam", kAreaJam}, Format{"Hudson", kAreaHudson}),
                         [](const auto& info) { return std::string(info.param.name); });

// It does not build on StoreTest, because here the base must lie on the small disk while the
// settings directory lies elsewhere.
class StoreOnAFullDisk : public ScreenTest, public ::testing::WithParamInterface<Format> {};

TEST_P(StoreOnAFullDisk, LeavesNoMessageAndOffersTheRescueFile) {
  FullDisk disk(512);
  if (!disk.mounted()) GTEST_SKIP() << FullDisk::skip_reason();
  // This directory is outside the full disk, so the rescue file can still be written when the base
  // has no room left.
  TempDir config_dir;
  config().config_dir = config_dir.path();
  open_layer_with_locks(disk.path(), disk.path());
  capture_reports();
  AreaRecord record;
  record.kind = kKindLocal;
  record.base_type = GetParam().type | kAreaLocal;
  record.path = GetParam().type & kAreaHudson ? "1" : disk.file("base");
  MsgArea* area = area_open(record.path, kAreaOpenOrCreate, record.base_type);
  ASSERT_NE(area, nullptr);
  const uint32_t before = area->num_msg;
  // The disk is filled after the base has been created and counted, so the failure falls on the
  // message and not on opening the area.
  disk.fill(8192);

  // The loop below stops at 6061 lines of 33 bytes, 200013 bytes in all.
  std::string text;
  while (text.size() < 200000) text += "A line the disk has no room for.\r";
  MessageRecord message;
  header_copy(composed("too big"), message.header);
  // This answers the question about the rescue file; save_message still returns -1, as rescuing
  // the body does not count as storing it.
  console().type("y");
  EXPECT_EQ(
      save_message(area, record, message, body_of(text), "\x01MSGID: 2:280/1 1", 0, kSaveNormal),
      -1);
  EXPECT_EQ(area->num_msg, before);
  area_close(area);
  area = area_open(record.path, kAreaOpenOrCreate, record.base_type);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->num_msg, before) << "nothing visible after reopening either";
  area_close(area);

  // The formats need room at different moments, so the first report may name either creating or
  // writing. The second must begin with the extended information, which rfind with position 0
  // checks as a prefix.
  ASSERT_GE(captured_reports().size(), 2u);
  EXPECT_TRUE(captured_reports()[0] == "Error writing message!" ||
              captured_reports()[0] == "Error creating message!")
      << captured_reports()[0];
  EXPECT_EQ(captured_reports()[1].rfind("Extended info: ", 0), 0u);
  EXPECT_TRUE(console().showed("Save message body to MSGTXT.KET in Ketlo directory? [y/N]"));
  EXPECT_EQ(read_file(rescue_file_path()), text);
  // This fixture has no TearDown of its own, so the test removes the capturing handler itself.
  set_report_handler(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Formats, StoreOnAFullDisk,
                         ::testing::Values(Format{"Msg", kAreaMsg}, Format{"Squish", kAreaSquish},
                                           Format{"Jam", kAreaJam}, Format{"Hudson", kAreaHudson}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TakeToLine, Cases) {
  // Case is ignored, blanks behind the colon are skipped, and one empty line after the address
  // goes too. "Toast" lacks the colon, and a "to:" further down is body text. A line with nothing
  // behind the colon is still taken and gives an empty address.
  const struct {
    const char* body;
    const char* rest;
    const char* address;  // null: unchanged
  } cases[] = {
      {"To: a@b.c\r\rHello\r", "Hello\r", "a@b.c"},
      {"TO:   a@b.c\rHello\r", "Hello\r", "a@b.c"},
      {"Toast\r", "Toast\r", nullptr},
      {"to:\rHi\r", "Hi\r", ""},
      {"to:", "to:", nullptr},  // three characters only
      {"Hello\rto: x\r", "Hello\rto: x\r", nullptr},
  };
  for (const auto& c : cases) {
    TextBlocks body = body_of(c.body);
    MessageRecord record;
    // The preset value separates an address that was set to empty, as for "to:" with a line end,
    // from one that was not touched.
    record.header.dest_address_text = "unchanged";
    take_to_line(body, &record);
    EXPECT_EQ(body.text(), c.rest) << c.body;
    EXPECT_EQ(record.header.dest_address_text, c.address ? c.address : "unchanged") << c.body;
  }
}

}  // namespace
}  // namespace ketlo::testing
