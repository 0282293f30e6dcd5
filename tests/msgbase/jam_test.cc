// JAM bases written and read by this program: records, subfields, attributes, numbering with
// gaps, open modes, replacing and rewriting, last-read records, the modification counter and
// the index cache.
#include "msgbase/jam.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/bytes.h"
#include "manual_clock.h"
#include "msgbase/dates.h"
#include "msgbase/jam_scan.h"
#include "msgbase/jam_util.h"
#include "msgbase/squish_util.h"
#include "platform/file.h"

namespace ketlo::testing {
namespace {

// Each test gets its own directory and at most one open handle in area_. Files are checked behind
// the layer's back through file_u32 and patch_u32, at the byte offsets of the JAM structures.
class JamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    open_layer_with_locks(dir_.path());
    base_ = dir_.file("area");
  }
  // A test that closes area_ itself must set it to null, or the handle would be closed a second
  // time here or in open().
  void TearDown() override {
    if (area_) area_close(area_);
  }
  // Closes the previous handle first, so a second call shows the base as a new session would find
  // it. After a failure area_ is null.
  MsgArea* open(uint16_t type = kJamEcho) {
    if (area_) area_close(area_);
    area_ = area_open(base_, kAreaOpenOrCreate, type);
    return area_;
  }
  // Posts count plain messages "Message <n>" to "All".
  void post_many(int count) {
    // An ASSERT in this helper returns only from the helper; the calling test goes on.
    for (int i = 1; i <= count; ++i)
      ASSERT_NE(store(area_, simple_header("Writer", "All", "Message " + std::to_string(i)),
                      "Text " + std::to_string(i) + "\r"),
                0u);
  }
  // An index record is 8 bytes, the addressee's CRC and then the header offset. For number 2 the
  // offset is read at (2 - 1) * 8 + 4 = 12. This holds only while the base number is 1.
  int64_t header_offset(uint32_t number) { return file_u32(base_ + ".jdx", (number - 1) * 8 + 4); }
  // The field is a byte offset within the message header, not an ordinal: 52 is the attribute
  // word, 12 the read count.
  uint32_t header_field(uint32_t number, int field) {
    return file_u32(base_ + ".jhr", header_offset(number) + field);
  }

  TempDir dir_;
  std::string base_;
  // Null means that no handle needs closing.
  MsgArea* area_ = nullptr;
};

TEST_F(JamTest, EmptyBaseIsCreatedWithBaseNumberOne) {
  ASSERT_NE(open(), nullptr) << msgbase_error_text(msgbase_error());
  EXPECT_EQ(area_->num_msg, 0u);
  EXPECT_EQ(area_->high_msg, 0u);
  EXPECT_EQ(jam_base_number(area_), 1u);
  for (const char* ext : {".jhr", ".jdt", ".jdx", ".jlr"}) EXPECT_TRUE(file_exists(base_ + ext));
  std::string jhr = read_file(base_ + ".jhr");
  ASSERT_EQ(jhr.size(), 1024u);
  // The explicit length keeps the trailing NUL in the comparison; a plain literal would end after
  // "JAM".
  EXPECT_EQ(jhr.substr(0, 4), std::string("JAM\0", 4));
  EXPECT_NE(file_u32(base_ + ".jhr", 4), 0u);            // date created
  EXPECT_EQ(file_u32(base_ + ".jhr", 16), 0xFFFFFFFFu);  // no password
  EXPECT_EQ(file_u32(base_ + ".jhr", 20), 1u);
  EXPECT_EQ(store(area_, simple_header("A", "All", "First"), "Hello\r"), 1u);
  EXPECT_EQ(area_->num_msg, 1u);
  EXPECT_EQ(area_->high_msg, 1u);
  // A JAM area has no high-water mark here: it reads as 0 even with a message present, and setting
  // it fails.
  EXPECT_EQ(high_water_get(area_), 0u);
  EXPECT_EQ(high_water_set(area_, 1), -1);
}

// Offset 20 of the base header holds the number of the first index record. Taken literally, a 0
// would number the two messages 0 and 1; counted as one, they stay 1 and 2.
TEST_F(JamTest, MissingBaseNumberCountsAsOne) {
  ASSERT_NE(open(), nullptr);
  post_many(2);
  // The base is patched while closed, so the next open has to read the changed header.
  area_close(area_);
  area_ = nullptr;
  patch_u32(base_ + ".jhr", 20, 0);
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(area_->high_msg, 2u);
  EXPECT_TRUE(load(area_, 1));
}

TEST_F(JamTest, NetmailRoundTripsEveryField) {
  ASSERT_NE(open(kJamNet), nullptr);
  MsgHeader h = simple_header("Sysop Test", "Point Seven", "Files for you");
  h.orig = {2, 5020, 9999, 3};
  h.dest = {1, 234, 5, 0};
  h.orig_domain = "fidonet";
  h.attr = kAttrPrivate | kAttrCrash | kAttrLocal;
  h.attr2 = kAttr2HubRoute | kAttr2Fax;
  h.reply_to = 4;
  h.replies[0] = 9;
  h.reply_next = 11;
  h.date_received = 1797000000;
  strlist_add(h.attach_list, "/tmp/one.zip");
  strlist_add(h.request_list, "FILES", std::string_view("secret"));
  strlist_add(h.request_list, "NODELIST");
  strlist_add(h.via_list, "2:5020/9999 @20261222.120000 Ketlo");
  strlist_add(h.seenby_list, "5020/1");  // not an echo area: not stored
  // Control lines are each led by \x01 and must come back in the same order. The literal is split
  // before CHRS because C is a hexadecimal digit and would be taken into the \x01 escape.
  std::string control =
      "\x01MSGID: 2:5020/9999.3 12345678\x01REPLY: 1:234/5 abcdef01\x01PID: Ketlo 1"
      "\x01TZUTC: 0100\x01"
      "CHRS: CP866 2";
  ASSERT_EQ(store(area_, h, "Body line\r", control), 1u);

  auto m = load(area_, 1);
  ASSERT_TRUE(m);
  const MsgHeader& r = m->header;
  EXPECT_EQ(r.from, h.from);
  EXPECT_EQ(r.to, h.to);
  EXPECT_EQ(r.subject, h.subject);
  EXPECT_EQ(r.orig, h.orig);
  EXPECT_EQ(r.dest, h.dest);
  EXPECT_EQ(r.orig_domain, "fidonet");
  EXPECT_EQ(r.dest_domain, "");
  // The caller set neither of these two bits; they follow from the non-empty attach and request
  // lists.
  EXPECT_EQ(r.attr, h.attr | kAttrFileAttached | kAttrFileRequest);
  EXPECT_EQ(r.attr2, h.attr2);
  EXPECT_EQ(r.reply_to, 4u);
  EXPECT_EQ(r.replies[0], 9u);
  EXPECT_EQ(r.reply_next, 11u);
  EXPECT_EQ(r.date_written, h.date_written);
  EXPECT_EQ(r.date_arrived, h.date_arrived);
  EXPECT_EQ(r.date_received, 1797000000u);
  EXPECT_EQ(r.msg_number, 1u);
  EXPECT_EQ(r.attach_list, h.attach_list);
  EXPECT_EQ(r.request_list, h.request_list);
  EXPECT_EQ(r.via_list, h.via_list);
  EXPECT_TRUE(r.seenby_list.empty());
  EXPECT_EQ(m->control, control);
  EXPECT_EQ(m->text, "Body line\r");

  // On the disk: the netmail type bit, the name and MSGID CRCs, the addresses as text.
  EXPECT_EQ(header_field(1, 52),
            0x00000004u | 0x00000100u | 0x00000001u | 0x00002000u | 0x00001000u | 0x02000000u);
  // The CRC covers only the value after "MSGID: ", without the kludge name.
  EXPECT_EQ(header_field(1, 16), jam_crc("2:5020/9999.3 12345678"));
  EXPECT_EQ(header_field(1, 20), jam_crc("1:234/5 abcdef01"));
  // The addressee is "Point Seven", but the index CRC is that of the lower-case form, so a lookup
  // does not depend on case.
  EXPECT_EQ(file_u32(base_ + ".jdx", 0), jam_crc("point seven"));
  std::string jhr = read_file(base_ + ".jhr");
  EXPECT_NE(jhr.find("2:5020/9999.3@fidonet"), std::string::npos);
  EXPECT_NE(jhr.find("1:234/5"), std::string::npos);
  // A file request with a password is one subfield with a NUL between the parts: 5 + 1 + 6 = 12
  // bytes.
  EXPECT_NE(jhr.find(std::string("FILES\0secret", 12)), std::string::npos);
  // The second attribute word is stored as flag names in text.
  EXPECT_NE(jhr.find("HUB FAX"), std::string::npos);
}

TEST_F(JamTest, EchomailKeepsSeenByAndPathButNoAddresses) {
  ASSERT_NE(open(kJamEcho), nullptr);
  MsgHeader h = simple_header("A", "All", "Echo");
  h.orig = {2, 5020, 9999, 0};
  strlist_add(h.seenby_list, "5020/1 9999");
  strlist_add(h.seenby_list, "5030/100");
  strlist_add(h.path_list, "5020/9999");
  strlist_add(h.via_list, "not for echomail");
  strlist_add(h.seenby_list, std::string(300, '1'));  // too long for a subfield
  ASSERT_EQ(store(area_, h, "Text\r"), 1u);
  auto m = load(area_, 1);
  ASSERT_TRUE(m);
  // Three lines were added and two come back: the oversized one is dropped whole, not cut.
  EXPECT_EQ(m->header.seenby_list.size(), 2u);
  EXPECT_EQ(m->header.seenby_list[1].text, "5030/100");
  EXPECT_EQ(m->header.path_list, h.path_list);
  EXPECT_TRUE(m->header.via_list.empty());
  EXPECT_EQ(m->header.orig, NetAddress{});
  // The low bit is the local attribute that simple_header brings along; 0x01000000 is the type bit
  // of an echomail area.
  EXPECT_EQ(header_field(1, 52), 0x00000001u | 0x01000000u);
}

TEST_F(JamTest, LocalAreaGetsTheLocalTypeBit) {
  ASSERT_NE(open(kJamLocal), nullptr);
  ASSERT_EQ(store(area_, simple_header("A", "B", "C"), "x"), 1u);
  // The area type passed to open decides the type bit, here 0x00800000, whatever the header's own
  // attributes are.
  EXPECT_EQ(header_field(1, 52), 0x00000001u | 0x00800000u);
}

// One message per attribute, so a bit mapped to the wrong place cannot hide behind another. Each
// is checked twice, as the JAM word on disk and as the attribute read back.
TEST_F(JamTest, AttributesMapBothWays) {
  struct Case {
    uint32_t attr;
    uint32_t jam;
  };
  const Case cases[] = {
      {kAttrPrivate, 0x00000004},       {kAttrCrash, 0x00000100},
      {kAttrReceived, 0x00000008},      {kAttrSent, 0x00000010},
      {kAttrFileAttached, 0x00002000},  {kAttrInTransit, 0x00000002},
      {kAttrOrphan, 0x00040000},        {kAttrKillSent, 0x00000020},
      {kAttrLocal, 0x00000001},         {kAttrHold, 0x00000080},
      {kAttrFileRequest, 0x00001000},   {kAttrReturnReceiptRequest, 0x00010000},
      {kAttrDirect, 0x00000400},        {kAttrArchiveSent, 0x00000040},
      {kAttrImmediate, 0x00000200},     {kAttrKillFileSent, 0x00008000},
      {kAttrTruncFileSent, 0x00004000}, {kAttrConfirmReceipt, 0x00020000},
      {kAttrLocked, 0x40000000},        {kAttrZoneGate, 0x00000800},
      {kAttrEncrypted, 0x00080000},     {kAttrCompressed, 0x00100000},
      {kAttrEscaped, 0x00200000},       {kAttrForcePickup, 0x00400000},
      {kAttrNoDisplay, 0x20000000},
  };
  ASSERT_NE(open(kJamEcho), nullptr);
  // Bits without a JAM counterpart are dropped.
  const uint32_t unmapped = kAttrIsReturnReceipt | kAttrAuditRequest | kAttrScanned;
  uint32_t number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attr);
    MsgHeader h = simple_header("A", "All", "Attr");
    // Assigned rather than added with |=, because simple_header already sets the local bit and
    // every message here must carry just one mapped attribute.
    h.attr = c.attr | unmapped;
    // The count is raised inside the assertion, so from here on number names the message just
    // stored.
    ASSERT_EQ(store(area_, h, "x"), ++number);
    EXPECT_EQ(header_field(number, 52), c.jam | 0x01000000u);
    auto m = load(area_, number);
    ASSERT_TRUE(m);
    // The type bit that storing added on disk must not appear among the attributes when read.
    EXPECT_EQ(m->header.attr, c.attr);
  }
}

// The header has the received attribute but no receipt date, so the layer must fill in the date at
// offset 40 and a read count of 1 at offset 12. The date is compared with >= because the clock may
// tick during the store.
TEST_F(JamTest, ReceivedMessageGetsReceiptDateAndReadCount) {
  ASSERT_NE(open(), nullptr);
  MsgHeader h = simple_header("A", "All", "Got it");
  h.attr |= kAttrReceived;
  uint32_t before = time_now();
  ASSERT_EQ(store(area_, h, "x"), 1u);
  EXPECT_GE(header_field(1, 40), before);
  EXPECT_EQ(header_field(1, 12), 1u);
}

// A raw subfield with identifier and data, as another program would have stored it.
std::vector<uint8_t> raw_subfield(uint16_t id, std::string_view data) {
  // The head is 8 bytes: identifier at 0, data length at 4. Bytes 2 and 3 are not filled below and
  // must be 0, which the initializer provides. Identifier 10 with "opaque data" gives 8 + 11 = 19
  // bytes.
  uint8_t head[8] = {};
  put_u16(head, id);
  put_u32(head + 4, static_cast<uint32_t>(data.size()));
  std::string bytes(reinterpret_cast<const char*>(head), sizeof head);
  bytes += data;
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// A subfield the layer has no header field for is kept in extra_fields as raw bytes, head
// included. A program that copies messages must pass that block on, or the data would be lost.
TEST_F(JamTest, UnknownSubfieldSurvivesReadAndRewrite) {
  ASSERT_NE(open(), nullptr);
  MsgHeader h = simple_header("A", "All", "Carries a password subfield");
  h.extra_fields = raw_subfield(10, "opaque data");
  ASSERT_EQ(store(area_, h, "x"), 1u);
  auto m = load(area_, 1);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->header.extra_fields, h.extra_fields);
  // Copying the message writes it back unchanged.
  ASSERT_EQ(store(area_, m->header, m->text, m->control), 2u);
  auto copy = load(area_, 2);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->header.extra_fields, h.extra_fields);
}

// Subfield 0 is the origin address and 1 the destination. Text that is no network address goes to
// orig_address_text and leaves orig empty, while one that parses is split into numbers and domain.
TEST_F(JamTest, TextOriginReadsIntoAddressText) {
  ASSERT_NE(open(), nullptr);
  MsgHeader h = simple_header("A", "All", "From the internet");
  // Echo areas store no address subfields, so these two come only from the raw block.
  h.extra_fields = raw_subfield(0, "user@example.com");
  std::vector<uint8_t> dest = raw_subfield(1, "2:5020/1.2@othernet");
  h.extra_fields.insert(h.extra_fields.end(), dest.begin(), dest.end());
  ASSERT_EQ(store(area_, h, "x"), 1u);
  auto m = load(area_, 1);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->header.orig_address_text, "user@example.com");
  EXPECT_EQ(m->header.orig, NetAddress{});
  EXPECT_EQ(m->header.dest, (NetAddress{2, 5020, 1, 2}));
  EXPECT_EQ(m->header.dest_domain, "othernet");
  // Both raw subfields were turned into header fields, so neither is kept as unknown.
  EXPECT_TRUE(m->header.extra_fields.empty());
}

// Storing takes the long values as they are; the limits apply on reading.
TEST_F(JamTest, LongValuesAreCutWhenRead) {
  ASSERT_NE(open(), nullptr);
  MsgHeader h = simple_header("A", "All", "x");
  std::string long_name(200, 'n');
  h.extra_fields = raw_subfield(2, long_name);
  std::vector<uint8_t> kludge = raw_subfield(2000, "X-LONG: " + std::string(250, 'k'));
  h.extra_fields.insert(h.extra_fields.end(), kludge.begin(), kludge.end());
  // Without this the header would store a sender of its own next to the raw subfield 2.
  h.from.clear();
  ASSERT_EQ(store(area_, h, "x"), 1u);
  auto m = load(area_, 1);
  ASSERT_TRUE(m);
  // A name is cut at 100 characters.
  EXPECT_EQ(m->header.from, std::string(100, 'n'));
  // A kludge is cut at 255 characters, not counting the leading \x01: 8 for "X-LONG: " and 247 of
  // the 250 that follow.
  EXPECT_EQ(m->control, "\x01X-LONG: " + std::string(247, 'k'));
}

// The view has an explicit length of 6, which takes the NUL into the stored text. The length stays
// 6 on reading; only the last byte differs.
TEST_F(JamTest, TrailingNulOfTextReadsAsLineFeed) {
  ASSERT_NE(open(), nullptr);
  ASSERT_EQ(store(area_, simple_header("A", "All", "x"), std::string_view("Text\r\0", 6)), 1u);
  auto m = load(area_, 1);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->text, "Text\r\n");
}

// A peer that writes back a header it read before another writer's change, or a writer killed
// before its base header, leaves the active count wrong: the next write counts from the index.
TEST_F(JamTest, WrongActiveCountIsMendedByTheNextWrite) {
  ASSERT_NE(open(), nullptr);
  post_many(4);
  ASSERT_EQ(msg_delete(area_, 2), 0);
  ASSERT_EQ(area_close(area_), 0);
  area_ = nullptr;
  // Four messages less one deleted leave 3, so the two wrong counts lie on either side of the
  // truth: one too low, one too high.
  for (uint32_t stale : {1u, 7u}) {
    SCOPED_TRACE(stale);
    patch_u32(base_ + ".jhr", 12, stale);
    patch_u32(base_ + ".jhr", 8, file_u32(base_ + ".jhr", 8) + 1);  // another writer's change
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(area_->num_msg, stale);  // opening reads no header but the base header
    // Taking the lock is what counts the messages again; unlocking then writes the mended count to
    // offset 12.
    ASSERT_EQ(area_lock(area_), 0);
    EXPECT_EQ(area_->num_msg, 3u);
    ASSERT_EQ(area_unlock(area_), 0);
    EXPECT_EQ(file_u32(base_ + ".jhr", 12), 3u);
  }
}

// Deleting does not renumber: 5 stays a hole that lookups step over in the direction asked for,
// and an exact lookup reports no message.
TEST_F(JamTest, DeletionLeavesGapsAndCounts) {
  ASSERT_NE(open(), nullptr);
  post_many(9);
  ASSERT_EQ(msg_delete(area_, 5), 0);
  EXPECT_EQ(area_->num_msg, 8u);
  EXPECT_EQ(uid_to_number(area_, 5, kUidAtLeast), 6u);
  EXPECT_EQ(uid_to_number(area_, 5, kUidAtMost), 4u);
  EXPECT_EQ(uid_to_number(area_, 5, kUidExact), 0u);
  EXPECT_EQ(msgbase_error(), kErrNoMessage);
  EXPECT_EQ(msg_open(area_, kMsgRead, 5), nullptr);
  EXPECT_EQ(msgbase_error(), kErrDeleted);
  // A second delete must fail, or the active count would be lowered twice for one message.
  EXPECT_EQ(msg_delete(area_, 5), -1);
  EXPECT_EQ(msgbase_error(), kErrDeleted);
  EXPECT_EQ(area_->num_msg, 8u);
  // The header and text stay; the index record loses its addressee.
  EXPECT_EQ(file_u32(base_ + ".jdx", 4 * 8), 0xFFFFFFFFu);
  // The top bit of the attribute word marks the header as deleted.
  EXPECT_EQ(header_field(5, 52) & 0x80000000u, 0x80000000u);
  EXPECT_EQ(file_u32(base_ + ".jhr", 12), 8u);

  // Deleted messages at the end of the index do not count towards high_msg, so with 9 and 8 gone
  // it falls to 7. The active count is 9 - 3 = 6.
  ASSERT_EQ(msg_delete(area_, 9), 0);
  ASSERT_EQ(msg_delete(area_, 8), 0);
  EXPECT_EQ(area_->high_msg, 7u);
  // Another session sees the same.
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(area_->num_msg, 6u);
  EXPECT_EQ(area_->high_msg, 7u);
  EXPECT_EQ(uid_to_number(area_, 100, kUidAtMost), 7u);
  // Nothing lies at or above 100, and below nothing lies at or under 0; both give 0, which is no
  // valid message number.
  EXPECT_EQ(uid_to_number(area_, 100, kUidAtLeast), 0u);
  EXPECT_EQ(uid_to_number(area_, 0, kUidAtLeast), 1u);
  EXPECT_EQ(uid_to_number(area_, 0, kUidAtMost), 0u);
}

// The numbers kMsgPrevious, kMsgNext and kMsgCurrent are relative to cur_msg, which a successful
// open moves and a failed one leaves alone.
TEST_F(JamTest, OpenModesAndRelativeNumbers) {
  ASSERT_NE(open(), nullptr);
  post_many(3);
  // Plain write mode is refused without an error code: callers must test the handle, not
  // msgbase_error.
  EXPECT_EQ(msg_open(area_, kMsgWrite, 1), nullptr);
  EXPECT_EQ(msgbase_error(), kErrNone);
  EXPECT_EQ(msg_open(area_, kMsgCreate, 0), nullptr);  // not locked
  // Rewriting needs the area lock just as creating does.
  EXPECT_EQ(msg_open(area_, kMsgReadRewrite, 1), nullptr);
  EXPECT_EQ(msg_open(area_, kMsgRead, 4), nullptr);
  EXPECT_EQ(msgbase_error(), kErrNoMessage);
  // Number 0 asks for a new message only when creating; for reading it is no message.
  EXPECT_EQ(msg_open(area_, kMsgRead, 0), nullptr);
  EXPECT_EQ(msgbase_error(), kErrNoMessage);

  MsgHandle* m = msg_open(area_, kMsgHeaderOnly, 1);
  ASSERT_NE(m, nullptr);
  MsgHeader h;
  char text[8] = "unset";
  // A handle opened for the header alone delivers no text: the result is 0 and the buffer stays
  // untouched.
  EXPECT_EQ(msg_read(m, &h, 0, sizeof text, text, 0, nullptr), 0);
  EXPECT_EQ(h.subject, "Message 1");
  EXPECT_STREQ(text, "unset");
  msg_close(m);
  EXPECT_EQ(msg_open(area_, kMsgRead, kMsgPrevious), nullptr);
  EXPECT_EQ(msgbase_error(), kErrNoMessage);
  EXPECT_EQ(area_->cur_msg, 1u);
  for (uint32_t expected : {2u, 3u}) {
    m = msg_open(area_, kMsgRead, kMsgNext);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(area_->cur_msg, expected);
    msg_close(m);
  }
  EXPECT_EQ(msg_open(area_, kMsgRead, kMsgNext), nullptr);
  EXPECT_EQ(area_->cur_msg, 3u);
  m = msg_open(area_, kMsgRead, kMsgCurrent);
  ASSERT_NE(m, nullptr);
  // "Text 3" and the carriage return make 7 bytes.
  EXPECT_EQ(msg_text_length(m), 7u);
  // A message without control lines has a control length of 1, not 0.
  EXPECT_EQ(msg_control_length(m), 1u);
  msg_close(m);
}

TEST_F(JamTest, ReadingPartsOfTextAndControl) {
  ASSERT_NE(open(), nullptr);
  ASSERT_EQ(store(area_, simple_header("A", "All", "x"), "0123456789", "\x01MSGID: 1:2/3 4"), 1u);
  MsgHandle* m = msg_open(area_, kMsgRead, 1);
  ASSERT_NE(m, nullptr);
  char text[16] = {};
  char control[6] = {};
  // Offset 4 and length 3 of "0123456789" give "456"; the zeroed buffer supplies the terminator.
  // Of the 6 bytes for control, one goes to the NUL, which leaves room for \x01 and "MSGI".
  EXPECT_EQ(msg_read(m, nullptr, 4, 3, text, sizeof control, control), 3);
  EXPECT_EQ(std::string(text), "456");
  EXPECT_EQ(std::string(control), "\x01MSGI");
  // Reading at an offset does not move the handle's position, so each read names its own.
  EXPECT_EQ(msg_get_pos(m), 0);
  // A read past the end is clipped: from 8 only 2 of the 10 bytes exist. At the end itself the
  // result is 0, not an error.
  EXPECT_EQ(msg_read(m, nullptr, 8, 10, text, 0, nullptr), 2);
  EXPECT_EQ(msg_read(m, nullptr, 10, 10, text, 0, nullptr), 0);
  msg_close(m);
}

// This is how replies are linked: open under the lock, read the header, change a link, write the
// header back. All that was not changed must survive.
TEST_F(JamTest, RewriteInPlaceLinksRepliesAndKeepsTheRest) {
  ASSERT_NE(open(), nullptr);
  MsgHeader h = simple_header("A", "All", "Original");
  strlist_add(h.seenby_list, "5020/1");
  ASSERT_EQ(store(area_, h, "Original text\r", "\x01MSGID: 2:5020/1 1"), 1u);
  ASSERT_EQ(store(area_, simple_header("B", "A", "Re: Original"), "Reply\r"), 2u);
  // The read count is patched on disk after storing, so it survives only if the rewrite carries
  // over what the file holds.
  patch_u32(base_ + ".jhr", header_offset(1) + 12, 3);  // read three times by another reader
  // The header stays at its offset and the addressee is unchanged, so the index must be byte for
  // byte the same afterwards.
  std::string jdx_before = read_file(base_ + ".jdx");

  ASSERT_EQ(area_lock(area_), 0);
  MsgHandle* m = msg_open(area_, kMsgReadRewrite, 1);
  ASSERT_NE(m, nullptr);
  MsgHeader link;
  msg_read(m, &link, 0, 0, nullptr, 0, nullptr);
  link.replies[0] = 2;
  // Null text and control with zero lengths mean "leave as it is", not "make empty": the text, the
  // MSGID line and its CRC are checked below.
  ASSERT_EQ(msg_write(m, 0, &link, nullptr, 0, 0, 0, nullptr), 0);
  msg_close(m);
  ASSERT_EQ(area_unlock(area_), 0);

  auto original = load(area_, 1);
  ASSERT_TRUE(original);
  EXPECT_EQ(original->header.replies[0], 2u);
  EXPECT_EQ(original->header.subject, "Original");
  EXPECT_EQ(original->header.seenby_list, h.seenby_list);
  EXPECT_EQ(original->header.times_read, 3u);
  EXPECT_EQ(original->control, "\x01MSGID: 2:5020/1 1");
  EXPECT_EQ(original->text, "Original text\r");
  EXPECT_EQ(header_field(1, 16), jam_crc("2:5020/1 1"));
  EXPECT_EQ(read_file(base_ + ".jdx"), jdx_before);
}

// Creating with an existing number replaces that message. A new header is written elsewhere and
// index record 2 is pointed at it, so neither the count nor the highest number changes.
TEST_F(JamTest, ReplacingAMessageKeepsItsNumber) {
  ASSERT_NE(open(), nullptr);
  post_many(3);
  // Kept now, because after the write the index no longer leads to the old header.
  int64_t old_offset = header_offset(2);
  ASSERT_EQ(area_lock(area_), 0);
  MsgHandle* m = msg_open(area_, kMsgCreate, 2);
  ASSERT_NE(m, nullptr);
  MsgHeader h = simple_header("Writer", "Somebody", "Changed");
  ASSERT_EQ(msg_write(m, 0, &h, "New text\r", 9, 9, 0, nullptr), 0);
  msg_close(m);
  ASSERT_EQ(area_unlock(area_), 0);
  EXPECT_EQ(area_->num_msg, 3u);
  EXPECT_EQ(area_->high_msg, 3u);
  EXPECT_NE(header_offset(2), old_offset);
  EXPECT_EQ(file_u32(base_ + ".jdx", 8), jam_crc("somebody"));
  // The old header stays in the file, marked deleted and with its text length set to 0, so it no
  // longer lays claim to any text.
  EXPECT_EQ(file_u32(base_ + ".jhr", old_offset + 52) & 0x80000000u, 0x80000000u);
  EXPECT_EQ(file_u32(base_ + ".jhr", old_offset + 64), 0u);
  auto changed = load(area_, 2);
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->header.subject, "Changed");
  EXPECT_EQ(changed->text, "New text\r");
  EXPECT_EQ(file_u32(base_ + ".jhr", 12), 3u);
}

TEST_F(JamTest, TextInPiecesWithinTheReservedSize) {
  ASSERT_NE(open(), nullptr);
  ASSERT_EQ(area_lock(area_), 0);
  MsgHandle* m = msg_open(area_, kMsgCreate, 0);
  ASSERT_NE(m, nullptr);
  MsgHeader h = simple_header("A", "All", "Pieces");
  // The fourth argument is the length of this piece, the fifth the total to reserve: 4 of 12 bytes
  // now. Later pieces pass 1 as the first argument and no header.
  ASSERT_EQ(msg_write(m, 0, &h, "one ", 4, 12, 0, nullptr), 0);
  ASSERT_EQ(msg_write(m, 1, nullptr, "two ", 4, 0, 0, nullptr), 0);
  // After 8 of 12 bytes only 4 are left, so a piece of 14 is refused whole rather than cut.
  EXPECT_EQ(msg_write(m, 1, nullptr, "three and more", 14, 0, 0, nullptr), -1);
  EXPECT_EQ(msgbase_error(), kErrBadArgument);
  msg_close(m);
  // More text than reserved in the first write: nothing at all is stored.
  m = msg_open(area_, kMsgCreate, 0);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(msg_write(m, 0, &h, "too long", 8, 4, 0, nullptr), -1);
  EXPECT_EQ(msgbase_error(), kErrBadArgument);
  msg_close(m);
  ASSERT_EQ(area_unlock(area_), 0);
  EXPECT_EQ(area_->num_msg, 1u);
  // One 8-byte record: the refused second message left nothing in the index.
  EXPECT_EQ(file_size(base_ + ".jdx"), 8);
  // The header claims only the text that came.
  auto whole = load(area_, 1);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->text, "one two ");
}

// The index is untouched and still leads to each header, so the errors come from the checks on the
// header itself, each with its own code.
TEST_F(JamTest, DamagedHeadersAreReported) {
  ASSERT_NE(open(), nullptr);
  post_many(3);
  int64_t first = header_offset(1);
  patch_u32(base_ + ".jhr", first, 0x004D414B);          // "KAM\0"
  patch_u32(base_ + ".jhr", header_offset(2) + 4, 2);    // revision 2
  patch_u32(base_ + ".jhr", header_offset(3) + 48, 77);  // another number
  struct Case {
    int32_t number;
    uint16_t code;
  };
  for (Case c : {Case{1, kErrBadSignature}, Case{2, kErrRevision}, Case{3, kErrNumberMismatch}}) {
    EXPECT_EQ(msg_open(area_, kMsgRead, c.number), nullptr);
    EXPECT_EQ(msgbase_error(), c.code) << c.number;
  }
}

// The first file has the full 1024 bytes but no signature; the second starts correctly but is too
// short to be read as a base header. The two are told apart by error code.
TEST_F(JamTest, BaseWithoutSignatureIsRefused) {
  dir_.write("area.jhr", std::string(1024, 'x'));
  EXPECT_EQ(open(), nullptr);
  EXPECT_EQ(msgbase_error(), kErrBadSignature);
  dir_.write("area.jhr", "JAM");
  EXPECT_EQ(open(), nullptr);
  EXPECT_EQ(msgbase_error(), kErrRead);
}

TEST_F(JamTest, LastreadRecordsPerUser) {
  ASSERT_NE(open(), nullptr);
  uint32_t sysop = jam_crc("Sysop");
  uint32_t guest = jam_crc("Guest");
  EXPECT_EQ(jam_lastread_get(area_, sysop, 1), 0);
  EXPECT_EQ(file_size(base_ + ".jlr"), 16);
  EXPECT_EQ(file_u32(base_ + ".jlr", 0), sysop);
  EXPECT_EQ(file_u32(base_ + ".jlr", 4), sysop);
  // The first number is the last message read, the second the highest read. A last argument of 1
  // to jam_lastread_get returns the first, 0 the second.
  ASSERT_EQ(jam_lastread_set(area_, 40, 55, sysop), 0);
  EXPECT_EQ(jam_lastread_get(area_, guest, 1), 0);
  ASSERT_EQ(jam_lastread_set(area_, 3, 3, guest), 0);
  EXPECT_EQ(jam_lastread_get(area_, sysop, 1), 40);
  EXPECT_EQ(jam_lastread_get(area_, sysop, 0), 55);
  EXPECT_EQ(file_size(base_ + ".jlr"), 32);
  // Guest's record is the second one, at byte 16, with the last-read number at offset 8 in it.
  EXPECT_EQ(file_u32(base_ + ".jlr", 16 + 8), 3u);
  // A record cut short by another program is an error, not a new record.
  dir_.write("area.jlr", std::string(20, '\0'));
  EXPECT_EQ(jam_lastread_get(area_, sysop, 1), -1);
  EXPECT_EQ(file_size(base_ + ".jlr"), 20);
}

// The base-closed reading of the new-mail scan takes its fields where the unit writes them.
TEST_F(JamTest, ClosedBaseScanReadsWhatTheUnitWrote) {
  ASSERT_NE(open(), nullptr);
  post_many(3);
  // Guest is stored first, so finding Sysop's record takes a search by CRC and not just a look at
  // the first one.
  ASSERT_EQ(jam_lastread_set(area_, 0, 0, jam_crc("Guest")), 0);
  ASSERT_EQ(jam_lastread_set(area_, 2, 3, jam_crc("Sysop")), 0);
  // The scan works from the base path without an area handle, so the handle is closed first.
  area_close(area_);
  area_ = nullptr;
  JamScanCounts counts;
  ASSERT_TRUE(jam_scan_counts(base_, counts));
  EXPECT_EQ(counts.active, 3u);
  EXPECT_EQ(counts.base, 1u);
  EXPECT_EQ(counts.index_records, 3);
  EXPECT_EQ(jam_scan_lastread(base_, jam_crc("Sysop"), 1), 2u);
  EXPECT_EQ(jam_scan_lastread(base_, jam_crc("Sysop"), 0), 3u);
  // An unknown user counts as having read nothing, while a missing base makes the count fail.
  EXPECT_EQ(jam_scan_lastread(base_, jam_crc("Nobody"), 0), 0u);
  EXPECT_FALSE(jam_scan_counts(dir_.file("missing"), counts));
}

TEST_F(JamTest, ModificationCounterFollowsEveryWriteSession) {
  ASSERT_NE(open(), nullptr);
  post_many(2);
  EXPECT_EQ(jam_mod_counter(area_), 2u);
  EXPECT_EQ(file_u32(base_ + ".jhr", 8), 2u);
  // Another program's session adds messages; the next lock takes the counts anew.
  MsgArea* other = area_open(base_, kAreaOpenExisting, kJamEcho);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(store(other, simple_header("Other", "All", "Elsewhere"), "x"), 3u);
  ASSERT_EQ(store(other, simple_header("Other", "All", "Elsewhere"), "x"), 4u);
  area_close(other);
  // The open handle keeps its old counts until it takes the lock.
  EXPECT_EQ(area_->num_msg, 2u);
  ASSERT_EQ(area_lock(area_), 0);
  EXPECT_EQ(area_->num_msg, 4u);
  EXPECT_EQ(area_->high_msg, 4u);
  EXPECT_EQ(jam_mod_counter(area_), 4u);
  ASSERT_EQ(area_unlock(area_), 0);
  // Two sessions of this handle, two of the other and the one just ended, which wrote no message,
  // make 5.
  EXPECT_EQ(file_u32(base_ + ".jhr", 8), 5u);
}

TEST_F(JamTest, IndexCacheSeesOtherProgramsWithinFiveSeconds) {
  ASSERT_NE(open(), nullptr);
  post_many(3);
  // Time moves only by advance() from here on, so the five-second lifetime is tested to the
  // millisecond without waiting.
  ManualClock clock;
  ASSERT_TRUE(load(area_, 2));
  uint64_t loads = jam_index_stats(area_).loads;
  // Another program deletes message 2 and points its index record elsewhere (as a packer
  // would): the header it pointed to is still valid, so only the index tells.
  patch_u32(base_ + ".jdx", 8, 0xFFFFFFFF);
  patch_u32(base_ + ".jdx", 12, 0xFFFFFFFF);
  clock.advance(4999);
  // At 4999 ms the cached record is still used and the load count stands still; one more
  // millisecond makes the next access read the index again, exactly once.
  ASSERT_TRUE(load(area_, 2));  // the cached record, within its lifetime
  EXPECT_EQ(jam_index_stats(area_).loads, loads);
  clock.advance(1);
  EXPECT_FALSE(load(area_, 2));
  // With both CRC and offset at 0xFFFFFFFF the record counts as no message at all, unlike one
  // deleted through msg_delete, which reports kErrDeleted.
  EXPECT_EQ(msgbase_error(), kErrNoMessage);
  EXPECT_EQ(jam_index_stats(area_).loads, loads + 1);
}

// Message 2 is loaded to fill the cache, then another handle appends. The lookup must find number
// 3 without any time passing and without this handle taking the lock.
TEST_F(JamTest, IndexCacheSeesAppendsAtOnce) {
  ASSERT_NE(open(), nullptr);
  post_many(2);
  ASSERT_TRUE(load(area_, 2));
  MsgArea* other = area_open(base_, kAreaOpenExisting, kJamEcho);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(store(other, simple_header("Other", "All", "New"), "x"), 3u);
  area_close(other);
  EXPECT_EQ(uid_to_number(area_, 3, kUidExact), 3u);
}

// The JAM functions accept a null area and answer -1 instead of touching it.
TEST_F(JamTest, OnlyJamAreasHaveJamParts) {
  EXPECT_EQ(jam_lastread_get(nullptr, 1, 1), -1);
  EXPECT_EQ(msgbase_error(), kErrBadHandle);
  EXPECT_EQ(jam_index_fd(nullptr), -1);
  ASSERT_NE(open(), nullptr);
  EXPECT_GE(jam_index_fd(area_), 0);
}

}  // namespace
}  // namespace ketlo::testing
