// ket386 on the demo in a real terminal: from the reader a message is copied, moved and
// forwarded into an area of each format (the source always of another one); afterwards every
// base holds what each command put there and a move's source has lost its message.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "e2e/tmux_util.h"
#include "layer_util.h"
#include "msgbase/msgbase.h"
#include "temp_dir.h"

namespace ketlo {
namespace {

using testing::TmuxSession;

using MoveCopyEndToEnd = testing::DemoCopyTest;

using testing::DemoArea;

// One area of each format.
constexpr DemoArea kAreas[] = {
    {"FIDO.GENERAL", 1, "squish/general", kAreaSquish | kAreaEchomail},
    {"RETRO.COMP", 2, "jam/retro", kAreaJam | kAreaEchomail},
    {"SYSOP.NOTES", 3, "msg/notes", kAreaMsg | kAreaLocal},
    {"BBS.CHAT", 4, "1", kAreaHudson | kAreaEchomail},
};

struct Step {
  char command;  // 'c', 'm' or 'f'
  int target;    // index into kAreas; the source is the next area
};

class DemoBases {
 public:
  explicit DemoBases(const testing::TempDir& dir) : dir_(dir) {
    testing::open_layer_with_locks(dir.path(), dir.file("hudson"));
  }
  MsgArea* open(const DemoArea& a) const { return testing::open_demo_area(dir_, a); }
  uint32_t count(const DemoArea& a) const {
    MsgArea* base = open(a);
    if (!base) return 0;
    const uint32_t n = base->num_msg;
    area_close(base);
    return n;
  }
  std::vector<testing::StoredMessage> messages(const DemoArea& a) const {
    std::vector<testing::StoredMessage> out;
    MsgArea* base = open(a);
    if (!base) return out;
    for (uint32_t n = 1; n <= base->high_msg; ++n)
      if (std::optional<testing::StoredMessage> m = testing::load(base, n)) out.push_back(*m);
    area_close(base);
    return out;
  }

 private:
  const testing::TempDir& dir_;
};

std::string downs(int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += "Down ";
  return keys;
}

TEST_F(MoveCopyEndToEnd, CopyMoveAndForwardIntoEachFormat) {
  std::vector<Step> steps;
  for (char command : {'c', 'm', 'f'})
    for (int target = 0; target < 4; ++target) steps.push_back({command, target});

  TmuxSession session(std::string(KETLO_BINARY_DIR) + "/ket386", dir_.path());
  ASSERT_TRUE(wait_for_scanned_list(session)) << session.capture();
  for (const Step& step : steps) {
    const DemoArea& target = kAreas[step.target];
    const DemoArea& source = kAreas[(step.target + 1) % 4];
    SCOPED_TRACE(std::string(1, step.command) + " " + source.tag + " -> " + target.tag);
    // The bases are read between the steps, while Ketlo waits in the area list.
    const DemoBases bases(dir_);
    const uint32_t source_before = bases.count(source), target_before = bases.count(target);
    std::set<std::string> source_subjects;
    for (const testing::StoredMessage& m : bases.messages(source))
      source_subjects.insert(m.header.subject);

    session.send_keys("Home " + downs(source.row) + "Enter");
    ASSERT_TRUE(session.wait_for("From :")) << session.capture();
    session.send_keys("M-m");
    ASSERT_TRUE(session.wait_for("[M]ove, [C]opy or [F]orward?")) << session.capture();
    session.send_keys(std::string(1, step.command));
    ASSERT_TRUE(session.wait_for("Area description:")) << session.capture();
    session.send_keys(downs(target.row) + "Enter");
    if (step.command == 'f') {
      // The forward's header: a recipient typed, subject and attributes as prepared; then the
      // editor with the note and the old text, saved as it is.
      ASSERT_TRUE(session.wait_for("Type name of the person")) << session.capture();
      session.send_text("Olaf Brandt");
      session.send_keys("Enter");
      ASSERT_TRUE(session.wait_for("Give the subject of the message..")) << session.capture();
      session.send_keys("Enter");
      ASSERT_TRUE(session.wait_for("Press letter to toggle attributes")) << session.capture();
      session.send_keys("Enter");
      ASSERT_TRUE(session.wait_for("* Forwarded (from: " + std::string(source.tag)))
          << session.capture();
      session.send_keys("F2");
    }
    ASSERT_TRUE(session.wait_for("From :")) << session.capture();
    session.send_keys("Escape");
    ASSERT_TRUE(session.wait_for("Area description:")) << session.capture();

    EXPECT_EQ(bases.count(target), target_before + 1);
    EXPECT_EQ(bases.count(source), source_before - (step.command == 'm' ? 1 : 0));
    const std::vector<testing::StoredMessage> now = bases.messages(target);
    ASSERT_FALSE(now.empty());
    const testing::StoredMessage& arrived = now.back();
    if (step.command == 'f') {
      EXPECT_EQ(arrived.header.from, "Dana Reader");
      EXPECT_EQ(arrived.header.to, "Olaf Brandt");
      EXPECT_EQ(arrived.text.rfind(
                    "* Forwarded (from: " + std::string(source.tag) + ") by Dana Reader", 0),
                0u)
          << arrived.text;
    } else {
      EXPECT_EQ(source_subjects.count(arrived.header.subject), 1u) << arrived.header.subject;
    }
  }
  session.send_keys("M-x");
  EXPECT_EQ(session.wait_exit(), 0x02 | 0x04) << "written in echomail and local areas";
  EXPECT_EQ(session.stty_after(), session.stty_before());
}

}  // namespace
}  // namespace ketlo
