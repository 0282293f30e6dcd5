// A crosspost written with Ketlo's writing command, exported by Debian's crashmail: a message
// written in a *.MSG echo area with an "XC:" line naming a JAM echo area is stored in both,
// and crashmail's scan sends it out once for each area, each copy with its note, its text and
// its own area's origin.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "app/program_state.h"
#include "config/config.h"
#include "crashmail_util.h"
#include "ftn_packet_util.h"
#include "layer_util.h"
#include "msgbase/msgbase.h"
#include "temp_dir.h"
#include "writer/area_texts.h"
#include "writer/compose_steps.h"
#include "writer/identity.h"
#include "writer/internal_editor.h"
#include "writer/starting_text.h"
#include "writer/write_message.h"

namespace ketlo::testing {
namespace {

namespace fs = std::filesystem;

// The header and editor steps are replaced by functions that answer at once, so write_message runs
// without a user. Ketlo and crashmail are set up over the same area files.
class CrashmailCrosspost : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip returns from SetUp and the test body does not run, but TearDown still does, so it has
    // to cope with a setup that never happened.
    if (crashmail_root().empty()) GTEST_SKIP() << crashmail_missing();
    reset_program_state();
    config().names.push_back({"Sysop Test"});
    // The origin text and the address below form the origin line expected in both copies. Point 0
    // is not printed, which gives 2:5020/9999.
    config().origin = "Written by Ketlo";
    own_addresses().list[0] = {2, 5020, 9999, 0};
    own_addresses().count = 1;
    reset_current_identity();
    open_layer_with_locks(dir_.path());
    // For the JAM area only the parent directory is made, because jam/ketlo is the base name of
    // its files and not a directory.
    for (const char* sub : {"netmail", "echo", "jam"}) fs::create_directories(dir_.file(sub));
    // Tags, formats and paths here must agree with the add_area calls below, or crashmail would
    // scan other files than Ketlo writes.
    site_ = std::make_unique<CrashmailSite>(
        dir_.path(), std::vector<CrashmailArea>{{"NETMAIL", "MSG", dir_.file("netmail")},
                                                {"KETLO.ECHO", "MSG", dir_.file("echo")},
                                                {"KETLO.JAM", "JAM", dir_.file("jam/ketlo")}});
    echo_ = add_area("KETLO.ECHO", kAreaMsg, dir_.file("echo"));
    add_area("KETLO.JAM", kAreaJam, dir_.file("jam/ketlo"));
    compose_steps().edit_header = [](MsgArea*, MessageRecord& r, int, int, int, AreaRecord&) {
      r.header.to = "All";
      r.header.subject = "Sent twice";
      return 0;
    };
    // The line pushed last ends up first, so the text begins with "XC: ketlo.jam", then the typed
    // line, then whatever the editor was given. The lower-case name must still find the area
    // KETLO.JAM.
    compose_steps().run_editor = [](TextLines lines, AreaRecord&, MsgArea*, MessageRecord&, int) {
      lines.push_front(TextLine{"Typed by the user.", kLineNormal | kLineParagraphEnd});
      lines.push_front(TextLine{"XC: ketlo.jam", kLineNormal | kLineParagraphEnd});
      return std::optional<TextBlocks>(editor_lines_to_text(lines));
    };
  }
  void TearDown() override { reset_program_state(); }
  // The record is moved into the area list, so the returned pointer does not own it. The cast is
  // needed because | on 16-bit values yields an int.
  static AreaRecord* add_area(const std::string& tag, uint16_t format, const std::string& path) {
    std::unique_ptr<AreaRecord> a = area_new();
    a->kind = kKindEchomail;
    a->tag = tag;
    a->base_type = static_cast<uint16_t>(format | kAreaEchomail);
    a->path = path;
    a->default_attr = kAttrLocal;
    return area_insert(std::move(a));
  }

  TempDir dir_;
  std::unique_ptr<CrashmailSite> site_;
  AreaRecord* echo_ = nullptr;
};

TEST_F(CrashmailCrosspost, EachAreaSendsItsCopyOnce) {
  load_area_texts(*echo_);
  MsgArea* base = area_open(echo_->path, kAreaOpenOrCreate, echo_->base_type);
  ASSERT_NE(base, nullptr);
  ASSERT_EQ(write_message(nullptr, *echo_, base, kWriteNew, 0, nullptr), 0);
  // Ketlo lets go of the area before crashmail, a separate program, works on the same files.
  area_close(base);

  site_->run("SCAN");
  // Copies are counted by their AREA line, so it does not matter whether crashmail puts them into
  // one packet or several.
  std::map<std::string, int> per_area;
  for (const std::string& bytes : site_->exported_packets()) {
    std::optional<Packet> packet = packet_parse(bytes);
    ASSERT_TRUE(packet) << site_->output();
    for (const PacketMessage& m : packet->messages) {
      const std::string area = text_lines_of(m.text).at(0);
      ++per_area[area];
      EXPECT_EQ(m.subject, "Sent twice");
      // Both copies carry both notes, so these checks do not depend on which area the copy belongs
      // to.
      EXPECT_TRUE(line_starting(m.text, "* Original message posted in: KETLO.ECHO.")) << m.text;
      EXPECT_TRUE(line_starting(m.text, "* Crossposted in: KETLO.JAM.")) << m.text;
      EXPECT_TRUE(line_starting(m.text, "Typed by the user.")) << m.text;
      EXPECT_FALSE(line_starting(m.text, "XC:")) << m.text;
      EXPECT_TRUE(line_starting(m.text, " * Origin: Written by Ketlo (2:5020/9999)")) << m.text;
    }
  }
  // Comparing the whole map catches a missing area, a stray one and a copy sent twice. It also
  // fails when no packet was exported, in which case the loop above checked nothing.
  EXPECT_EQ(per_area, (std::map<std::string, int>{{"AREA:KETLO.ECHO", 1}, {"AREA:KETLO.JAM", 1}}))
      << site_->output();
}

}  // namespace
}  // namespace ketlo::testing
