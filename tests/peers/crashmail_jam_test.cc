// Debian's crashmail and Ketlo on the same JAM bases: what crashmail tosses, Ketlo reads field
// by field; what Ketlo writes, crashmail scans out into packets.
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/bytes.h"
#include "crashmail_util.h"
#include "ftn_packet_util.h"
#include "ketlo_side_util.h"
#include "layer_util.h"
#include "msgbase/jam.h"
#include "msgbase/msgbase.h"
#include "platform/process.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

// Base format and area kind share one word; read_area and area_open are given the joined value.
constexpr uint16_t kJamEcho = kAreaJam | kAreaEchomail;
constexpr uint16_t kJamNet = kAreaJam | kAreaNetmail;

// The kludges of a packet message as the control string: every ^A line but PATH, in order.
std::string packet_kludges(const PacketMessage& m) {
  // The lines are joined with no separator, because each kludge brings its own ^A: MSGID and REPLY
  // lines become "\x01MSGID: a\x01REPLY: b", the form in which the reader returns its control
  // string.
  std::string control;
  // The whole text is scanned, so a ^A line below the body would be taken too. rfind with position
  // 0 tests only whether the line starts with the prefix.
  for (const std::string& line : text_lines_of(m.text))
    if (!line.empty() && line[0] == '\x01' && line.rfind("\x01PATH:", 0) != 0) control += line;
  return control;
}

// The first line of a packet message after its AREA line and kludges.
std::string first_text_line(const PacketMessage& m) {
  // A blank line counts as text, and the empty() test must come first because it guards line[0].
  for (const std::string& line : text_lines_of(m.text))
    if (line.empty() || (line[0] != '\x01' && line.rfind("AREA:", 0) != 0)) return line;
  // A message with no text gives the same empty string as one whose text begins with a blank line.
  return {};
}

// Both programs work below one temporary directory: the site is given the area paths that the
// tests then open through Ketlo, so neither side ever copies a base.
class CrashmailJam : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and the test body does not run, so site_ may stay null here.
    if (crashmail_root().empty()) GTEST_SKIP() << crashmail_missing();
    open_layer_with_locks(dir_.path());
    site_ = std::make_unique<CrashmailSite>(
        dir_.path(), std::vector<CrashmailArea>{{"NETMAIL", "JAM", dir_.file("netmail")},
                                                {"FIX.ECHO", "JAM", dir_.file("echo")}});
  }

  // The one message crashmail exported, from the one packet it wrote.
  std::optional<PacketMessage> exported() {
    // No packet, several packets, an unreadable packet and a packet without exactly one message
    // all give nullopt; the callers assert on the result and print crashmail's output.
    std::vector<std::string> packets = site_->exported_packets();
    if (packets.size() != 1) return std::nullopt;
    std::optional<Packet> packet = packet_parse(packets[0]);
    if (!packet || packet->messages.size() != 1) return std::nullopt;
    return packet->messages[0];
  }

  // Declared before site_, so the directory is there first and goes last.
  TempDir dir_;
  std::unique_ptr<CrashmailSite> site_;
};

TEST_F(CrashmailJam, TossedEchomailReadsBackFieldByField) {
  // The same bytes serve twice: parsed here they give the expected values, and written to the
  // inbound they are what crashmail tosses.
  const std::string bytes = read_file(std::string(KETLO_TEST_DATA) + "/jam/fixecho0.pkt");
  std::optional<Packet> packet = packet_parse(bytes);
  ASSERT_TRUE(packet);
  dir_.write("in/fixecho0.pkt", bytes);
  site_->run("TOSS");

  std::vector<AreaMessage> got = read_area(dir_.file("echo"), kJamEcho);
  // This must stop the test on a mismatch, since the loop indexes packet->messages by the position
  // in got.
  ASSERT_EQ(got.size(), packet->messages.size()) << site_->output();
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    const PacketMessage& sent = packet->messages[i];
    const MsgHeader& h = got[i].header;
    // A fresh base numbers its messages from 1, so the entry at index 0 is message 1.
    EXPECT_EQ(h.msg_number, i + 1);
    EXPECT_EQ(h.from, sent.from);
    EXPECT_EQ(h.to, sent.to);
    EXPECT_EQ(h.subject, sent.subject);
    EXPECT_EQ(h.date_written, packet_date(sent.date));
    // The packet has no arrival date to compare with, so it is enough that one was set.
    EXPECT_NE(h.date_arrived, 0u);
    EXPECT_EQ(got[i].control, packet_kludges(sent));
    // The text keeps tear and origin lines; kludges, SEEN-BY and PATH live in subfields.
    std::vector<std::string> lines = text_lines_of(got[i].text);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(got[i].text.find('\x01'), std::string::npos);
    EXPECT_EQ(got[i].text.find("SEEN-BY"), std::string::npos);
    EXPECT_TRUE(line_starting(got[i].text, " * Origin: "));
    EXPECT_EQ(lines[0], first_text_line(sent));
    ASSERT_FALSE(h.seenby_list.empty());
    // The seven characters include the space after the node, so "5020/10" would not pass for
    // "5020/1".
    EXPECT_EQ(h.seenby_list[0].text.substr(0, 7), "5020/1 ");
    ASSERT_FALSE(h.path_list.empty());
    std::optional<std::string> sent_path = line_starting(sent.text, "\x01PATH: ");
    ASSERT_TRUE(sent_path);
    // The prefix "\x01PATH: " is seven characters long. The stored path needs only to begin with
    // the sent one, as the tosser may append its own address.
    EXPECT_EQ(h.path_list[0].text.rfind(sent_path->substr(7), 0), 0u);
  }
  // The arm64 build keeps the JAM CRCs right: the index holds the addressee's.
  MsgArea* area = area_open(dir_.file("echo"), kAreaOpenExisting, kJamEcho);
  ASSERT_NE(area, nullptr);
  int fd = jam_index_fd(area);
  for (size_t i = 0; i < got.size(); ++i) {
    uint8_t record[8];
    // A JAM index record is eight bytes, the CRC of the addressee's name and then the header
    // offset, so the third message's record starts at byte 16. pread leaves the descriptor's own
    // position alone.
    ASSERT_EQ(::pread(fd, record, 8, static_cast<off_t>(i * 8)), 8);
    EXPECT_EQ(get_u32(record), jam_crc(got[i].header.to)) << i;
  }
  area_close(area);
}

TEST_F(CrashmailJam, EchomailWrittenByKetloIsScannedOut) {
  // The text has no AREA, MSGID or SEEN-BY line, so those found in the packet below were added by
  // the programs on the way.
  ketmsg_post(
      "jam:" + shell_quote(dir_.file("echo")) +
          " --kind echomail --from 'Sysop Test' --to All --subject 'Hello from Ketlo'"
          " --orig 2:5020/9999",
      "First line of Ketlo's message.\n\n--- Ketlo\n * Origin: Fixture Station (2:5020/9999)\n");
  site_->run("SCAN");

  std::optional<PacketMessage> m = exported();
  ASSERT_TRUE(m) << site_->output();
  EXPECT_EQ(m->from, "Sysop Test");
  EXPECT_EQ(m->to, "All");
  EXPECT_EQ(m->subject, "Hello from Ketlo");
  EXPECT_EQ(text_lines_of(m->text).at(0), "AREA:FIX.ECHO");
  EXPECT_TRUE(line_starting(m->text, "\x01MSGID: 2:5020/9999 "));
  EXPECT_TRUE(line_starting(m->text, "First line of Ketlo's message."));
  EXPECT_TRUE(line_starting(m->text, " * Origin: Fixture Station (2:5020/9999)"));
  EXPECT_TRUE(line_starting(m->text, "SEEN-BY: "));

  // crashmail marked it sent, so that it goes out once.
  std::vector<AreaMessage> got = read_area(dir_.file("echo"), kJamEcho);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].header.attr & kAttrSent);
  EXPECT_TRUE(got[0].header.attr & kAttrLocal);
}

TEST_F(CrashmailJam, NetmailWrittenByKetloIsRoutedOut) {
  ketmsg_post("jam:" + shell_quote(dir_.file("netmail")) +
                  " --kind netmail --from 'Sysop Test' --to 'Uplink Sysop' --subject 'Routed'"
                  " --orig 2:5020/9999 --dest 2:5020/1",
              "Netmail from Ketlo.\n");
  site_->run("SCAN");

  std::optional<PacketMessage> m = exported();
  ASSERT_TRUE(m) << site_->output();
  EXPECT_EQ(m->from, "Sysop Test");
  EXPECT_EQ(m->to, "Uplink Sysop");
  EXPECT_EQ(m->subject, "Routed");
  // A packed message header holds net and node but no zone, so these four numbers are what can be
  // compared here.
  EXPECT_EQ(m->orig_net, 5020);
  EXPECT_EQ(m->orig_node, 9999);
  EXPECT_EQ(m->dest_net, 5020);
  EXPECT_EQ(m->dest_node, 1);
  EXPECT_TRUE(line_starting(m->text, "Netmail from Ketlo."));
  std::vector<AreaMessage> got = read_area(dir_.file("netmail"), kJamNet);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].header.attr & kAttrSent);
}

}  // namespace
}  // namespace ketlo::testing
