// The area selection screen driven by keys through a ScriptConsole with the shipped key
// bindings: the line layout, the listing modes, tagging, the speed search and pick mode.
#include "areas/select_area.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/command_words.h"
#include "areas/area_line.h"
#include "areas/listing_mode.h"
#include "areas/speed_search.h"
#include "config/commands.h"
#include "config/config.h"
#include "config/keyfile.h"
#include "platform/key_codes.h"
#include "scoped_env.h"
#include "screen_test_util.h"
#include "temp_dir.h"
#include "ui/area_picker.h"
#include "ui/colours.h"
#include "ui/keys.h"

namespace ketlo {
namespace {

constexpr int kKeyCtrlL = 12;

std::string pad(const std::string& text, size_t width) {
  return text + std::string(width - text.size(), ' ');
}

struct AreaSpec {
  std::string tag;
  bool tagged = false;
  int32_t high = 10;
  int32_t lastread = 10;  // equal to high: no new mail
  bool scanned = true;
};

class SelectAreaTest : public testing::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_EQ(read_key_file(std::string(KETLO_SOURCE_DIR) + "/share", nullptr, command_words()), 0);
  }
  void TearDown() override { ScreenTest::TearDown(); }

  AreaRecord* add(const AreaSpec& spec) {
    std::unique_ptr<AreaRecord> area = area_new();
    area->tag = spec.tag;
    area->description = "Description of " + spec.tag;
    area->tagged = spec.tagged;
    area->scanned = spec.scanned;
    area->high_msg = spec.high;
    area->lastread = spec.lastread;
    area->msg_count = spec.high;
    area->unread = spec.scanned ? std::max(spec.high - spec.lastread, 0) : 0;
    area->kind = kKindEchomail;
    area->base_type = kAreaSquish | kAreaEchomail;
    return area_insert(std::move(area));
  }
  void add_all(const std::vector<AreaSpec>& specs) {
    for (const AreaSpec& spec : specs) add(spec);
  }
  AreaRecord* area(const std::string& tag) {
    for (AreaRecord* a = area_list().head; a; a = a->next)
      if (a->tag == tag) return a;
    return nullptr;
  }

  AreaRecord* select(std::initializer_list<int> keys, int pick = 0, AreaRecord* current = nullptr) {
    console().add_keys(keys);
    return select_area(area_list().head, pick, current ? current : area_list().head);
  }
  // The tags on the list's lines, as shown when key n was read.
  std::vector<std::string> listed_at(size_t n) {
    const ScreenImage& shown = console().at_key().at(n);
    std::vector<std::string> tags;
    for (int row = 2; shown.character(row, 0) == 0xB3; ++row) {  // inside the frame
      const std::string tag = shown.line(row).substr(43, 20);
      tags.push_back(tag.substr(0, tag.find_last_not_of(' ') + 1));
    }
    return tags;
  }
  // The row of the highlighted line when key n was read, or -1.
  int bar_row_at(size_t n) {
    const ScreenImage& shown = console().at_key().at(n);
    for (int row = 2; row < 24; ++row)
      if (shown.attribute(row, 10) == colour(colour_list_bar)) return row;
    return -1;
  }
};

TEST_F(SelectAreaTest, LineLayout) {
  AreaRecord* plain = add({"FIDO.GENERAL", false, 120, 100});
  plain->description = "A description far longer than the forty characters of its column";
  AreaRecord* tagged_read = add({"NET", true, 7, 7});
  AreaRecord* never_counted = add({"LOCAL", false, -1, -1, false});
  EXPECT_EQ(area_line(*plain), " " + std::string("A description far longer than the forty ") + " " +
                                   pad("FIDO.GENERAL", 20) + " *" + "   20" + "  " + "  100" +
                                   "  ");
  std::string expected = " " + pad("Description of NET", 40) + " " + pad("NET", 20) + "  " +
                         "    0" + "  " + "    7" + "  ";
  expected[0] = static_cast<char>(kAreaTagMark);
  EXPECT_EQ(area_line(*tagged_read), expected);
  EXPECT_EQ(area_line(*never_counted),
            " " + pad("Description of LOCAL", 40) + " " + pad("LOCAL", 20) + "      -      -  ");
  for (const AreaRecord* a : {plain, tagged_read, never_counted})
    EXPECT_EQ(area_line(*a).size(), 78u);
}

TEST_F(SelectAreaTest, ScreenShowsHeaderFrameAndTheHighlightOnTheCurrentArea) {
  add_all({{"ONE"}, {"TWO"}, {"THREE"}});
  EXPECT_EQ(select({kKeyEnter}, 0, area("TWO")), area("TWO"));
  const ScreenImage& shown = console().at_key().at(0);
  EXPECT_EQ(shown.line(0),
            "  Area description:                                                New    Last  ");
  EXPECT_EQ(shown.attribute(0, 5), colour(colour_area_header));
  EXPECT_EQ(shown.character(1, 0), 0xDA);  // the window's single frame, rows 1 to 5
  EXPECT_EQ(shown.character(5, 0), 0xC0);
  EXPECT_EQ(shown.line(1).substr(42, 22), std::string(22, '\xC4'));
  EXPECT_EQ(shown.line(3).substr(1, 78), area_line(*area("TWO")));
  EXPECT_EQ(bar_row_at(0), 3);
  EXPECT_EQ(shown.attribute(2, 10), colour(colour_list_text));
}

TEST_F(SelectAreaTest, ListingModesShowTheirAreas) {
  add_all({{"PLAIN"}, {"TAGGED.NEW", true, 10, 4}, {"TAGGED.READ", true}, {"NEW", false, 10, 0}});
  struct Case {
    uint8_t mode;
    std::vector<std::string> tags;
  };
  for (const Case& c :
       {Case{kListAll, {"PLAIN", "TAGGED.NEW", "TAGGED.READ", "NEW"}},
        Case{kListTagged, {"TAGGED.NEW", "TAGGED.READ"}}, Case{kListUnread, {"TAGGED.NEW", "NEW"}},
        Case{kListTaggedUnread, {"TAGGED.NEW"}}}) {
    config().startup_view = c.mode;
    set_scan_done(true);
    const size_t before = console().at_key().size();
    EXPECT_NE(select({kKeyEnter}), nullptr);
    EXPECT_EQ(listed_at(before), c.tags) << int(c.mode);
  }
}

TEST_F(SelectAreaTest, EmptyListingSaysSoAndWidens) {
  struct Case {
    uint8_t mode;
    const char* text;
    uint8_t widened;
    bool with_tagged_area;  // a tagged area without new mail
  };
  for (const Case& c :
       {Case{kListUnread, "No more areas with unread messages..", kListAll, false},
        Case{kListTagged, "No tagged areas found..", kListAll, false},
        Case{kListTaggedUnread, "No more new messages in tagged areas..", kListTagged, true}}) {
    area_list_reset();
    add_all({{"PLAIN"}, {"OTHER"}});
    if (c.with_tagged_area) add({"TAGGED", true});
    set_scan_done(true);
    config().startup_view = c.mode;
    const size_t before = console().at_key().size();
    EXPECT_NE(select({kKeyEnter, kKeyEnter}), nullptr);
    EXPECT_TRUE(console().at_key().at(before).contains(c.text)) << c.text;
    EXPECT_EQ(config().startup_view, c.widened);
    EXPECT_FALSE(scan_done());
    EXPECT_EQ(listed_at(before + 1).size(), c.with_tagged_area ? 1u : 2u);
  }
}

TEST_F(SelectAreaTest, TaggingMovesTheHighlightTheWayItLastMoved) {
  add_all({{"A"}, {"B"}, {"C"}, {"D"}});
  // Tag A (down to B), tag B (down to C), up to B, untag B (now upward: to A).
  EXPECT_EQ(select({' ', ' ', kKeyUp, ' ', kKeyEnter}), area("A"));
  EXPECT_TRUE(area("A")->tagged);
  EXPECT_FALSE(area("B")->tagged);
  EXPECT_FALSE(area("C")->tagged);
  EXPECT_EQ(static_cast<uint8_t>(console().at_key().at(2).line(2)[1]), kAreaTagMark);

  // In the tagged listing an untagged area leaves the list and the highlight starts over.
  config().startup_view = kListTagged;
  area("C")->tagged = 1;
  EXPECT_EQ(select({' ', kKeyEnter}, 0, area("C")), area("A"));
  EXPECT_EQ(listed_at(console().at_key().size() - 1), std::vector<std::string>{"A"});
}

TEST_F(SelectAreaTest, MovesWrapAndPage) {
  for (int i = 0; i < 30; ++i) add({"AREA" + std::to_string(100 + i)});
  // 22 lines show. Up from the first goes to the last; down from the last back to the first.
  EXPECT_EQ(select({kKeyUp, kKeyEnter}), area("AREA129"));
  EXPECT_EQ(listed_at(1).front(), "AREA108");
  EXPECT_EQ(select({kKeyDown, kKeyEnter}, 0, area("AREA129")), area("AREA100"));
  EXPECT_EQ(select({kKeyPgDn, kKeyPgDn, kKeyEnter}), area("AREA129"));
  // Page up from the last line: the page starts a page above the highlight, which goes to its
  // top; then the first page, then the first line.
  EXPECT_EQ(select({kKeyEnd, kKeyPgUp, kKeyEnter}), area("AREA107"));
  EXPECT_EQ(select({kKeyEnd, kKeyPgUp, kKeyPgUp, kKeyPgUp, kKeyEnter}), area("AREA100"));
}

TEST_F(SelectAreaTest, ResizedTerminalGetsTheListLaidOutAgain) {
  for (int i = 0; i < 30; ++i) add({"AREA" + std::to_string(100 + i)});
  console().add_resize(80, 30);
  EXPECT_EQ(select({kKeyEnter}), area("AREA100"));
  EXPECT_EQ(listed_at(0).size(), 27u);
}

TEST_F(SelectAreaTest, SpeedSearchPrefersTheStartOfATag) {
  add_all({{"FIDO.NET"}, {"NETMAIL"}, {"LOCAL"}, {"ANET"}, {"NETWORK"}});
  // A text that finds no (further) area beeps once for every key that left it so.
  struct Case {
    std::vector<int> keys;
    const char* found;
    const char* text;
    int beeps;
  };
  for (const Case& c : {Case{{'n', 'e'}, "NETMAIL", "ne", 0}, Case{{'o', 'c'}, "LOCAL", "oc", 0},
                        Case{{'n', 'e', 't', kKeyCtrlL}, "NETWORK", "net", 0},
                        Case{{'n', 'e', 't', kKeyCtrlL, kKeyCtrlL}, "NETWORK", "net", 1},
                        Case{{'e', 't', kKeyCtrlL}, "NETMAIL", "et", 0},
                        Case{{kKeyBackspace, 'a', 'n', kKeyBackspace}, "ANET", "a", 0},
                        Case{{'x', 'y', 'z'}, "FIDO.NET", "xyz", 3}}) {
    for (int key : c.keys) console().add_key(key);
    const size_t before = console().at_key().size();
    const int beeps_before = console().beep_count();
    EXPECT_EQ(select({kKeyEnter}), area(c.found)) << c.text;
    EXPECT_EQ(console().beep_count() - beeps_before, c.beeps) << c.text;
    const ScreenImage& last = console().at_key().back();
    EXPECT_EQ(last.line(1).substr(42, 21),
              "[" + std::string(c.text) + std::string(19 - std::string(c.text).size(), ' ') + "]");
    EXPECT_GT(console().at_key().size(), before);
    reset_area_selection();
  }
}

TEST_F(SelectAreaTest, SpeedSearchTextStopsAtNineteenCharacters) {
  add_all({{"A"}});
  console().type("abcdefghijklmnopqrstuvwxyz");
  select({kKeyEnter});
  EXPECT_EQ(speed_search_text(), "abcdefghijklmnopqrs");
}

TEST_F(SelectAreaTest, PickModeListsEverythingAndLeavesTheHomeScreenAlone) {
  add_all({{"A"}, {"B", true}, {"C"}, {"D"}});
  EXPECT_EQ(select({kKeyDown, kKeyDown, kKeyEnter}), area("C"));
  ASSERT_EQ(area_list_home().highlight, 2);
  config().startup_view = kListTagged;

  // Esc cancels in pick mode; Alt-X (leave the program) and Alt-V (listing mode) do nothing.
  EXPECT_EQ(select({kKeyDown, alt_key('x'), alt_key('v'), kKeyEsc}, 1, area("A")), nullptr);
  EXPECT_EQ(listed_at(console().at_key().size() - 1),
            (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(area_list_home().highlight, 2);
  EXPECT_EQ(select({kKeyDown, kKeyEnter}, 1, area("A")), area("B"));
  EXPECT_EQ(area_list_home().highlight, 2);
  EXPECT_EQ(config().startup_view, kListTagged);

  // At home Esc is ignored and Alt-X leaves.
  EXPECT_EQ(select({kKeyEsc, alt_key('x')}), nullptr);
}

// The shell is bound but not built yet: it says so, and the screen stays.
TEST_F(SelectAreaTest, AltJStartsTheShellAndTheListComesBack) {
  add_all({{"A"}, {"B"}});
  testing::TempDir dir;
  const std::string ran = dir.file("ran");
  const std::string shell = dir.write("shell", "#!/bin/sh\necho $KETLO > " + ran + "\n");
  ::chmod(shell.c_str(), 0755);
  testing::ScopedEnv user_shell("SHELL", shell);
  // The shell drops the keys typed ahead: the resize keeps the next key for after it.
  console().add_key(alt_key('j'));
  console().add_resize(80, 25);
  EXPECT_EQ(select({alt_key('x')}), nullptr);
  EXPECT_EQ(testing::read_file(ran), "1\n");
  EXPECT_FALSE(console().suspended());
  EXPECT_TRUE(console().showed("Area"));
}

// The screens below the area selection reach pick mode through the wired picker, which says
// on the list's border what the area is for and on the bottom row how to answer.
TEST_F(SelectAreaTest, WiredPickerIsPickModeWithItsTitleAndHint) {
  add_all({{"A"}, {"B"}, {"C"}});
  set_area_picker({});
  EXPECT_EQ(pick_area(area("A"), "Move to which area?"), nullptr);
  install_area_picker();
  console().add_keys({kKeyDown, kKeyEnter});
  EXPECT_EQ(pick_area(area("A"), "Move to which area?"), area("B"));
  const ScreenImage& shown = console().at_key().at(0);
  EXPECT_EQ(shown.line(1).substr(1, 23), "\xB4 Move to which area? \xC3") << shown.line(1);
  EXPECT_EQ(shown.line(24).rfind(" Enter pick   Esc cancel", 0), 0u) << shown.line(24);
  EXPECT_TRUE(area_pick_title().empty()) << "the title lives as long as the pick";
  console().add_keys({kKeyEsc});
  EXPECT_EQ(pick_area(area("C"), "Copy to which area?"), nullptr);
  EXPECT_EQ(area_list_home().highlight, 0);
  set_area_picker({});
}

// A key bound to a command of another screen (here the reader's help) does nothing here: the
// next keys still move and choose.
TEST_F(SelectAreaTest, CommandsOfOtherScreensAreIgnored) {
  add_all({{"A"}, {"B"}});
  key_maps().at(kContextAreaSelection, kKeyF12) = cmd_read_help;
  EXPECT_EQ(select({kKeyF12, kKeyDown, kKeyEnter}), area("B"));
  EXPECT_FALSE(console().showed("help"));
}

// In pick mode a list longer than the screen leaves the bottom row to the hint.
TEST_F(SelectAreaTest, ALongPickListEndsAboveTheHint) {
  for (int i = 0; i < 40; ++i) add({"AREA" + std::to_string(i)});
  install_area_picker();
  console().add_keys({kKeyEsc});
  EXPECT_EQ(pick_area(area("AREA0"), "Reply in which area?"), nullptr);
  const ScreenImage& shown = console().at_key().at(0);
  EXPECT_EQ(listed_at(0).size(), 21u);
  EXPECT_EQ(shown.line(24).rfind(" Enter pick", 0), 0u) << shown.line(24);
  set_area_picker({});
}

}  // namespace
}  // namespace ketlo
