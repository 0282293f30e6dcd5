// Debian's crashmail and Ketlo on the same *.MSG areas: what crashmail tosses, Ketlo reads field
// by field; what ketmsg posts, crashmail scans out into packets that hold its fields.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "crashmail_util.h"
#include "ftn_packet_util.h"
#include "ketlo_side_util.h"
#include "layer_util.h"
#include "msgbase/control.h"
#include "msgbase/msg.h"
#include "msgbase/msgbase.h"
#include "platform/process.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

constexpr uint16_t kEcho = kAreaMsg | kAreaEchomail;
constexpr uint16_t kNet = kAreaMsg | kAreaNetmail;

// The zone is the default for addresses that name none. Tests pass 2 to match their own addresses,
// or 3 where a zone taken from the default must show up as an error.
void open_layer(uint16_t zone) {
  TempDir lock_dir;
  MsgBaseInit init;
  init.default_zone = zone;
  msgbase_open(init, lock_dir.path(), 0, "");
}

// What the reader should find of a packet message: the kludges at its top (the AREA line too),
// its text without them and without the SEEN-BY/PATH lines at its end.
struct Expected {
  // The control lines are joined without separators, the form in which the message base returns
  // them.
  std::string control;
  std::string first_line;
  std::vector<std::string> seenby, path;
};

// Lines count as kludges only until the first text line, which may be empty. From then on only
// SEEN-BY and PATH lines are collected. For example "AREA:X", a MSGID kludge, "Hello", "SEEN-BY:
// 5020/1" gives the MSGID as control, "Hello" as first_line and "5020/1" in seenby.
Expected expected_of(const PacketMessage& m) {
  Expected e;
  bool in_text = false;
  for (const std::string& line : text_lines_of(m.text)) {
    bool kludge = !line.empty() && line[0] == '\x01';
    if (!in_text && (kludge || line.rfind("AREA:", 0) == 0)) {
      if (line.rfind("AREA:", 0) != 0) e.control += line;  // the tosser takes the AREA line
      continue;
    }
    if (line.rfind("SEEN-BY: ", 0) == 0) {
      // 9 is the length of "SEEN-BY: ", and the 7 below that of "PATH: " with its leading \x01
      // byte.
      e.seenby.push_back(line.substr(9));
    } else if (line.rfind("\x01PATH: ", 0) == 0) {
      e.path.push_back(line.substr(7));
    } else if (!in_text) {
      e.first_line = line;
      in_text = true;
    }
  }
  return e;
}

// SEEN-BY entries as full net/node addresses: tossers wrap the lines as they like.
std::vector<std::string> seenby_nodes(const std::vector<std::string>& lines) {
  std::vector<std::string> nodes;
  // An entry without a slash belongs to the last net named, so "5020/1 9999 234/5" becomes 5020/1,
  // 5020/9999 and 234/5. The net is kept from line to line, because a wrapped line may begin with
  // a bare node.
  std::string net;
  for (const std::string& line : lines) {
    size_t pos = 0;
    while (pos < line.size()) {
      size_t end = line.find(' ', pos);
      // The last word has no space after it. Taking the end of the line instead puts pos past the
      // end, which stops the loop.
      if (end == std::string::npos) end = line.size();
      std::string word = line.substr(pos, end - pos);
      pos = end + 1;
      // Two spaces in a row give an empty word, which is no entry.
      if (word.empty()) continue;
      size_t slash = word.find('/');
      if (slash != std::string::npos) {
        net = word.substr(0, slash);
        word = word.substr(slash + 1);
      }
      nodes.push_back(net + "/" + word);
    }
  }
  return nodes;
}

std::string fixture_packet(const std::string& name) {
  return read_file(std::string(KETLO_TEST_DATA) + "/msg/packets/" + name);
}

// The message base is not opened here: each test does that itself after crashmail has run, with
// the zone it needs.
class Crashmail : public ::testing::Test {
 protected:
  void SetUp() override {
    if (crashmail_root().empty()) GTEST_SKIP() << crashmail_missing();
    site_ = std::make_unique<CrashmailSite>(
        dir_.path(), std::vector<CrashmailArea>{{"NETMAIL", "MSG", dir_.file("netmail")},
                                                {"FIX.ECHO", "MSG", dir_.file("echo")}});
  }

  // The packet must be gone from the inbound directory after the run, which shows that crashmail
  // took it. Whether its messages reached the right area is left to the caller to check.
  void toss(const std::string& name, const std::string& bytes) {
    dir_.write("in/" + name, bytes);
    site_->run("TOSS");
    EXPECT_FALSE(std::filesystem::exists(dir_.file("in/" + name))) << site_->output();
  }

  TempDir dir_;
  std::unique_ptr<CrashmailSite> site_;
};

TEST_F(Crashmail, TossedFixtureEchomailReadsBackFieldByField) {
  // The same bytes are parsed here and tossed below, so the expected values come from the packet
  // itself and not from a second list.
  const std::string bytes = fixture_packet("fixecho0.pkt");
  std::optional<Packet> packet = packet_parse(bytes);
  ASSERT_TRUE(packet);
  ASSERT_EQ(packet->messages.size(), 6u);
  toss("fixecho0.pkt", bytes);

  open_layer(2);
  std::vector<AreaMessage> got = read_area(dir_.file("echo"), kEcho);
  ASSERT_EQ(got.size(), 6u) << site_->output();
  // The messages are compared by position, so crashmail must store them in packet order.
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    const PacketMessage& sent = packet->messages[i];
    const Expected e = expected_of(sent);
    const MsgHeader& h = got[i].header;
    EXPECT_EQ(h.from, sent.from);
    EXPECT_EQ(h.to, sent.to);
    EXPECT_EQ(h.subject, sent.subject);
    EXPECT_EQ(h.date_written, packet_date(sent.date));
    EXPECT_EQ(h.orig.zone, 2);
    EXPECT_EQ(got[i].control, e.control);
    // Lines in the stored text end in \r, so this cuts out the first one. Without any \r the whole
    // text is compared.
    EXPECT_EQ(got[i].text.substr(0, got[i].text.find('\r')), e.first_line);
    EXPECT_NE(got[i].text.find(" * Origin: "), std::string::npos);
    const std::vector<std::string> path = list_texts(h.path_list);
    EXPECT_EQ(seenby_nodes(list_texts(h.seenby_list)), seenby_nodes(e.seenby));
    // The tosser adds its own address to the PATH as it passes the message on.
    ASSERT_FALSE(path.empty());
    // Only the beginning is compared: a sent path "5020/1" matches a stored "5020/1 9999".
    EXPECT_EQ(path[0].substr(0, e.path.at(0).size()), e.path.at(0));
  }
  // The last fixture message is a long one and shows that its text is not cut short on the way.
  EXPECT_EQ(got[5].text.size() > 8000, true);
}

TEST_F(Crashmail, TossedNetmailCarriesZonesPointsAndFlags) {
  // The packet travels between two nodes of zone 2, while the message inside comes from a point in
  // zone 1. The packet's addresses therefore must not be taken for the message's.
  Packet packet;
  packet.orig = {2, 5020, 1, 0};
  packet.dest = {2, 5020, 9999, 0};
  PacketMessage point_mail;
  // These fields hold net and node only. The zones are given by the INTL kludge and the sender's
  // point by FMPT.
  point_mail.orig_net = 234;
  point_mail.orig_node = 5;
  point_mail.dest_net = 5020;
  point_mail.dest_node = 9999;
  point_mail.attr = 0x0001;
  point_mail.date = "07 Dec 26  11:22:34";
  point_mail.from = "Point Six";
  point_mail.to = "Sysop Test";
  point_mail.subject = "From a point of another zone";
  point_mail.text =
      "\x01INTL 2:5020/9999 1:234/5\r\x01"
      "FMPT 6\r\x01MSGID: 1:234/5.6 0badcafe\r"
      "\x01"
      "FLAGS DIR IMM\rHello from zone 1.\r\r--- test\r";
  packet.messages.push_back(point_mail);
  toss("zone0001.pkt", packet_build(packet));

  open_layer(3);  // every zone must come from the kludges
  std::vector<AreaMessage> got = read_area(dir_.file("netmail"), kNet);
  ASSERT_EQ(got.size(), 1u) << site_->output();
  const MsgHeader& h = got[0].header;
  EXPECT_EQ(h.from, "Point Six");
  EXPECT_EQ(h.to, "Sysop Test");
  EXPECT_EQ(h.subject, "From a point of another zone");
  // INTL supplies 1:234/5 and FMPT the point 6. No TOPT line was sent, so the destination keeps
  // point 0.
  EXPECT_EQ(h.orig, (NetAddress{1, 234, 5, 6}));
  EXPECT_EQ(h.dest, (NetAddress{2, 5020, 9999, 0}));
  // The private flag comes from attr 0x0001, the other two from the words DIR and IMM in the FLAGS
  // kludge.
  EXPECT_TRUE(h.attr & kAttrPrivate);
  EXPECT_TRUE(h.attr & kAttrDirect);
  EXPECT_TRUE(h.attr & kAttrImmediate);
  EXPECT_EQ(h.date_written, packet_date(point_mail.date));
  EXPECT_NE(got[0].control.find("\x01INTL 2:5020/9999 1:234/5"), std::string::npos);
  EXPECT_NE(got[0].control.find("\x01MSGID: 1:234/5.6 0badcafe"), std::string::npos);
  // FMPT and FLAGS are absent from the control text, their content being in the header fields
  // checked above, while INTL and MSGID stay.
  EXPECT_EQ(got[0].control.find("FMPT"), std::string::npos);
  EXPECT_EQ(got[0].control.find("FLAGS"), std::string::npos);
  EXPECT_EQ(got[0].text.substr(0, 18), "Hello from zone 1.");
}

TEST_F(Crashmail, ScansOutWhatKetmsgPosted) {
  // The areas exist (with the tosser's high-water mark) before Ketlo writes into them.
  toss("fixecho0.pkt", fixture_packet("fixecho0.pkt"));
  const std::string zone = "--zone 2 ";
  // ketmsg_post returns what the program printed, the new message number and a newline, which is
  // compared with the stored message further down.
  const std::string echo_number = ketmsg_post(
      zone + "msg:" + shell_quote(dir_.file("echo")) +
          " --kind echomail --from 'Ketlo User' --to 'All' --subject 'Posted by Ketlo'"
          " --orig 2:5020/9999",
      "First line from Ketlo\nSecond line\n\n--- Ketlo\n * Origin: Ketlo test (2:5020/9999)\n");
  ketmsg_post(zone + "msg:" + shell_quote(dir_.file("netmail")) +
                  " --kind netmail --from 'Ketlo User' --to 'Far Point' --subject 'To another zone'"
                  " --orig 2:5020/9999 --dest 1:234/5.6 --attr pvt",
              "Netmail text\n");
  site_->run("SCAN");

  std::vector<PacketMessage> exported;
  for (const std::string& bytes : site_->exported_packets()) {
    std::optional<Packet> packet = packet_parse(bytes);
    ASSERT_TRUE(packet) << "unreadable packet from crashmail";
    // Both messages go to the neighbour 2:5020/1, even the netmail for zone 1, whose final address
    // is inside the message.
    EXPECT_EQ(packet->dest, (NetAddress{2, 5020, 1, 0}));
    for (PacketMessage& m : packet->messages) exported.push_back(std::move(m));
  }
  // Just the two new messages may go out. The six tossed before them must not be exported again.
  ASSERT_EQ(exported.size(), 2u) << site_->output();

  // The area is read after the scan, since the sent flag checked below is set by crashmail during
  // it.
  open_layer(2);
  std::vector<AreaMessage> echo = read_area(dir_.file("echo"), kEcho);
  ASSERT_FALSE(echo.empty());
  // Ketlo's message was added after the six tossed ones, so it is the last.
  const AreaMessage& stored = echo.back();
  EXPECT_EQ(std::to_string(stored.header.msg_number) + "\n", echo_number);
  EXPECT_TRUE(stored.header.attr & kAttrSent);  // the tosser marked it as sent out
  // 34 is the length of both lines with their \r: 22 for the first and 12 for the second.
  EXPECT_EQ(stored.text.substr(0, 34), "First line from Ketlo\rSecond line\r");

  for (const PacketMessage& m : exported) {
    // The order of the two exports is not assumed. The subject tells them apart, and an unexpected
    // message fails the subject check in the other branch.
    if (m.subject == "Posted by Ketlo") {
      EXPECT_EQ(m.from, "Ketlo User");
      EXPECT_EQ(m.to, "All");
      EXPECT_EQ(m.orig_net, 5020);
      EXPECT_EQ(m.orig_node, 9999);
      EXPECT_EQ(m.attr & 0x0001, 0);
      std::vector<std::string> lines = text_lines_of(m.text);
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines[0], "AREA:FIX.ECHO");
      // The control lines ketmsg stored go out as they are: the MSGID and the time zone.
      EXPECT_EQ(line_starting(m.text, "\x01MSGID: ").value_or("") +
                    line_starting(m.text, "\x01TZUTC: ").value_or(""),
                stored.control);
      EXPECT_NE(stored.control.find("\x01TZUTC: "), std::string::npos) << stored.control;
      EXPECT_TRUE(line_starting(m.text, "First line from Ketlo"));
      EXPECT_TRUE(line_starting(m.text, "Second line"));
      EXPECT_TRUE(line_starting(m.text, " * Origin: Ketlo test (2:5020/9999)"));
      // The second entry has no net of its own and means 5020/9999. The list thus names the
      // neighbour and this system.
      EXPECT_TRUE(line_starting(m.text, "SEEN-BY: 5020/1 9999"));
      EXPECT_TRUE(line_starting(m.text, "\x01PATH: 5020/9999"));
      // The stored date has two-second steps; the packet's date text may carry the odd second.
      EXPECT_LE(std::abs(static_cast<int64_t>(packet_date(m.date)) -
                         static_cast<int64_t>(stored.header.date_written)),
                2);
    } else {
      EXPECT_EQ(m.subject, "To another zone");
      EXPECT_EQ(m.from, "Ketlo User");
      EXPECT_EQ(m.to, "Far Point");
      // The destination 1:234/5.6 is spread out on export: net and node here, the zone in INTL and
      // the point in TOPT. INTL names the destination before the origin.
      EXPECT_EQ(m.dest_net, 234);
      EXPECT_EQ(m.dest_node, 5);
      EXPECT_EQ(m.attr & 0x0001, 0x0001);
      EXPECT_EQ(line_starting(m.text, "\x01INTL "), "\x01INTL 1:234/5 2:5020/9999");
      EXPECT_EQ(line_starting(m.text, "\x01TOPT "), "\x01TOPT 6");
      EXPECT_TRUE(line_starting(m.text, "\x01MSGID: 2:5020/9999 "));
      EXPECT_TRUE(line_starting(m.text, "Netmail text"));
    }
  }
}

}  // namespace
}  // namespace ketlo::testing
