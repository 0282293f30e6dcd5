// The walk over the area list: which areas the listing modes let it count, the counts of the
// four formats' fixture bases side by side, ESC, the rest-only scan, and the personal scan
// through the real personal-mail view.
#include "areas/scan.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "areas/listing_mode.h"
#include "config/commands.h"
#include "config/config.h"
#include "layer_util.h"
#include "msgbase/jam.h"
#include "platform/key_codes.h"
#include "scan_util.h"

namespace ketlo::testing {
namespace {

namespace fs = std::filesystem;

class ScanAreas : public ScanScreenTest {
 protected:
  // A directory of its own inside the test's directory.
  std::string subdir(const std::string& name) {
    const std::string path = dir_.file(name);
    fs::create_directories(path);
    return path;
  }

  // A Squish area counted from a small index of `count` messages, none read.
  AreaRecord& squish_area(const std::string& tag, uint32_t count) {
    std::vector<uint32_t> words;
    for (uint32_t uid = 1; uid <= count; ++uid) words.insert(words.end(), {256, uid, 0});
    dir_.write(tag + ".sqi", u32s(words));
    write_squish_data(dir_, tag, count, count);
    return add_area(tag, dir_.file(tag), kAreaSquish);
  }

  // The subjects of the messages the personal view showed, one per key read there.
  std::vector<std::string> shown_subjects(const std::vector<std::string>& candidates) {
    std::vector<std::string> shown;
    for (const ScreenImage& frame : console().at_key())
      for (const std::string& subject : candidates)
        if (frame.contains("Subj : " + subject)) shown.push_back(subject);
    return shown;
  }
};

TEST_F(ScanAreas, ListingModesOfTaggedAreasLeaveUntaggedOnesUncounted) {
  AreaRecord& tagged = squish_area("TAGGED", 3);
  AreaRecord& untagged = squish_area("OTHER", 2);
  tagged.tagged = 1;
  for (uint8_t mode : {kListAll, kListTagged, kListUnread, kListTaggedUnread}) {
    SCOPED_TRACE(static_cast<int>(mode));
    config().startup_view = mode;
    scan_areas(area_list().head, 0, 0);
    EXPECT_EQ(tagged.high_msg, 3);
    const bool counted = mode == kListAll || mode == kListUnread;
    EXPECT_EQ(untagged.scanned, counted ? 1 : 0);
    EXPECT_EQ(untagged.high_msg, counted ? 2 : -1);
    EXPECT_TRUE(scan_done());
  }
}

// One base of each format as the other programs left them, scanned together. The counts are
// those GoldED+ showed ("n left"): Squish 6 messages, 2 new; JAM 6 active numbered up to 7,
// 2 new; *.MSG files 1 and 3-7, no last-read file, so 6 new (not 7: the gap is no message);
// Hudson boards 1 and 2 in one base.
TEST_F(ScanAreas, FullScanCountsTheFixtureBasesAsThePeersDo) {
  AreaRecord& squish =
      add_area("SQ", copy_fixture("lastread/squish", subdir("sq")) + "/echo", kAreaSquish);
  AreaRecord& jam =
      add_area("JAM", copy_fixture("lastread/jam", subdir("jam")) + "/echo", kAreaJam);
  AreaRecord& msg = add_area("MSG", copy_fixture("lastread/msg/echo", subdir("msg")), kAreaMsg);
  copy_fixture("lastread/hudson", dir_.path());
  AreaRecord& board1 = add_area("HUD1", "1", kAreaHudson);
  AreaRecord& board2 = add_area("HUD2", "2", kAreaHudson);
  paint_background();
  scan_areas(area_list().head, 0, 0);
  struct Expected {
    const AreaRecord* area;
    int32_t count, low, high, lastread, unread;
  };
  const Expected expected[] = {{&squish, 6, 1, 6, 4, 2},
                               {&jam, 6, 1, 7, 5, 2},
                               {&msg, 6, 1, 7, 0, 6},
                               {&board1, 4, 1, 4, 4, 0},
                               {&board2, 2, 1, 2, 1, 1}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.area->tag);
    EXPECT_EQ(e.area->scanned, 1);
    EXPECT_EQ(e.area->msg_count, e.count);
    EXPECT_EQ(e.area->low_msg, e.low);
    EXPECT_EQ(e.area->high_msg, e.high);
    EXPECT_EQ(e.area->lastread, e.lastread);
    EXPECT_EQ(e.area->unread, e.unread);
  }
  EXPECT_TRUE(scan_reports().empty());
  EXPECT_TRUE(background_intact());
  EXPECT_TRUE(scan_done());
}

TEST_F(ScanAreas, EscStopsTheWalkAndTheRestIsScannedLater) {
  AreaRecord& first = squish_area("FIRST", 1);
  AreaRecord& second = squish_area("SECOND", 2);
  console().add_key(kKeyEsc);
  EXPECT_EQ(run_scan_command(cmd_area_rescan), 0);
  EXPECT_EQ(first.scanned, 0);
  EXPECT_FALSE(scan_done());

  first.scanned = 1;
  first.high_msg = 99;  // a count of this run, which the rest-only scan keeps
  EXPECT_EQ(run_scan_command(cmd_area_scan_rest), 0);
  EXPECT_EQ(first.high_msg, 99);
  EXPECT_EQ(second.high_msg, 2);
  EXPECT_TRUE(scan_done());

  AreaRecord& third = squish_area("THIRD", 3);
  run_scan_command(cmd_area_scan_rest);  // the whole list was walked already
  EXPECT_EQ(third.scanned, 0);
  EXPECT_EQ(run_scan_command(cmd_area_quit), -1);
}

// Areas of every format hold mail to the user before and after his last-read message; the
// personal scan shows only what follows it (and, with the option, not what he received).
// Keys the script holds are all waiting at once, while the scan reads and drops waiting keys
// before each area (and before each *.MSG header): a resize in the script stands for the pause
// before the user presses the key meant for the view.
TEST_F(ScanAreas, PersonalScanShowsTheUsersMailAfterTheLastRead) {
  reset_scan_state(dir_.path(), {kScanUser, "Boris Petrov"});
  config().option_flags |= opt_personal_skip_received;
  config().startup_view = kListTagged;
  auto post = [](MsgArea* area, const std::string& tag, int n, const char* to, uint32_t attr) {
    MsgHeader h;
    h.from = "Writer";
    h.to = to;
    h.subject = tag + " " + std::to_string(n);
    h.attr = attr;
    return store(area, h, "Text\r");
  };
  struct Base {
    const char* tag;
    uint16_t format;
    int drops;  // waiting keys the scan reads before the view
  };
  for (const Base& b :
       {Base{"SQ", kAreaSquish, 0}, Base{"JAM", kAreaJam, 0}, Base{"MSG", kAreaMsg, 1}}) {
    SCOPED_TRACE(b.tag);
    AreaRecord& area =
        add_area(b.tag, b.format == kAreaMsg ? subdir(b.tag) : dir_.file(b.tag), b.format);
    MsgArea* open = area_open(area.path, kAreaOpenOrCreate, area.base_type);
    ASSERT_NE(open, nullptr);
    post(open, b.tag, 1, kScanUser, 0);
    post(open, b.tag, 2, "All", 0);
    const uint32_t third = post(open, b.tag, 3, kScanUser, 0);  // the last one read
    const uint32_t last = number_to_uid(open, third);
    post(open, b.tag, 4, "sysop test", 0);
    post(open, b.tag, 5, kScanUser, kAttrReceived);
    if (b.format == kAreaJam) {
      ASSERT_EQ(jam_lastread_set(open, last, last, jam_crc(kScanUser)), 0);
    }
    area_close(open);
    if (b.format == kAreaSquish) dir_.write("SQ.sql", u32s({last}));
    if (b.format == kAreaMsg) dir_.write("MSG/lastread", u32s({last}).substr(0, 2));

    for (AreaRecord* a = area_list().head; a; a = a->next) a->tagged = a == &area;
    const size_t frames = console().at_key().size();
    for (int i = 0; i < b.drops; ++i) console().add_key('x');
    console().add_resize(80, 25);
    console().add_key(kKeyRight);
    EXPECT_EQ(run_scan_command(cmd_area_personal_scan), 0);
    EXPECT_EQ(console().keys_left(), 0u);
    EXPECT_EQ(console().at_key().size(), frames + b.drops + 1);
    EXPECT_TRUE(console().at_key().back().contains("Subj : " + std::string(b.tag) + " 4"));
    EXPECT_EQ(area.lastread, static_cast<int32_t>(third));
  }

  // Hudson: Boris Petrov's message on board 2, found in the addressee index.
  copy_fixture("lastread/hudson", dir_.path());
  AreaRecord& board = add_area("HUD2", "2", kAreaHudson);
  for (AreaRecord* a = area_list().head; a; a = a->next) a->tagged = a == &board;
  console().add_resize(80, 25);
  console().add_key(kKeyRight);
  run_scan_command(cmd_area_personal_scan);
  EXPECT_EQ(console().keys_left(), 0u);
  EXPECT_TRUE(console().at_key().back().contains("Subj : Board 2: second message"));
  EXPECT_TRUE(scan_done());
}

TEST_F(ScanAreas, EscInThePersonalViewEndsTheScan) {
  for (const char* tag : {"ONE", "TWO"}) {
    AreaRecord& area = add_area(tag, dir_.file(tag), kAreaJam);
    MsgArea* open = area_open(area.path, kAreaOpenOrCreate, area.base_type);
    ASSERT_NE(open, nullptr);
    MsgHeader h;
    h.to = kScanUser;
    h.subject = std::string("For you in ") + tag;
    store(open, h, "Text\r");
    area_close(open);
  }
  console().add_resize(80, 25);  // the pause before the key, as above
  console().add_key(kKeyEsc);
  scan_areas(area_list().head, 1, 0);
  EXPECT_EQ(shown_subjects({"For you in ONE", "For you in TWO"}),
            std::vector<std::string>{"For you in ONE"});
  EXPECT_EQ(area_list().head->next->scanned, 0);
  EXPECT_FALSE(scan_done());
}

}  // namespace
}  // namespace ketlo::testing
