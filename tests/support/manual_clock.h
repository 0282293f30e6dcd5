// A clock that moves only when the test moves it or when the code under test sleeps, for the
// object's life: a test then checks how often and in which order the code waited, and what it
// decided once the time was up, without waiting itself.
#pragma once
#include <time.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/clock.h"

namespace ketlo::testing {

class ManualClock : public ClockStandIn {
 public:
  ManualClock() : wall_start_(::time(nullptr)), previous_(set_clock_stand_in(this)) {}
  ~ManualClock() override { set_clock_stand_in(previous_); }
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  uint64_t monotonic_ms() override { return kStart + moved_ms_; }
  int64_t wall_clock_seconds() override {
    return static_cast<int64_t>(wall_start_) + static_cast<int64_t>(moved_ms_ / 1000);
  }
  // Recorded, then on_sleep (when set) runs before the time moves on.
  void sleep_ms(int milliseconds) override {
    sleeps_.push_back(milliseconds);
    if (on_sleep) on_sleep(milliseconds);
    moved_ms_ += static_cast<uint64_t>(milliseconds);
  }

  void advance(uint64_t milliseconds) { moved_ms_ += milliseconds; }
  // Every sleep asked for, in order.
  const std::vector<int>& sleeps() const { return sleeps_; }

  std::function<void(int milliseconds)> on_sleep;

 private:
  // Far from zero, so that code subtracting a period from the time does not wrap.
  static constexpr uint64_t kStart = 1'000'000'000;
  time_t wall_start_;
  ClockStandIn* previous_;
  uint64_t moved_ms_ = 0;
  std::vector<int> sleeps_;
};

}  // namespace ketlo::testing
