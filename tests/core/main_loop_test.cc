/*
 * Runs the main loop without a screen: the fixture fills MainLoopSteps with lambdas that take
 * selections and reader results from queues and log each call. A test sets the counts of areas A
 * to D, queues its script, runs the loop and compares the logs. The search for the next area with
 * mail is also called directly, and a last test covers the choice of multitasker from detection
 * flags.
 */
#include "core/main_loop.h"

#include <gtest/gtest.h>

#include <deque>

#include "app/program_state.h"
#include "core/multitasker.h"

namespace ketlo {
namespace {

// Drives the loop with scripted screens: a queue of selections and reader results.
class MainLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_program_state();
    for (const char* tag : {"A", "B", "C", "D"}) {
      auto record = area_new();
      record->tag = tag;
      record->kind = kKindEchomail;
      area_insert(std::move(record));
    }
    steps_.select_area = [this](AreaRecord* last) {
      highlights_.push_back(last ? last->tag : "-");
      // An exhausted queue counts as no selection, which is what ends a script that does not quit
      // from the reader.
      if (selections_.empty()) return static_cast<AreaRecord*>(nullptr);
      AreaRecord* next = find(selections_.front());
      selections_.pop_front();
      return next;
    };
    steps_.readarea = [this](AreaRecord* area) {
      read_.push_back(area->tag);
      // Each area read uses up one result, so a script must queue one for every read; front() on
      // an empty deque is undefined.
      int result = results_.front();
      results_.pop_front();
      return result;
    };
    steps_.listed = [this](const AreaRecord& area) { return area.tag != hidden_; };
    steps_.count = [this](AreaRecord& area) {
      counted_.push_back(area.tag);
      // Leaves the counts as set_counts made them and only marks the area as counted.
      area.scanned = 1;
    };
    steps_.escape_pressed = [this] { return escape_; };
    steps_.status = [this](const std::string& text) { status_.push_back(text); };
  }
  void TearDown() override { reset_program_state(); }

  AreaRecord* find(const std::string& tag) {
    for (AreaRecord* a = area_list().head; a; a = a->next)
      if (a->tag == tag) return a;
    return nullptr;
  }
  void set_counts(const std::string& tag, int lastread, int high, bool scanned = true) {
    AreaRecord* a = find(tag);
    a->lastread = lastread;
    a->high_msg = high;
    a->unread = high > lastread ? high - lastread : 0;
    a->scanned = scanned;
  }

  MainLoopSteps steps_;
  std::deque<std::string> selections_;
  std::deque<int> results_;
  std::vector<std::string> highlights_, read_, counted_, status_;
  // Empty matches none of the tags, so an area is hidden only when a test names it.
  std::string hidden_;
  bool escape_ = false;
};

TEST_F(MainLoopTest, LeavesOnNoSelectionOrLeaveCode) {
  selections_ = {"B"};
  // This result leads back to the selection, now with B highlighted, and the empty queue then ends
  // the loop.
  results_ = {-5};
  run_main_loop(steps_);
  EXPECT_EQ(read_, std::vector<std::string>{"B"});
  EXPECT_EQ(highlights_, (std::vector<std::string>{"A", "B"}));

  read_.clear();
  selections_ = {"C"};
  results_ = {kReaderQuit};
  run_main_loop(steps_);
  EXPECT_EQ(read_, std::vector<std::string>{"C"});
}

// From A the search passes B (5 of 5 read) and C (3 unread, but hidden), counts the unscanned D
// and stops there with 1 unread. C is passed over before the status line, so it shows no "Scanning
// area" text.
TEST_F(MainLoopTest, NextWithMailSkipsReadAndHiddenAreasAndCountsUnscanned) {
  set_counts("B", 5, 5);
  set_counts("C", 0, 3);
  hidden_ = "C";
  set_counts("D", 1, 2, false);
  selections_ = {"A"};
  results_ = {kReaderNextAreaUnread, kReaderQuit};
  run_main_loop(steps_);
  EXPECT_EQ(read_, (std::vector<std::string>{"A", "D"}));
  EXPECT_EQ(counted_, std::vector<std::string>{"D"});
  EXPECT_EQ(status_, (std::vector<std::string>{"Scanning area: B", "Scanning area: D"}));
}

// The search passes C and D, yet the selection reopens on B, where it began.
TEST_F(MainLoopTest, NothingFoundReturnsToSelectionOnTheAreaLeft) {
  for (const char* tag : {"A", "B", "C", "D"}) set_counts(tag, 2, 2);
  selections_ = {"B"};
  results_ = {kReaderNextAreaUnread};
  run_main_loop(steps_);
  EXPECT_EQ(highlights_, (std::vector<std::string>{"A", "B"}));
}

TEST_F(MainLoopTest, PreviousAndEscape) {
  set_counts("A", 0, 1);
  set_counts("B", 1, 1);
  // Going back from C, B has nothing unread and A has 1. With escape pressed the same search gives
  // null.
  EXPECT_EQ(next_area_with_mail(find("C"), kReaderPrevAreaUnread, steps_), find("A"));
  escape_ = true;
  EXPECT_EQ(next_area_with_mail(find("C"), kReaderPrevAreaUnread, steps_), nullptr);
  EXPECT_EQ(next_area_with_mail(nullptr, kReaderNextAreaUnread, steps_), nullptr);
}

// Each pair joins neighbours in the ranking, and the later one wins: DOS, Windows standard,
// Windows enhanced, DESQview, OS/2.
TEST(Multitasker, KindFromFlags) {
  EXPECT_EQ(multitasker_from_flags(kDetectDos), kMultitaskerDos);
  EXPECT_EQ(multitasker_from_flags(kDetectDos | kDetectWindowsStandard),
            kMultitaskerWindowsStandard);
  EXPECT_EQ(multitasker_from_flags(kDetectWindowsStandard | kDetectWindowsEnhanced),
            kMultitaskerWindowsEnhanced);
  EXPECT_EQ(multitasker_from_flags(kDetectWindowsEnhanced | kDetectDesqview), kMultitaskerDesqview);
  EXPECT_EQ(multitasker_from_flags(kDetectDesqview | kDetectOs2), kMultitaskerOs2);
  EXPECT_EQ(detect_multitasker(), kMultitaskerDos);
}

}  // namespace
}  // namespace ketlo
