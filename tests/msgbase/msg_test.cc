// *.MSG areas: the fixtures written by another tosser, the on-disk layout Ketlo writes, numbering,
// the high-water mark, renumbering and damaged files.
#include "msgbase/msg.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "layer_util.h"
#include "msgbase/control.h"
#include "msgbase/dates.h"
#include "msgbase/dates_util.h"
#include "msgbase/fixture_echo.h"
#include "msgbase/msgbase.h"
#include "temp_dir.h"

namespace ketlo {
namespace {

using testing::calendar_seconds;
using testing::read_file;
using testing::TempDir;

// The kind bit beside kAreaMsg changes what the tests see: both kinds number their first message
// 2, echo areas carry SEEN-BY and PATH lists, and netmail carries INTL, FMPT and FLAGS lines in
// the file.
constexpr uint16_t kEcho = kAreaMsg | kAreaEchomail;
constexpr uint16_t kNet = kAreaMsg | kAreaNetmail;

// Sets the layer-wide options and must run before area_open in each test. A second call replaces
// the first, which the FLAGS test relies on. The zone is the fallback for messages that name none,
// so several tests pick one that differs from the expected addresses.
void open_layer(uint16_t zone, int flags_kludge = 0, int freq_joined = 0) {
  MsgBaseInit init;
  init.default_zone = zone;
  init.freq_joined = static_cast<uint16_t>(freq_joined);
  TempDir lock_dir;
  msgbase_open(init, lock_dir.path(), flags_kludge, "");
}

// A copy of a fixture directory that the test may change.
std::string copy_fixture(const TempDir& dir, const std::string& name) {
  // Working on a copy lets a test set marks and close the area without changing the shared fixture
  // the other tests read.
  std::string target = dir.file(name);
  std::filesystem::create_directory(target);
  testing::copy_fixture_folder("msg/" + name, target);
  return target;
}

// The text is cut at the count msg_read returned, so NUL bytes inside it would survive. The
// control information is taken as a C string and ends at its first NUL.
struct Message {
  MsgHeader header;
  std::string control;
  std::string text;
};

// Reads one message whole, as the reader does: header, control information, text.
Message read_message(MsgArea* area, int32_t number) {
  Message m;
  MsgHandle* h = msg_open(area, kMsgRead, number);
  EXPECT_NE(h, nullptr) << "message " << number << ": " << msgbase_error_text(msgbase_error());
  // The failure is already recorded and EXPECT does not stop the test, so an empty Message goes
  // back and the caller's comparisons fail instead of a null handle being used.
  if (!h) return m;
  uint32_t control_length = msg_control_length(h);
  uint32_t text_length = msg_text_length(h);
  // The extra element keeps data() usable when a length is 0. It is zero-filled and msg_read is
  // told only the real lengths, so it also ends the control string.
  std::vector<char> control(control_length + 1), text(text_length + 1);
  int32_t got = msg_read(h, &m.header, 0, text_length, text.data(), control_length, control.data());
  EXPECT_EQ(got, static_cast<int32_t>(text_length));
  m.control = control_length ? control.data() : "";
  // Only a positive count becomes a length. A negative result cast to size_t would ask for an
  // enormous copy.
  if (got > 0) m.text.assign(text.data(), static_cast<size_t>(got));
  EXPECT_EQ(msg_close(h), 0);
  return m;
}

// Writes one message through the layer as the program stores one.
uint32_t write_message(MsgArea* area, const MsgHeader& header, const std::string& text,
                       const std::string& control = "", int32_t number = 0) {
  // The lock is held from before the create until after the close. Number 0 lets the layer choose
  // the next number; any other value stores under exactly that number, replacing a message that
  // has it. Locking also brings the number list up to date with the directory.
  EXPECT_EQ(area_lock(area), 0);
  MsgHandle* h = msg_open(area, kMsgCreate, number);
  EXPECT_NE(h, nullptr) << msgbase_error_text(msgbase_error());
  if (!h) return 0;
  uint32_t length = static_cast<uint32_t>(text.size());
  // The control length counts the terminating NUL, so an empty control string is passed with
  // length 1, not 0.
  EXPECT_EQ(msg_write(h, 0, &header, text.data(), length, length,
                      static_cast<uint32_t>(control.size() + 1), control.c_str()),
            0);
  // With number 0 the caller cannot know what the layer chose; after the create, cur_msg holds it.
  // It is read before the close so that it belongs to this handle.
  uint32_t written = area->cur_msg;
  EXPECT_EQ(msg_close(h), 0);
  EXPECT_EQ(area_unlock(area), 0);
  return written;
}

TEST(MsgFixtures, EchoAreaWrittenByAnotherTosserReadsBackFieldByField) {
  open_layer(2);
  const uint32_t arrived = calendar_seconds(2026, 12, 22, 12, 0, 20);
  // Only number, sender and origin are listed here; names, dates, kludges and lists are taken from
  // the shared fixture_echo record of that sender. Number 2 is left out because the fixture has no
  // such file.
  const struct {
    uint32_t number;
    testing::FixtureEchoSender sender;
    NetAddress orig;
  } expected[] = {{1, testing::kAlice, {2, 5020, 1, 0}}, {3, testing::kBoris, {2, 5030, 100, 0}},
                  {4, testing::kCarol, {2, 5020, 1, 0}}, {5, testing::kDmitri, {2, 5020, 1, 0}},
                  {6, testing::kEve, {2, 5020, 1, 0}},   {7, testing::kFrank, {2, 5030, 200, 0}}};
  MsgArea* area = area_open(std::string(KETLO_TEST_DATA) + "/msg/echo", kAreaOpenExisting, kEcho);
  ASSERT_NE(area, nullptr);
  // The count and the highest number are separate values: six files with a gap at 2 end at number
  // 7.
  EXPECT_EQ(area->num_msg, 6u);
  EXPECT_EQ(area->high_msg, 7u);
  EXPECT_EQ(*msg_numbers(area), (std::vector<uint32_t>{1, 3, 4, 5, 6, 7}));
  // 1.msg is a real message here, not a high-water mark.
  EXPECT_EQ(high_water_get(area), 0u);
  for (const auto& [number, sender, orig] : expected) {
    SCOPED_TRACE(number);
    const testing::PacketMessage& e = testing::fixture_echo(sender);
    Message m = read_message(area, static_cast<int32_t>(number));
    const MsgHeader& h = m.header;
    EXPECT_EQ(h.from, e.from);
    EXPECT_EQ(h.to, e.to);
    EXPECT_EQ(h.subject, e.subject);
    EXPECT_EQ(h.orig, orig);
    EXPECT_EQ(h.dest, (NetAddress{2, 5020, 9999, 0}));
    EXPECT_EQ(h.attr, 0u);
    EXPECT_EQ(iso_date_text(h.date_written), e.written);
    EXPECT_EQ(h.date_arrived, arrived);
    EXPECT_EQ(h.msg_number, number);
    EXPECT_EQ(m.control, e.control);
    EXPECT_EQ(m.text.substr(0, m.text.find('\r')), e.first_line);
    // The last line is what follows the final CR. Without any CR rfind gives npos, and npos + 1
    // wraps to 0, so a one-line text is compared whole.
    EXPECT_EQ(m.text.substr(m.text.rfind('\r') + 1), e.last_line);
    EXPECT_EQ(testing::list_texts(h.seenby_list), e.seenby);
    EXPECT_EQ(testing::list_texts(h.path_list), e.path);
  }
  Message first = read_message(area, 1);
  // Both ends of a reply link are stored: message 1 names 4 as its reply, and 4 points back to 1.
  EXPECT_EQ(first.header.replies[0], 4u);
  EXPECT_EQ(read_message(area, 4).header.reply_to, 1u);
  EXPECT_EQ(area_close(area), 0);
}

// Message 1 goes from zone 1 to zone 2 and message 2 stays inside zone 2, so the default zone 1
// alone cannot produce either result. INTL names the destination first: "2:345/6 1:234/5" gives
// dest 2:345/6 and orig 1:234/5.
TEST(MsgFixtures, NetmailZonesAndPointsComeFromIntlFmptTopt) {
  open_layer(1);  // zones must come from the kludges, not from the default
  MsgArea* area = area_open(std::string(KETLO_TEST_DATA) + "/msg/netmail", kAreaOpenExisting, kNet);
  ASSERT_NE(area, nullptr);
  Message one = read_message(area, 1);
  EXPECT_EQ(one.header.from, "Point Six");
  EXPECT_EQ(one.header.to, "Point Seven");
  EXPECT_EQ(one.header.subject, "Inter-zone point to point");
  EXPECT_EQ(one.header.orig, (NetAddress{1, 234, 5, 6}));
  EXPECT_EQ(one.header.dest, (NetAddress{2, 345, 6, 7}));
  EXPECT_EQ(one.header.attr, kAttrPrivate | kAttrInTransit);
  // The packed date (two-second steps) wins over the text "06 Dec 26  07:07:07".
  EXPECT_EQ(one.header.date_written, calendar_seconds(2026, 12, 6, 7, 7, 6));
  // The text form is kept as it stands in the file, odd second included, even though date_written
  // ends in second 6.
  EXPECT_EQ(one.header.ftsc_date, "06 Dec 26  07:07:07");
  // The points 6 and 7 arrive in the addresses; no FMPT or TOPT line is left in the control
  // information, while INTL and MSGID stay.
  EXPECT_EQ(one.control, "\x01INTL 2:345/6 1:234/5\x01MSGID: 1:234/5.6 4e6d0001");
  EXPECT_EQ(one.text.substr(0, 18), "Hello Point Seven,");
  // The 17 characters include the CR: a line end that closes the text is part of it and is
  // delivered.
  EXPECT_EQ(one.text.substr(one.text.size() - 17), "--- mkshared 1.0\r");
  EXPECT_TRUE(one.header.seenby_list.empty());

  Message two = read_message(area, 2);
  EXPECT_EQ(two.header.orig, (NetAddress{2, 5020, 1, 0}));
  EXPECT_EQ(two.header.dest, (NetAddress{2, 5020, 9999, 0}));
  EXPECT_EQ(two.header.attr, kAttrPrivate);
  EXPECT_EQ(two.header.date_written, calendar_seconds(2026, 12, 6, 8, 8, 8));
  EXPECT_EQ(two.control, "\x01INTL 2:5020/9999 2:5020/1\x01MSGID: 2:5020/1 6d3e0100");
  EXPECT_EQ(two.text.substr(0, 9), "Hi Sysop,");
  EXPECT_EQ(area_close(area), 0);
}

// Checks the raw bytes first and the layer's own reading second, so that a mistake made the same
// way in writing and reading would still show up at the fixed offsets.
TEST(MsgWrite, StoresTheLayoutOtherProgramsRead) {
  open_layer(2);
  TempDir dir;
  MsgArea* area = area_open(dir.file("echo"), kAreaOpenOrCreate, kEcho);
  ASSERT_NE(area, nullptr);
  MsgHeader h;
  h.from = "Sender With A Name Longer Than 35 Characters";
  h.to = "All";
  h.subject = "Hi";
  h.orig = {2, 5020, 9999, 0};
  h.dest = {2, 5020, 1, 0};
  h.attr = kAttrLocal | kAttrDirect;
  // Packed DOS times count in steps of two seconds. The even seconds 8 and 10 survive the round
  // trip; an odd one would come back one lower and fail the comparison below.
  h.date_written = calendar_seconds(2026, 3, 4, 5, 6, 8);
  h.date_arrived = calendar_seconds(2026, 3, 4, 5, 6, 10);
  h.reply_to = 7;
  h.replies[0] = 9;
  strlist_add(h.seenby_list, "5020/1 9999");
  strlist_add(h.path_list, "5020/9999");
  // An echo area without messages numbers its first message 2: 1.msg is the tosser's mark.
  ASSERT_EQ(write_message(area, h, "Line one\rLine two", "\x01MSGID: 2:5020/9999 1"), 2u);
  EXPECT_EQ(area_close(area), 0);

  const std::string bytes = read_file(dir.file("echo/2.msg"));
  // The fixed header takes 190 bytes and the body follows. The assertion must stop the test on a
  // shorter file, since the checks below read at offsets up to 189.
  ASSERT_GE(bytes.size(), 190u);
  const uint8_t* b = reinterpret_cast<const uint8_t*>(bytes.data());
  // The name field has 36 bytes, one of them for the terminating NUL, so the longer name is cut
  // after 35 characters, in the middle of "Characters".
  EXPECT_EQ(get_text(b, 36), "Sender With A Name Longer Than 35 C");
  EXPECT_EQ(get_text(b + 72, 72), "Hi");
  EXPECT_EQ(get_text(b + 144, 20), "04 Mar 26  05:06:08");
  EXPECT_EQ(get_u16(b + 166), 1);     // dest node
  EXPECT_EQ(get_u16(b + 168), 9999);  // orig node
  EXPECT_EQ(get_u16(b + 170), 0);     // cost
  EXPECT_EQ(get_u16(b + 172), 5020);
  EXPECT_EQ(get_u16(b + 174), 5020);
  EXPECT_EQ(get_u16(b + 176), seconds_to_dosdate(h.date_written).date);
  EXPECT_EQ(get_u16(b + 178), seconds_to_dosdate(h.date_written).time);
  EXPECT_EQ(get_u16(b + 182), seconds_to_dosdate(h.date_arrived).time);
  EXPECT_EQ(get_u16(b + 184), 7);
  EXPECT_EQ(get_u16(b + 186), kAttrLocal);  // echo areas carry no direct bit or FLAGS
  EXPECT_EQ(get_u16(b + 188), 9);
  // Body order: control lines, text, SEEN-BY, PATH, then a single NUL. The text passed in has no
  // CR at its end, so one is put between "Line two" and SEEN-BY.
  EXPECT_EQ(bytes.substr(190), std::string("\x01MSGID: 2:5020/9999 1\rLine one\rLine two"
                                           "\rSEEN-BY: 5020/1 9999\r\x01PATH: 5020/9999") +
                                   '\0');

  area = area_open(dir.file("echo"), kAreaOpenExisting, kEcho);
  ASSERT_NE(area, nullptr);
  Message m = read_message(area, 2);
  // The CR that was added in front of SEEN-BY is taken off again, so the text comes back with the
  // 17 characters that were written.
  EXPECT_EQ(m.text, "Line one\rLine two");
  EXPECT_EQ(m.control, "\x01MSGID: 2:5020/9999 1");
  EXPECT_EQ(m.header.seenby_list, h.seenby_list);
  EXPECT_EQ(m.header.path_list, h.path_list);
  EXPECT_EQ(m.header.date_written, h.date_written);
  EXPECT_EQ(m.header.reply_to, 7u);
  EXPECT_EQ(area_close(area), 0);
}

// Zones and points have no place in the header offsets checked above, so netmail carries them in
// kludges. Origin point 3 gives "FMPT 3"; destination point 0 gives no TOPT line.
TEST(MsgWrite, NetmailGetsOneIntlAndPointKludges) {
  open_layer(1);
  TempDir dir;
  MsgArea* area = area_open(dir.path(), kAreaOpenExisting, kNet);
  ASSERT_NE(area, nullptr);
  MsgHeader h;
  h.from = "A";
  h.to = "B";
  h.orig = {2, 5020, 9999, 3};
  h.dest = {1, 234, 5, 0};
  strlist_add(h.via_list, "2:5020/9999 @20260101.000000 Ketlo");
  EXPECT_EQ(write_message(area, h, "x"), 2u);
  // The caller supplies the INTL line itself this time, and the layer must not add its own beside
  // it.
  EXPECT_EQ(write_message(area, h, "x", "\x01INTL 1:234/5 2:5020/9999"), 3u);
  const std::string first = read_file(dir.file("2.msg")).substr(190);
  // The literal is split after \x01 because F is a hex digit: written in one piece, the escape
  // would swallow it. In the stored body the kludges precede the text, and Via follows it on a
  // line of its own.
  EXPECT_EQ(first, std::string("\x01INTL 1:234/5 2:5020/9999\r\x01"
                               "FMPT 3\rx"
                               "\r\x01Via 2:5020/9999 @20260101.000000 Ketlo") +
                       '\0');
  const std::string second = read_file(dir.file("3.msg")).substr(190);
  // The first and the last place where INTL occurs are the same, so there is no second one.
  EXPECT_EQ(second.find("INTL"), second.rfind("INTL"));

  Message m = read_message(area, 2);
  EXPECT_EQ(m.header.orig, h.orig);
  EXPECT_EQ(m.header.dest, h.dest);
  // INTL is delivered as control information, but FMPT is used up: its value is now the point in
  // orig.
  EXPECT_EQ(m.control, "\x01INTL 1:234/5 2:5020/9999");
  EXPECT_EQ(m.text, "x");
  EXPECT_EQ(m.header.via_list, h.via_list);
  EXPECT_EQ(area_close(area), 0);
}

// The same attributes are stored under both settings. Without FLAGS, direct becomes the pair crash
// plus hold and the immediate bit is lost on the way back. With FLAGS, the attribute word keeps
// only private, and "FLAGS DIR IMM" in the body restores both bits.
TEST(MsgWrite, DirectWithoutFlagsKludgeIsCrashPlusHold) {
  TempDir dir;
  MsgHeader h;
  h.attr = kAttrDirect | kAttrImmediate | kAttrPrivate;
  h.orig = h.dest = {2, 1, 1, 0};

  open_layer(2, /*flags_kludge=*/0);
  MsgArea* area = area_open(dir.path(), kAreaOpenExisting, kNet);
  ASSERT_NE(area, nullptr);
  write_message(area, h, "x");
  const std::string stored = read_file(dir.file("2.msg"));
  EXPECT_EQ(get_u16(reinterpret_cast<const uint8_t*>(stored.data()) + 186),
            kAttrPrivate | kAttrCrash | kAttrHold);
  EXPECT_EQ(stored.find("FLAGS"), std::string::npos);
  EXPECT_EQ(read_message(area, 2).header.attr, kAttrPrivate | kAttrDirect);
  EXPECT_EQ(area_close(area), 0);

  // The same directory is used again under the other setting. The 2.msg of the first round pushes
  // the new message to number 3 and is read once more at the end.
  open_layer(2, /*flags_kludge=*/1);
  area = area_open(dir.path(), kAreaOpenExisting, kNet);
  ASSERT_NE(area, nullptr);
  write_message(area, h, "x");
  const std::string flagged = read_file(dir.file("3.msg"));
  EXPECT_EQ(get_u16(reinterpret_cast<const uint8_t*>(flagged.data()) + 186), kAttrPrivate);
  EXPECT_EQ(flagged.substr(190), std::string("\x01"
                                             "FLAGS DIR IMM\rx") +
                                     '\0');
  Message m = read_message(area, 3);
  EXPECT_EQ(m.header.attr, h.attr);
  // The FLAGS line was turned back into attribute bits, so it is not handed out as control
  // information as well.
  EXPECT_EQ(m.control, "");
  // Read with the FLAGS setting on, crash plus hold stays what it is.
  EXPECT_EQ(read_message(area, 2).header.attr, kAttrPrivate | kAttrCrash | kAttrHold);
  EXPECT_EQ(area_close(area), 0);
}

// A file request has no field of its own: the names are joined with blanks in the subject, a
// password following its file as "!pw". Reading takes them apart again into request_list and
// leaves the subject empty.
TEST(MsgWrite, FileListsTravelInTheSubject) {
  open_layer(2, 0, /*freq_joined=*/0);
  TempDir dir;
  MsgArea* area = area_open(dir.path(), kAreaOpenExisting, kNet);
  ASSERT_NE(area, nullptr);
  MsgHeader h;
  h.attr = kAttrFileRequest;
  strlist_add(h.request_list, "FILES", std::string_view("pw"));
  strlist_add(h.request_list, "NODELIST");
  write_message(area, h, "");
  // The string from read_file is a temporary that lives until the comparison is finished, so the
  // pointer into it stays valid while get_text reads.
  EXPECT_EQ(
      get_text(reinterpret_cast<const uint8_t*>(read_file(dir.file("2.msg")).data()) + 72, 72),
      "FILES !pw NODELIST");
  Message m = read_message(area, 2);
  EXPECT_EQ(m.header.subject, "");
  EXPECT_EQ(m.header.request_list, h.request_list);
  EXPECT_EQ(m.text, "");  // the terminating NUL is no text
  EXPECT_EQ(area_close(area), 0);
}

// Writes a raw message file: a header with the given fields and then body.
void raw_message(const TempDir& dir, const std::string& name, const std::string& body,
                 uint16_t times_read = 0, uint16_t cost = 0, uint16_t packed_date = 0,
                 const char* date_text = "") {
  // Fields without a parameter stay zero: no attributes, addresses or reply links. The body is
  // appended as given, without a closing NUL, so these files also show that a text may simply end
  // with its file.
  std::string bytes(190, '\0');
  uint8_t* b = reinterpret_cast<uint8_t*>(bytes.data());
  put_text(b, 36, "Raw");
  put_text(b + 144, 20, date_text);
  put_u16(b + 164, times_read);
  put_u16(b + 170, cost);
  put_u16(b + 176, packed_date);
  dir.write(name, bytes + body);
}

// Each file fails for one reason: number 0, a name that is no number, 100 bytes where the header
// alone needs 190, a directory, and the wrong extension. None may count, and opening number 7 must
// say there is no such message.
TEST(MsgRead, ListSkipsFilesThatAreNoMessages) {
  open_layer(2);
  TempDir dir;
  raw_message(dir, "0.msg", "x");
  raw_message(dir, "abc.msg", "x");
  dir.write("7.msg", std::string(100, 'x'));
  std::filesystem::create_directory(dir.file("8.msg"));
  raw_message(dir, "9.txt", "x");
  MsgArea* area = area_open(dir.path(), kAreaOpenExisting, kAreaMsg);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->num_msg, 0u);
  EXPECT_EQ(area->high_msg, 0u);
  EXPECT_EQ(msg_open(area, kMsgRead, 7), nullptr);
  EXPECT_EQ(msgbase_error(), kErrNoMessage);
  raw_message(dir, "12.MSG", "upper case names are messages too");
  // 12.MSG appeared after area_open, so the lock is taken to make the list look at the directory
  // again.
  EXPECT_EQ(area_lock(area), 0);
  EXPECT_EQ(*msg_numbers(area), (std::vector<uint32_t>{12}));
  EXPECT_EQ(read_message(area, 12).text, "upper case names are messages too");
  EXPECT_EQ(area_unlock(area), 0);
  EXPECT_EQ(area_close(area), 0);
}

TEST(MsgRead, PointFromCostAndDatesFromTextWhenPackedIsImplausible) {
  open_layer(2);
  TempDir dir;
  // A DOS date packs the years since 1980 above bit 9, the month above bit 5 and the day below: 9,
  // 6 and 15 mean 15 June 1989.
  const uint16_t date_1989 = static_cast<uint16_t>((9 << 9) | (6 << 5) | 15);
  // The cost word holds the inverted point: ~5 is stored as 65530 and read as point 5. The 1989
  // date is well formed but not believed, so the text date from 1997 is used.
  raw_message(dir, "1.msg", "x", 5, static_cast<uint16_t>(~5), date_1989, "06 Feb 97  12:34:56");
  // Cost 0 means no point, although times_read is 5 here too. The text date has a weekday in front
  // and no seconds; the weekday is skipped and the seconds become 0.
  raw_message(dir, "2.msg", "x", 5, 0, 0, "Thu 6 Feb 97 12:34");
  MsgArea* area = area_open(dir.path(), kAreaOpenExisting, kAreaMsg);
  ASSERT_NE(area, nullptr);
  Message one = read_message(area, 1);
  EXPECT_EQ(one.header.orig.point, 5);
  EXPECT_EQ(one.header.times_read, 5u);
  EXPECT_EQ(one.header.date_written, calendar_seconds(1997, 2, 6, 12, 34, 56));
  EXPECT_EQ(one.header.date_arrived, 0u);
  Message two = read_message(area, 2);
  EXPECT_EQ(two.header.orig.point, 0);
  EXPECT_EQ(two.header.date_written, calendar_seconds(1997, 2, 6, 12, 34, 0));
  EXPECT_EQ(area_close(area), 0);
}

TEST(MsgRead, HeaderOnlyModeDeliversNoText) {
  open_layer(2);
  MsgArea* area = area_open(std::string(KETLO_TEST_DATA) + "/msg/netmail", kAreaOpenExisting, kNet);
  ASSERT_NE(area, nullptr);
  MsgHandle* h = msg_open(area, kMsgHeaderOnly, 1);
  ASSERT_NE(h, nullptr);
  MsgHeader header;
  char text[16] = "untouched";
  // A buffer and its size are offered, yet header-only mode reports 0 characters and must leave
  // the buffer as it was.
  EXPECT_EQ(msg_read(h, &header, 0, sizeof text, text, 0, nullptr), 0);
  EXPECT_EQ(header.from, "Point Six");
  EXPECT_STREQ(text, "untouched");
  EXPECT_EQ(msg_close(h), 0);

  // Reading in pieces moves cur_pos; a read past the end delivers nothing.
  h = msg_open(area, kMsgRead, 1);
  ASSERT_NE(h, nullptr);
  char piece[6] = {};
  // Offset 6 skips "Hello " and the next five characters are "Point". The sixth byte of piece
  // stays zero and ends the string. The position afterwards is 6 + 5 = 11.
  EXPECT_EQ(msg_read(h, nullptr, 6, 5, piece, 0, nullptr), 5);
  EXPECT_STREQ(piece, "Point");
  EXPECT_EQ(msg_get_pos(h), 11);
  EXPECT_EQ(msg_read(h, nullptr, 100000, 5, piece, 0, nullptr), 0);
  EXPECT_EQ(msg_close(h), 0);
  EXPECT_EQ(area_close(area), 0);
}

TEST(MsgOpen, RelativeNumbersAndIdentifiers) {
  open_layer(2);
  MsgArea* area = area_open(std::string(KETLO_TEST_DATA) + "/msg/echo", kAreaOpenExisting, kEcho);
  ASSERT_NE(area, nullptr);
  std::vector<uint32_t> walked;
  // Each open moves cur_msg to the message it found, and the close leaves it there, so kMsgNext
  // goes on from that place. The gap at 2 is stepped over, and running out of messages gives null,
  // which ends the loop.
  while (MsgHandle* h = msg_open(area, kMsgHeaderOnly, kMsgNext)) {
    walked.push_back(area->cur_msg);
    msg_close(h);
  }
  EXPECT_EQ(msgbase_error(), kErrNoMessage);
  EXPECT_EQ(walked, (std::vector<uint32_t>{1, 3, 4, 5, 6, 7}));
  MsgHandle* h = msg_open(area, kMsgRead, 1);
  ASSERT_NE(h, nullptr);
  msg_close(h);
  // Opening message 1 by number has put cur_msg back to the first message. Going further back
  // fails and must leave cur_msg at 1.
  EXPECT_EQ(msg_open(area, kMsgRead, kMsgPrevious), nullptr);
  EXPECT_EQ(msgbase_error(), kErrNoMessage);
  EXPECT_EQ(area->cur_msg, 1u);
  EXPECT_EQ(msg_open(area, kMsgRead, 2), nullptr);
  // Number 2 is the gap: an exact search gives 0 for nothing found, at-least gives the neighbour 3
  // and at-most gives 1. Below the first and above the last message the answer is 0 as well.
  EXPECT_EQ(uid_to_number(area, 2, kUidExact), 0u);
  EXPECT_EQ(msgbase_error(), kErrNoMessage);
  EXPECT_EQ(uid_to_number(area, 2, kUidAtLeast), 3u);
  EXPECT_EQ(uid_to_number(area, 2, kUidAtMost), 1u);
  EXPECT_EQ(uid_to_number(area, 0, kUidAtMost), 0u);
  EXPECT_EQ(uid_to_number(area, 8, kUidAtLeast), 0u);
  EXPECT_EQ(number_to_uid(area, 5), 5u);
  EXPECT_EQ(number_to_uid(area, 8), 0u);
  EXPECT_EQ(area_close(area), 0);
}

TEST(MsgArea, CloseRefusesWhileAMessageIsOpen) {
  open_layer(2);
  MsgArea* area = area_open(std::string(KETLO_TEST_DATA) + "/msg/echo", kAreaOpenExisting, kEcho);
  ASSERT_NE(area, nullptr);
  MsgHandle* h = msg_open(area, kMsgRead, 3);
  ASSERT_NE(h, nullptr);
  // A refused close leaves the area valid, so the caller still owns it: close the message first,
  // then close the area again.
  EXPECT_EQ(area_close(area), -1);
  EXPECT_EQ(msgbase_error(), kErrStillOpen);
  EXPECT_EQ(number_to_uid(area, 3), 3u);  // still usable
  EXPECT_EQ(msg_close(h), 0);
  EXPECT_EQ(area_close(area), 0);
}

TEST(MsgArea, MissingDirectoryIsCreatedOnlyWhenAsked) {
  open_layer(2);
  TempDir dir;
  EXPECT_EQ(area_open(dir.file("none"), kAreaOpenExisting, kAreaMsg), nullptr);
  EXPECT_EQ(msgbase_error(), kErrNoMessage);
  // Only the last directory of a path is made. Here its parents are missing too, so the open fails
  // even in create mode.
  EXPECT_EQ(area_open(dir.file("no/such/parent"), kAreaOpenOrCreate, kAreaMsg), nullptr);
  MsgArea* area = area_open(dir.file("made/"), kAreaOpenOrCreate, kAreaMsg);
  ASSERT_NE(area, nullptr);
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("made")));
  EXPECT_EQ(area_close(area), 0);
}

TEST(MsgNumbering, NeverOverwritesAFileAnotherProgramJustWrote) {
  open_layer(2);
  TempDir dir;
  MsgArea* area = area_open(dir.path(), kAreaOpenExisting, kAreaMsg | kAreaLocal);
  ASSERT_NE(area, nullptr);
  MsgHeader h;
  h.from = "Ketlo";
  EXPECT_EQ(write_message(area, h, "first"), 1u);
  ASSERT_EQ(area_lock(area), 0);
  // The tosser writes 2.msg and 3.msg while the area is locked by us.
  raw_message(dir, "2.MSG", "tosser two");
  raw_message(dir, "3.msg", "tosser three");
  MsgHandle* m = msg_open(area, kMsgCreate, 0);
  ASSERT_NE(m, nullptr);
  // The list knew only message 1 when the lock was taken, yet the create must step over 2 and 3.
  // The capitals in 2.MSG matter: on a case-sensitive file system 2.msg could be created beside
  // it, so a free file name does not prove a free number.
  EXPECT_EQ(area->cur_msg, 4u);
  EXPECT_EQ(msg_write(m, 0, &h, "mine", 4, 4, 0, nullptr), 0);
  EXPECT_EQ(msg_close(m), 0);
  EXPECT_EQ(area_unlock(area), 0);
  EXPECT_EQ(read_message(area, 2).text, "tosser two");
  EXPECT_EQ(read_message(area, 3).text, "tosser three");
  EXPECT_EQ(read_message(area, 4).text, "mine");
  EXPECT_EQ(*msg_numbers(area), (std::vector<uint32_t>{1, 2, 3, 4}));
  EXPECT_EQ(area_close(area), 0);
}

// A lock reads the directory again only when it changed since the list last matched it (a
// store in a big area must not read every file), yet sees every change another program made:
// a new file, a removed one, and a file that was still being written at the last look and
// grew without changing the directory.
TEST(MsgNumbering, ALockSeesWhatOtherProgramsChangedSinceTheLastLook) {
  open_layer(2);
  TempDir dir;
  MsgArea* area = area_open(dir.path(), kAreaOpenExisting, kAreaMsg | kAreaLocal);
  ASSERT_NE(area, nullptr);
  MsgHeader h;
  h.from = "Ketlo";
  EXPECT_EQ(write_message(area, h, "first"), 1u);
  EXPECT_EQ(write_message(area, h, "second"), 2u);
  // Returns a copy of the list as it stands right after locking, so that each comparison below
  // shows what one lock has noticed.
  auto numbers_after_lock = [&] {
    EXPECT_EQ(area_lock(area), 0);
    std::vector<uint32_t> numbers = *msg_numbers(area);
    EXPECT_EQ(area_unlock(area), 0);
    return numbers;
  };
  EXPECT_EQ(numbers_after_lock(), (std::vector<uint32_t>{1, 2}));
  raw_message(dir, "5.msg", "tosser five");
  dir.write("6.msg", "half");  // the tosser has begun 6.msg
  // 6.msg exists but has only 4 of the 190 header bytes, so it is not listed yet.
  EXPECT_EQ(numbers_after_lock(), (std::vector<uint32_t>{1, 2, 5}));
  raw_message(dir, "6.msg", "tosser six");  // ... and finishes it in place
  EXPECT_EQ(numbers_after_lock(), (std::vector<uint32_t>{1, 2, 5, 6}));
  std::filesystem::remove(std::filesystem::path(dir.path()) / "5.msg");
  EXPECT_EQ(numbers_after_lock(), (std::vector<uint32_t>{1, 2, 6}));
  // The next number is one above the highest, 6 + 1 = 7. The freed number 5 is not used again.
  EXPECT_EQ(write_message(area, h, "third"), 7u);
  EXPECT_EQ(numbers_after_lock(), (std::vector<uint32_t>{1, 2, 6, 7}));
  EXPECT_EQ(area_close(area), 0);
}

TEST(MsgNumbering, OnlyLocalAreasNumberTheirFirstMessageOne) {
  open_layer(2);
  // Tossers keep their mark in 1.msg and never export a 1.msg, so echo and net areas start at 2.
  for (uint16_t kind : {kAreaEchomail, kAreaNews, kAreaNetmail, kAreaMail, kAreaLocal}) {
    // Every kind needs an empty directory, because only the first message of an area shows where
    // its numbering starts.
    TempDir dir;
    MsgArea* area = area_open(dir.path(), kAreaOpenExisting, kAreaMsg | kind);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(write_message(area, MsgHeader{}, "x"), kind == kAreaLocal ? 1u : 2u) << kind;
    EXPECT_EQ(area_close(area), 0);
  }
}

TEST(MsgNumbering, ACreatedMessageThatIsNeverWrittenLeavesNoFile) {
  open_layer(2);
  TempDir dir;
  MsgArea* area = area_open(dir.path(), kAreaOpenExisting, kAreaMsg);
  ASSERT_NE(area, nullptr);
  MsgHandle* m = msg_open(area, kMsgCreate, 0);
  ASSERT_NE(m, nullptr);
  // The handle had been given a number, but without a msg_write neither a file nor the message
  // count may follow from it.
  EXPECT_EQ(msg_close(m), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("1.msg")));
  EXPECT_EQ(area->num_msg, 0u);
  EXPECT_EQ(area_close(area), 0);
}

TEST(MsgReplace, ReadOnlyFilesAreReplacedAndDeleted) {
  open_layer(2);
  TempDir dir;
  raw_message(dir, "5.msg", "old text");
  raw_message(dir, "6.msg", "other");
  ::chmod(dir.file("5.msg").c_str(), 0444);
  ::chmod(dir.file("6.msg").c_str(), 0444);
  MsgArea* area = area_open(dir.path(), kAreaOpenExisting, kAreaMsg);
  ASSERT_NE(area, nullptr);
  MsgHeader h;
  h.from = "New";
  // Number 5 exists and is read-only; it is replaced under its own number, and the file is
  // writable for its owner afterwards.
  EXPECT_EQ(write_message(area, h, "new", "", 5), 5u);
  EXPECT_EQ(read_message(area, 5).text, "new");
  EXPECT_EQ(read_message(area, 5).header.from, "New");
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("5.msg").c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IWUSR);
  // Number 3 is free, so asking for it creates exactly that message, and the list stays in
  // ascending order.
  EXPECT_EQ(write_message(area, h, "three", "", 3), 3u);
  EXPECT_EQ(*msg_numbers(area), (std::vector<uint32_t>{3, 5, 6}));
  EXPECT_EQ(msg_delete(area, 6), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("6.msg")));
  // Message 6 was the highest, so high_msg falls back to the next one that is left. Deleting 6
  // again is an error, not a silent success.
  EXPECT_EQ(area->high_msg, 5u);
  EXPECT_EQ(msg_delete(area, 6), -1);
  EXPECT_EQ(msgbase_error(), kErrNoMessage);
  EXPECT_EQ(area_close(area), 0);
}

TEST(MsgReplace, ModeThreeRewritesOnlyTheHeader) {
  open_layer(2);
  TempDir dir;
  MsgArea* area = area_open(dir.path(), kAreaOpenExisting, kNet);
  ASSERT_NE(area, nullptr);
  MsgHeader h;
  h.from = "A";
  h.orig = {2, 1, 1, 4};
  h.dest = {2, 1, 2, 0};
  write_message(area, h, "body text");
  const std::string before = read_file(dir.file("2.msg"));
  MsgHandle* m = msg_open(area, kMsgReadRewrite, 2);
  ASSERT_NE(m, nullptr);
  MsgHeader got;
  // The header is read first because the rewrite replaces it as a whole: only attr and times_read
  // are meant to change, and the other fields must go back as they came.
  ASSERT_EQ(msg_read(m, &got, 0, 0, nullptr, 0, nullptr), 0);
  got.attr |= kAttrReceived;
  got.times_read = 1;
  // No text and zero lengths: in this mode everything after byte 190 stays untouched, including
  // the FMPT line that carries point 4.
  EXPECT_EQ(msg_write(m, 0, &got, nullptr, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(msg_close(m), 0);
  const std::string after = read_file(dir.file("2.msg"));
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(190), before.substr(190));
  Message back = read_message(area, 2);
  EXPECT_EQ(back.header.attr, kAttrReceived);
  EXPECT_EQ(back.header.orig.point, 4);
  EXPECT_EQ(back.text, "body text");
  EXPECT_EQ(area_close(area), 0);
}

TEST(MsgHighWater, DeletingBelowTheMarkLowersItAndCloseStoresIt) {
  open_layer(3);
  TempDir dir;
  MsgArea* area = area_open(dir.path(), kAreaOpenExisting, kEcho);
  ASSERT_NE(area, nullptr);
  MsgHeader h;
  h.from = "x";
  for (int i = 0; i < 4; ++i) write_message(area, h, "t");
  EXPECT_EQ(*msg_numbers(area), (std::vector<uint32_t>{2, 3, 4, 5}));
  EXPECT_EQ(high_water_get(area), 0u);  // no 1.msg yet
  EXPECT_EQ(high_water_set(area, 4), 0);
  // Message 3 lies below the mark at 4, so the mark falls to 2, the message before it, and 4 is
  // above the mark again. Deleting 5, which is above the mark, changes nothing.
  EXPECT_EQ(msg_delete(area, 3), 0);
  EXPECT_EQ(high_water_get(area), 2u);
  EXPECT_EQ(msg_delete(area, 5), 0);
  EXPECT_EQ(high_water_get(area), 2u);
  EXPECT_EQ(area_close(area), 0);

  const std::string mark = read_file(dir.file("1.msg"));
  ASSERT_GT(mark.size(), 190u);
  const uint8_t* b = reinterpret_cast<const uint8_t*>(mark.data());
  EXPECT_EQ(get_text(b, 36), "-=|\xFFSquishMail\xFF|=-");
  EXPECT_EQ(get_text(b + 36, 36), "-=|\xFFSquishMail\xFF|=-");
  EXPECT_EQ(get_text(b + 72, 72), "High wadda' mark");
  // The mark is kept in the word at 184, where an ordinary message holds its reply_to number.
  EXPECT_EQ(get_u16(b + 184), 2);
  EXPECT_EQ(get_u16(b + 186), 0x010D);
  EXPECT_EQ(mark.substr(190, 8), "NOECHO\r\r");
  EXPECT_EQ(mark.back(), '\0');

  area = area_open(dir.path(), kAreaOpenExisting, kEcho);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(high_water_get(area), 2u);
  // The mark file can also be read as a message; its origin has zone 3, the default zone given to
  // open_layer.
  EXPECT_EQ(read_message(area, 1).header.orig.zone, 3);
  EXPECT_EQ(area_close(area), 0);
}

TEST(MsgHighWater, ARealFirstMessageIsNeverOverwritten) {
  open_layer(2);
  TempDir dir;
  std::string echo = copy_fixture(dir, "echo");
  const std::string before = read_file(echo + "/1.msg");
  MsgArea* area = area_open(echo, kAreaOpenExisting, kEcho);
  ASSERT_NE(area, nullptr);
  // Setting the mark succeeds although 1.msg is a real message here. The byte comparison after the
  // close shows that it was not written into that file.
  EXPECT_EQ(high_water_set(area, 6), 0);
  EXPECT_EQ(area_close(area), 0);
  EXPECT_EQ(read_file(echo + "/1.msg"), before);
}

TEST(MsgRenumber, NumbersRunFromOneAndTheCurrentMessageFollows) {
  open_layer(2);
  TempDir dir;
  raw_message(dir, "3.msg", "three");
  raw_message(dir, "7.msg", "seven");
  raw_message(dir, "9.msg", "nine");
  MsgArea* area = area_open(dir.path(), kAreaOpenExisting, kAreaMsg);
  ASSERT_NE(area, nullptr);
  MsgHandle* m = msg_open(area, kMsgRead, 7);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(msg_renumber(area), -1);  // not under an open message
  EXPECT_EQ(msgbase_error(), kErrStillOpen);
  msg_close(m);
  // The result is the new number of the current message. Opening 7 had made it current, and it is
  // the second of three, so 7 becomes 2. The refused call before must not have moved anything.
  EXPECT_EQ(msg_renumber(area), 2);
  EXPECT_EQ(area->cur_msg, 2u);
  EXPECT_EQ(*msg_numbers(area), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(read_message(area, 1).text, "three");
  EXPECT_EQ(read_message(area, 2).text, "seven");
  EXPECT_EQ(read_message(area, 3).text, "nine");
  EXPECT_EQ(area_close(area), 0);
}

TEST(MsgRenumber, StopsBeforeAFileThatIsInTheWay) {
  open_layer(2);
  TempDir dir;
  dir.write("1.msg", "short");  // not a message, but not ours to replace
  raw_message(dir, "4.msg", "four");
  MsgArea* area = area_open(dir.path(), kAreaOpenExisting, kAreaMsg);
  ASSERT_NE(area, nullptr);
  area->cur_msg = 4;
  // The five bytes of 1.msg make it no message, but they occupy the name that 4.msg would get. The
  // renumbering gives up with 0, and both files keep their names and contents.
  EXPECT_EQ(msg_renumber(area), 0);
  EXPECT_EQ(read_file(dir.file("1.msg")), "short");
  EXPECT_EQ(read_message(area, 4).text, "four");
  EXPECT_EQ(msg_renumber(nullptr), -1);
  EXPECT_EQ(msgbase_error(), kErrBadHandle);
  EXPECT_EQ(area_close(area), 0);
}

// Echo and net areas keep 1.msg for the tosser: their messages renumber from 2, the mark
// follows the message it stood at, and every reply link names the new numbers (or nothing,
// when its message is gone).
TEST(MsgRenumber, EchoAreasStartAtTwoAndLinksAndTheMarkFollow) {
  open_layer(2);
  TempDir dir;
  MsgArea* area = area_open(dir.path(), kAreaOpenExisting, kEcho);
  ASSERT_NE(area, nullptr);
  for (uint32_t n = 2; n <= 9; ++n) {
    MsgHeader h;
    h.from = std::to_string(n);
    // Sets up one link with both ends alive, 3 and 5, and one from 9 to a message that will be
    // gone.
    h.reply_to = n == 5 ? 3 : n == 9 ? 4 : 0;  // 4 is deleted below
    h.replies[0] = n == 3 ? 5 : 0;
    ASSERT_EQ(write_message(area, h, "text " + std::to_string(n)), n);
  }
  // Messages 3, 5, 7 and 9 remain and become 2, 3, 4 and 5. The deletions come before the mark is
  // set to 7, as deleting below it would lower it.
  for (uint32_t n : {2, 4, 6, 8}) ASSERT_EQ(msg_delete(area, n), 0);
  ASSERT_EQ(high_water_set(area, 7), 0);
  area->cur_msg = 7;
  std::vector<MsgMove> moves;
  EXPECT_EQ(msg_renumber(area, &moves), 4);
  EXPECT_EQ(*msg_numbers(area), (std::vector<uint32_t>{2, 3, 4, 5}));
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  for (const MsgMove& m : moves) pairs.push_back({m.from, m.to});
  EXPECT_EQ(pairs, (std::vector<std::pair<uint32_t, uint32_t>>{{3, 2}, {5, 3}, {7, 4}, {9, 5}}));
  // Old 3 is now 2 and its reply 5 is now 3; the way back changes from 3 to 2. Old 9 is now 5, and
  // its link to the deleted 4 becomes 0.
  EXPECT_EQ(read_message(area, 2).header.replies[0], 3u);
  EXPECT_EQ(read_message(area, 3).header.reply_to, 2u);
  EXPECT_EQ(read_message(area, 5).header.reply_to, 0u);
  EXPECT_EQ(read_message(area, 5).text, "text 9");
  EXPECT_EQ(high_water_get(area), 4u);
  // Number 8 was deleted before the move. As a position it falls back to old 7, now 4; as a
  // message it has no new number and gives 0.
  EXPECT_EQ(msg_moved_position(8, moves), 4u);  // a last-read number between messages
  EXPECT_EQ(msg_moved(8, moves), 0u);
  EXPECT_EQ(area_close(area), 0);
  area = area_open(dir.path(), kAreaOpenExisting, kEcho);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(high_water_get(area), 4u);  // stored in 1.msg, which stayed
  EXPECT_EQ(area_close(area), 0);
}

TEST(MsgDamage, ShortAndGarbledFilesGiveErrorsNotCrashes) {
  open_layer(2);
  TempDir dir;
  raw_message(dir, "1.msg", "ok");
  raw_message(dir, "2.msg", std::string(3000, '\x01'));  // one endless kludge line
  raw_message(dir, "3.msg", std::string(9000, '\r'));    // nothing but line ends
  raw_message(dir, "4.msg", std::string(100, '\0') + "SEEN-BY: 1/1");
  MsgArea* area = area_open(dir.path(), kAreaOpenExisting, kAreaMsg | kAreaEchomail);
  ASSERT_NE(area, nullptr);
  // 1.msg shrinks after the list was built.
  std::filesystem::resize_file(dir.file("1.msg"), 50);
  // The list built by area_open still holds number 1, but the file now has 50 bytes, less than a
  // header. That is a bad file, not a missing message.
  EXPECT_EQ(msg_open(area, kMsgRead, 1), nullptr);
  EXPECT_EQ(msgbase_error(), kErrBadFile);
  // The checks inside read_message do most of the work: each file must open, deliver as many
  // characters as it announced, and close. 9000 is the size of the largest body, so no text may be
  // longer.
  for (int32_t n : {2, 3, 4}) {
    Message m = read_message(area, n);
    EXPECT_LE(m.text.size(), 9000u);
  }
  EXPECT_EQ(area_close(area), 0);
}

}  // namespace
}  // namespace ketlo
