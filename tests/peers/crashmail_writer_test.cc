// Messages written with Ketlo's writing commands, exported by Debian's crashmail: echomail and
// netmail written into *.MSG and JAM areas are scanned out into packets, and the packets tossed
// back into a second site's areas give the fields Ketlo wrote. The header screen and the editor
// are the user's part: their steps fill in what the user would type.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "app/program_state.h"
#include "config/config.h"
#include "crashmail_util.h"
#include "ftn_packet_util.h"
#include "ketlo_side_util.h"
#include "layer_util.h"
#include "msgbase/control.h"
#include "msgbase/msgbase.h"
#include "temp_dir.h"
#include "time_zone.h"
#include "writer/area_texts.h"
#include "writer/compose_steps.h"
#include "writer/identity.h"
#include "writer/internal_editor.h"
#include "writer/starting_text.h"
#include "writer/write_message.h"

namespace ketlo::testing {
namespace {

namespace fs = std::filesystem;

// One format under two names: format goes into crashmail's settings and type into Ketlo's area
// records, so the two must agree.
struct Case {
  const char* name;
  const char* format;  // crashmail's word
  uint16_t type;
};

class CrashmailWriter : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    if (crashmail_root().empty()) GTEST_SKIP() << crashmail_missing();
    reset_program_state();
    config().names.push_back({"Sysop Test"});
    config().editor.clear();
    own_addresses().list[0] = {2, 5020, 9999, 0};
    own_addresses().count = 1;
    reset_current_identity();
    open_layer_with_locks(dir_.path());
    for (const char* side : {"a", "b"}) fs::create_directories(dir_.file(side));
    for (const std::string side : {"a", "b"}) {
      const std::string base = dir_.file(side + "/");
      if (msg()) {
        fs::create_directories(base + "netmail");
        fs::create_directories(base + "echo");
      }
    }
    site_a_ = site("a");
    site_b_ = site("b");
    area_texts() = {"", "", "", "", "Written by Ketlo"};
    compose_steps().run_editor = [this](TextLines lines, AreaRecord&, MsgArea*, MessageRecord&,
                                        int) {
      lines.push_front(TextLine{typed_, kLineNormal | kLineParagraphEnd});
      return std::optional<TextBlocks>(editor_lines_to_text(lines));
    };
  }
  void TearDown() override { reset_program_state(); }
  bool msg() const { return GetParam().type == kAreaMsg; }
  std::unique_ptr<CrashmailSite> site(const std::string& side) {
    return std::make_unique<CrashmailSite>(
        dir_.file(side),
        std::vector<CrashmailArea>{{"NETMAIL", GetParam().format, dir_.file(side + "/netmail")},
                                   {"KETLO.ECHO", GetParam().format, dir_.file(side + "/echo")}});
  }
  AreaRecord area(uint16_t kind, const std::string& side, const std::string& name) {
    AreaRecord a;
    a.kind = kind;
    a.tag = kind == kKindNetmail ? "NETMAIL" : "KETLO.ECHO";
    a.base_type = static_cast<uint16_t>(GetParam().type | kind_base_bit(kind));
    a.path = dir_.file(side + "/" + name);
    a.default_attr = kAttrLocal;
    return a;
  }
  // Writes a new message with the header the user would type.
  void write(AreaRecord& a, const std::string& to, const std::string& subject, NetAddress dest) {
    compose_steps().edit_header = [&](MsgArea*, MessageRecord& r, int, int, int, AreaRecord&) {
      r.header.to = to;
      r.header.subject = subject;
      r.header.dest = dest;
      return 0;
    };
    MsgArea* base = area_open(a.path, kAreaOpenOrCreate, a.base_type);
    ASSERT_NE(base, nullptr);
    ASSERT_EQ(write_message(nullptr, a, base, kWriteNew, 0, nullptr), 0);
    area_close(base);
  }
  // Site a scans out; the one message of the one packet it exported.
  std::optional<PacketMessage> scan_out() {
    site_a_->run("SCAN");
    std::vector<std::string> packets = site_a_->exported_packets();
    if (packets.size() != 1) return std::nullopt;
    std::optional<Packet> packet = packet_parse(packets[0]);
    if (!packet || packet->messages.size() != 1) return std::nullopt;
    return packet->messages[0];
  }
  // The packet site a exported, as the link would pass it on to site b (from the link, to b),
  // tossed there; the messages of b's area.
  std::vector<AreaMessage> toss_into_b(const AreaRecord& b_area) {
    std::vector<std::string> packets = site_a_->exported_packets();
    EXPECT_EQ(packets.size(), 1u) << site_a_->output();
    if (packets.empty()) return {};
    std::optional<Packet> packet = packet_parse(packets[0]);
    EXPECT_TRUE(packet);
    if (!packet) return {};
    packet->orig = {2, 5020, 1, 0};
    packet->dest = {2, 5020, 9999, 0};
    // Netmail comes back addressed to b, so that b imports it rather than routing it on.
    for (PacketMessage& m : packet->messages)
      if (m.text.rfind("AREA:", 0) != 0) m.dest_node = 9999;
    std::ofstream(site_b_->inbound() + "/ketlo001.pkt", std::ios::binary) << packet_build(*packet);
    site_b_->run("TOSS");
    return read_area(b_area.path, b_area.base_type);
  }

  // The TZUTC line of the message written in area a. crashmail knows no TZUTC subfield of JAM
  // (2004) and leaves it out of its packets, so a JAM base is looked at itself.
  void expect_time_zone(const PacketMessage& m, const AreaRecord& a) {
    if (msg()) {
      EXPECT_EQ(line_starting(m.text, "\x01TZUTC:"), "\x01TZUTC: -0500") << m.text;
      return;
    }
    const std::vector<AreaMessage> stored = read_area(a.path, a.base_type);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(ctrl_get(stored[0].control, "TZUTC:"), "TZUTC: -0500") << stored[0].control;
  }

  TempDir dir_;
  // Written on the US east coast in winter: the TZUTC line must say -0500.
  ScopedTimeZone zone_{"EST5"};
  std::unique_ptr<CrashmailSite> site_a_, site_b_;
  std::string typed_ = "Typed by the user.";
};

TEST_P(CrashmailWriter, EchomailIsScannedOutAndTossesBackTheSame) {
  AreaRecord echo = area(kKindEchomail, "a", "echo");
  write(echo, "All", "Hello from the writer", {});
  EXPECT_EQ(echo.written, 1);
  const std::optional<PacketMessage> scanned = scan_out();
  ASSERT_TRUE(scanned) << site_a_->output();
  const PacketMessage& m = *scanned;
  EXPECT_EQ(m.from, "Sysop Test");
  EXPECT_EQ(m.to, "All");
  EXPECT_EQ(m.subject, "Hello from the writer");
  EXPECT_EQ(text_lines_of(m.text).at(0), "AREA:KETLO.ECHO");
  EXPECT_TRUE(line_starting(m.text, "\x01MSGID: 2:5020/9999.0 "));
  expect_time_zone(m, echo);
  EXPECT_TRUE(line_starting(m.text, "Typed by the user."));
  EXPECT_TRUE(line_starting(m.text, "--- Ketlo/386 1.12+"));
  EXPECT_TRUE(line_starting(m.text, " * Origin: Written by Ketlo (2:5020/9999)"));

  std::vector<AreaMessage> back = toss_into_b(area(kKindEchomail, "b", "echo"));
  ASSERT_EQ(back.size(), 1u) << site_b_->output();
  EXPECT_EQ(back[0].header.from, "Sysop Test");
  EXPECT_EQ(back[0].header.to, "All");
  EXPECT_EQ(back[0].header.subject, "Hello from the writer");
  const std::string all = back[0].control + back[0].text;
  EXPECT_NE(all.find("MSGID: 2:5020/9999.0 "), std::string::npos) << all;
  EXPECT_NE(back[0].text.find("Typed by the user.\r"), std::string::npos);
  EXPECT_NE(back[0].text.find(" * Origin: Written by Ketlo (2:5020/9999)"), std::string::npos);
}

TEST_P(CrashmailWriter, NetmailIsRoutedOutAndTossesBackTheSame) {
  AreaRecord net = area(kKindNetmail, "a", "netmail");
  write(net, "Uplink Sysop", "Netmail from the writer", {2, 5020, 1, 0});
  const std::optional<PacketMessage> scanned = scan_out();
  ASSERT_TRUE(scanned) << site_a_->output();
  const PacketMessage& m = *scanned;
  EXPECT_EQ(m.from, "Sysop Test");
  EXPECT_EQ(m.to, "Uplink Sysop");
  EXPECT_EQ(m.subject, "Netmail from the writer");
  EXPECT_EQ(m.orig_node, 9999);
  EXPECT_EQ(m.dest_node, 1);
  EXPECT_TRUE(line_starting(m.text, "\x01MSGID: 2:5020/9999.0 "));
  expect_time_zone(m, net);
  EXPECT_TRUE(line_starting(m.text, "Typed by the user."));

  std::vector<AreaMessage> back = toss_into_b(area(kKindNetmail, "b", "netmail"));
  ASSERT_EQ(back.size(), 1u) << site_b_->output();
  EXPECT_EQ(back[0].header.from, "Sysop Test");
  EXPECT_EQ(back[0].header.to, "Uplink Sysop");
  EXPECT_EQ(back[0].header.subject, "Netmail from the writer");
  EXPECT_EQ(back[0].header.orig, (NetAddress{2, 5020, 9999, 0}));
  EXPECT_EQ(back[0].header.dest.node, 9999);
  EXPECT_NE(back[0].text.find("Typed by the user.\r"), std::string::npos);
}

// The last argument names the instances after the format, as in
// Formats/CrashmailWriter.NetmailIsRoutedOutAndTossesBackTheSame/Jam; such names must be unique
// and may not contain spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Formats, CrashmailWriter,
                         ::testing::Values(Case{"Msg", "MSG", kAreaMsg},
                                           Case{"Jam", "JAM", kAreaJam}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ketlo::testing
