// The local clock, as the message dates use it (local time, no time-zone shift), and a
// monotonic clock for timers.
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

}  // namespace ketlo
