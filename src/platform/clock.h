// The local clock, as the message dates use it (local time, no time-zone shift), a monotonic
// clock for timers, and the stand-in that tests put in place of the clock.
#pragma once
#include <cstdint>

namespace ketlo {

struct LocalTime {
  int year = 1970;  // full year
  int month = 1;    // 1-12
  int day = 1;      // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int weekday = 4;  // 0 = Sunday
  bool daylight = false;
  long utc_offset = 0;  // seconds east of UTC, daylight saving included
};

LocalTime local_now();

// Milliseconds from an arbitrary start; never goes back.
uint64_t monotonic_ms();

// Sleeps for the given milliseconds.
void sleep_ms(int milliseconds);

// Seconds since 1970 (UTC), as the file system stamps its changes.
int64_t wall_clock_seconds();

// Tests that check what a wait or a timer decides, not how long it takes, set a stand-in:
// while it is set, monotonic_ms() and wall_clock_seconds() read its time and sleep_ms() asks
// it to sleep, so that no real time passes.
class ClockStandIn {
 public:
  virtual ~ClockStandIn() = default;
  virtual uint64_t monotonic_ms() = 0;
  virtual int64_t wall_clock_seconds() = 0;
  virtual void sleep_ms(int milliseconds) = 0;
};

// Sets the stand-in (null: the real clock again); returns the one set before.
ClockStandIn* set_clock_stand_in(ClockStandIn* clock);

}  // namespace ketlo
