// The demo configuration: its bases (committed in examples/demo, and freshly written by
// mkdemo) open through the message-base layer and hold exactly the messages demo.txt lists.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/command_words.h"
#include "app/program_state.h"
#include "config/config.h"
#include "config/config_reader.h"
#include "config/keyfile.h"
#include "core/address.h"
#include "core/area.h"
#include "core/report.h"
#include "demo_fidoconfig.h"
#include "layer_util.h"
#include "mkdemo/description.h"
#include "msgbase/control.h"
#include "msgbase/msgbase.h"
#include "platform/process.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

namespace fs = std::filesystem;
using mkdemo::DemoArea;
using mkdemo::DemoMessage;
using mkdemo::Description;

const std::string kDemoDir = std::string(KETLO_SOURCE_DIR) + "/examples/demo";
const std::string kMkdemo = std::string(KETLO_BINARY_DIR) + "/mkdemo";
const char kDemoUser[] = "Dana Reader";

Description demo_description() {
  std::string error;
  auto description = mkdemo::read_description(kDemoDir + "/demo.txt", error);
  EXPECT_TRUE(description) << error;
  return description ? *description : Description{};
}

struct Stored {
  uint32_t uid = 0;
  MsgHeader header;
  std::string control;
  std::string text;
};

// Every message of the open area, in message order, read as the reader reads them.
std::vector<Stored> read_all(MsgArea* area) {
  std::vector<Stored> out;
  area->cur_msg = 0;
  while (MsgHandle* m = msg_open(area, kMsgRead, kMsgNext)) {
    Stored s;
    s.uid = number_to_uid(area, area->cur_msg);
    std::vector<char> text(msg_text_length(m) + 1);
    std::vector<char> control(msg_control_length(m) + 1);
    int32_t got = msg_read(m, &s.header, 0, msg_text_length(m), text.data(), msg_control_length(m),
                           control.data());
    EXPECT_GE(got, 0) << msgbase_error_text(msgbase_error());
    s.text.assign(text.data(), got > 0 ? static_cast<size_t>(got) : 0);
    s.control = control.data();
    msg_close(m);
    out.push_back(std::move(s));
  }
  return out;
}

std::vector<std::string> kludges(const std::string& control) {
  std::vector<std::string> out;
  size_t at = 0;
  while ((at = control.find(kCtrlA, at)) != std::string::npos) {
    size_t end = control.find(kCtrlA, at + 1);
    out.push_back(control.substr(at + 1, end == std::string::npos ? end : end - at - 1));
    at = at + 1;
  }
  return out;
}

// What the formats keep of a message differs; the checks follow each format.
struct FormatTraits {
  uint32_t date_step;   // seconds the stored date is rounded down to
  bool all_replies;     // more than the first reply is kept
  bool echo_addresses;  // addresses of echomail are kept
};
FormatTraits traits(uint16_t base_type) {
  if (base_type & kAreaSquish) return {2, true, true};
  if (base_type & kAreaJam) return {1, true, false};
  if (base_type & kAreaHudson) return {60, false, true};
  return {2, false, true};
}

// The replies a header names: its reply slots, and in JAM the chain of next-reply fields.
std::vector<uint32_t> replies_of(const Stored& message, const std::vector<Stored>& all) {
  std::vector<uint32_t> out;
  for (uint32_t uid : message.header.replies)
    if (uid) out.push_back(uid);
  for (uint32_t uid = out.empty() ? 0 : out.front(); uid != 0;) {
    auto next = std::find_if(all.begin(), all.end(), [&](const Stored& s) { return s.uid == uid; });
    uid = next == all.end() ? 0 : next->header.reply_next;
    if (uid) out.push_back(uid);
  }
  return out;
}

void check_area(const DemoArea& area, const std::vector<Stored>& stored) {
  std::vector<const DemoMessage*> expected;
  for (const DemoMessage& m : area.messages)
    if (!m.deleted) expected.push_back(&m);
  ASSERT_EQ(stored.size(), expected.size());
  const FormatTraits format = traits(area.base_type);
  const bool net_like = area.base_type & (kAreaNetmail | kAreaMail);

  // Identifiers of the description's messages (0 for the deleted ones).
  std::vector<uint32_t> uid_of(area.messages.size(), 0);
  for (size_t i = 0, k = 0; i < area.messages.size(); ++i)
    if (!area.messages[i].deleted) uid_of[i] = stored[k++].uid;

  for (size_t k = 0; k < stored.size(); ++k) {
    const DemoMessage& want = *expected[k];
    const Stored& got = stored[k];
    SCOPED_TRACE(area.tag + ": " + want.subject);
    EXPECT_EQ(got.header.from, want.from);
    EXPECT_EQ(got.header.to, want.to);
    EXPECT_EQ(got.header.subject, want.subject);
    EXPECT_EQ(got.header.date_written, want.date - want.date % format.date_step);
    EXPECT_EQ(got.header.attr & want.attr, want.attr);
    EXPECT_EQ(got.text, want.body);
    if (net_like || format.echo_addresses) {
      EXPECT_EQ(got.header.orig, want.orig);
      EXPECT_EQ(got.header.dest, want.dest);
    }
    // Point kludges turn into the addresses' points where the header has none.
    const std::vector<std::string> have = kludges(got.control);
    for (const std::string& kludge : kludges(want.control)) {
      if (kludge.starts_with("FMPT ") || kludge.starts_with("TOPT ")) continue;
      EXPECT_THAT(have, ::testing::Contains(kludge));
    }
    if (area.base_type & (kAreaEchomail | kAreaNews)) {
      EXPECT_EQ(list_texts(got.header.seenby_list), want.seenby);
      EXPECT_EQ(list_texts(got.header.path_list), want.path);
    }
    EXPECT_EQ(got.header.reply_to, want.reply_to < 0 ? 0 : uid_of[want.reply_to]);

    std::vector<uint32_t> replies;
    const size_t self = static_cast<size_t>(&want - area.messages.data());
    for (size_t i = 0; i < area.messages.size(); ++i)
      if (area.messages[i].reply_to == static_cast<int>(self)) replies.push_back(uid_of[i]);
    if (!format.all_replies && replies.size() > 1) replies.resize(1);
    EXPECT_EQ(replies_of(got, stored), replies);
  }
}

// Opens the layer on a demo directory and checks every area of the description.
void check_demo(const Description& description, const std::string& dir) {
  MsgBaseInit init;
  init.default_zone = description.zone;
  msgbase_open(init, dir, 0, dir + "/" + description.hudson_path);
  for (const DemoArea& area : description.areas) {
    const std::string name = (area.base_type & kAreaHudson) ? area.path : dir + "/" + area.path;
    MsgArea* handle = area_open(name, kAreaOpenExisting, area.base_type);
    ASSERT_NE(handle, nullptr) << area.tag << ": " << msgbase_error_text(msgbase_error());
    std::vector<Stored> stored = read_all(handle);
    check_area(area, stored);
    for (Stored& s : stored) header_free(s.header);
    EXPECT_EQ(area_close(handle), 0);
  }
  msgbase_close();
  msgbase_settings().hudson_path.clear();
}

std::vector<std::string>& boxes() {
  static std::vector<std::string> texts;
  return texts;
}
void keep_box(const std::string& text) {
  boxes().push_back(text);
}

// ket386 reads the demo's ketlo.cfg and ketkeys.cfg without a complaint and finds the areas
// of the description, with the bases where mkdemo put them.
TEST(Demo, ConfigurationDefinesTheDescribedAreas) {
  const Description d = demo_description();
  reset_program_state();
  boxes().clear();
  set_report_handler(keep_box);
  read_config(kDemoDir, nullptr);
  EXPECT_EQ(read_key_file(kDemoDir, nullptr, command_words()), 0);
  set_report_handler(nullptr);
  EXPECT_THAT(boxes(), ::testing::IsEmpty());

  ASSERT_FALSE(config().names.empty());
  EXPECT_EQ(config().names[0].name, kDemoUser);
  // Relative paths are taken from the configuration directory; a Hudson board stays a number.
  const auto in_demo = [](const std::string& path) { return kDemoDir + "/" + path; };
  EXPECT_EQ(config().hudson_path, in_demo(d.hudson_path));
  size_t i = 0;
  for (const AreaRecord* area = area_list().head; area; area = area->next, ++i) {
    ASSERT_LT(i, d.areas.size()) << area->tag;
    EXPECT_EQ(area->tag, d.areas[i].tag);
    EXPECT_EQ(area->description, d.areas[i].description);
    EXPECT_EQ(area->base_type, d.areas[i].base_type) << area->tag;
    const bool board = (area->base_type & kAreaHudson) != 0;
    EXPECT_EQ(area->path, board ? d.areas[i].path : in_demo(d.areas[i].path));
  }
  EXPECT_EQ(i, d.areas.size());
  reset_program_state();
}

// Switched to its fidoconfig as README.md says, the demo reaches the same bases: every area of
// the description, the Hudson boards still from ketlo.cfg and the others from the import.
TEST(Demo, TheFidoconfigReachesTheSameBases) {
  const Description d = demo_description();
  TempDir dir;
  for (const char* name : {"ketkeys.cfg", "fidoconfig"})
    fs::copy_file(kDemoDir + "/" + name, dir.file(name));
  dir.write("ketlo.cfg", demo_through_fidoconfig(read_file(kDemoDir + "/ketlo.cfg"), true));
  reset_program_state();
  boxes().clear();
  set_report_handler(keep_box);
  read_config(dir.path(), nullptr);
  set_report_handler(nullptr);
  EXPECT_THAT(boxes(), ::testing::IsEmpty());
  size_t found = 0;
  for (const DemoArea& want : d.areas) {
    const AreaRecord* area = area_list().head;
    while (area && area->tag != want.tag) area = area->next;
    ASSERT_NE(area, nullptr) << want.tag;
    ++found;
    EXPECT_EQ(area->description, want.description);
    EXPECT_EQ(area->base_type, want.base_type) << area->tag;
    const bool board = (area->base_type & kAreaHudson) != 0;
    EXPECT_EQ(area->path, board ? want.path : dir.file(want.path)) << area->tag;
  }
  size_t listed = 0;
  for (const AreaRecord* area = area_list().head; area; area = area->next) ++listed;
  EXPECT_EQ(listed, found);
  EXPECT_EQ(own_addresses().count, 1);
  EXPECT_EQ(config().names.size(), 1u);
  reset_program_state();
}

TEST(Demo, KeyFileIsTheShippedOne) {
  EXPECT_EQ(read_file(kDemoDir + "/ketkeys.cfg"),
            read_file(std::string(KETLO_SOURCE_DIR) + "/share/ketkeys.cfg"))
      << "copy share/ketkeys.cfg into examples/demo (the demo-bases target does)";
}

TEST(Demo, DescriptionHasEveryKindOfMessage) {
  const Description d = demo_description();
  uint16_t formats = 0;
  size_t messages = 0;
  bool reply_chain = false, chrs = false, deleted = false, long_message = false,
       intl_fmpt_topt = false, private_to_user = false, seenby_path = false;
  for (const DemoArea& area : d.areas) {
    formats |= area.base_type & 0x00FF;
    messages += area.messages.size();
    for (const DemoMessage& m : area.messages) {
      reply_chain |= m.reply_to >= 0 && area.messages[m.reply_to].reply_to >= 0;
      chrs |= m.control.find(
                  "\x01"
                  "CHRS: ") != std::string::npos;
      deleted |= m.deleted;
      long_message |= m.body.size() > 4000;
      intl_fmpt_topt |= m.control.find("\x01INTL ") != std::string::npos &&
                        (m.control.find("\x01"
                                        "FMPT ") != std::string::npos ||
                         m.control.find("\x01TOPT ") != std::string::npos);
      private_to_user |= (m.attr & kAttrPrivate) && m.to == kDemoUser;
      seenby_path |= !m.seenby.empty() && !m.path.empty();
    }
  }
  EXPECT_EQ(formats, kAreaMsg | kAreaSquish | kAreaJam | kAreaHudson);
  EXPECT_GE(messages, 24u);
  EXPECT_TRUE(reply_chain && chrs && deleted && long_message && intl_fmpt_topt && private_to_user &&
              seenby_path);
}

// The bases make demo copies: opened on a copy, as the reader creates last-read files.
TEST(Demo, CommittedBasesHoldTheDescribedMessages) {
  const Description d = demo_description();
  TempDir copy;
  fs::copy(kDemoDir, copy.path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  check_demo(d, copy.path());
}

TEST(Demo, ToolWritesTheDescribedMessages) {
  const Description d = demo_description();
  TempDir dir;
  const std::string out = dir.file("demo");
  ASSERT_EQ(run_direct({kMkdemo, kDemoDir + "/demo.txt", out}), 0);
  check_demo(d, out);

  // A second run into the same directory refuses: JAM and Hudson bases would be appended to.
  EXPECT_EQ(run_direct({kMkdemo, kDemoDir + "/demo.txt", out}), 1);
  check_demo(d, out);
}

}  // namespace
}  // namespace ketlo::testing
