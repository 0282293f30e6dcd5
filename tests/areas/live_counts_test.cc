// Counting again while the list is shown: only the areas whose index files changed, every area
// when the rescan semaphore is touched; never because our own last-read file was written.
#include "areas/live_counts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "config/config.h"
#include "scan_util.h"

namespace ketlo::testing {
namespace {

class LiveCounts : public ::testing::Test {
 protected:
  void SetUp() override { reset_scan_state(dir_.path()); }
  void TearDown() override {
    reset_live_counts();
    config_reset();
  }

  // A Squish base of `count` messages, identifiers 1..count, nothing read.
  void write_base(const std::string& base, uint32_t count) {
    std::vector<uint32_t> words;
    for (uint32_t uid = 1; uid <= count; ++uid) words.insert(words.end(), {256, uid, 0});
    dir_.write(base + ".sqi", u32s(words));
    write_squish_data(dir_, base, count, count);
  }

  // Both areas counted, with a sentinel that shows whether `quiet` was counted again.
  void start() {
    write_base("busy", 2);
    write_base("quiet", 3);
    busy_ = &add_area("BUSY", dir_.file("busy"), kAreaSquish);
    quiet_ = &add_area("QUIET", dir_.file("quiet"), kAreaSquish);
    live_counts_start(area_list().head);
    quiet_->unread = 99;
    busy_->unread = 99;
  }

  TempDir dir_;
  AreaRecord* busy_ = nullptr;
  AreaRecord* quiet_ = nullptr;
};

TEST_F(LiveCounts, OnlyTheAreaWhoseIndexChangedIsCounted) {
  start();
  EXPECT_FALSE(live_counts_update());
  write_base("busy", 5);  // a tosser added three messages
  EXPECT_TRUE(live_counts_update());
  EXPECT_EQ(busy_->unread, 5);
  EXPECT_EQ(busy_->high_msg, 5);
  EXPECT_EQ(quiet_->unread, 99);
  EXPECT_FALSE(live_counts_update());

  dir_.write("quiet.sql", u32s({2}));  // a last-read pointer stored: no count
  EXPECT_FALSE(live_counts_update());
  EXPECT_EQ(quiet_->unread, 99);
}

TEST_F(LiveCounts, TheSemaphoreHasEveryAreaCounted) {
  config().rescan_semaphore = dir_.file("tossed.sem");
  start();
  dir_.write("quiet.sql", u32s({2}));  // another reader read two messages
  dir_.write("tossed.sem", "");
  EXPECT_TRUE(live_counts_update());
  EXPECT_EQ(quiet_->unread, 1);
  EXPECT_EQ(busy_->unread, 2);
}

}  // namespace
}  // namespace ketlo::testing
