#include "platform/clock.h"

#include <time.h>

#include <atomic>

namespace ketlo {
namespace {

std::atomic<ClockStandIn*> g_stand_in{nullptr};

}  // namespace

LocalTime local_now() {
  time_t now = ::time(nullptr);
  struct tm tm {};
  ::localtime_r(&now, &tm);
  LocalTime t;
  // tm_year counts from 1900 and tm_mon from 0, so 99 and 11 become 1999 and 12.
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  t.weekday = tm.tm_wday;
  t.daylight = tm.tm_isdst > 0;
  t.utc_offset = tm.tm_gmtoff;
  return t;
}

uint64_t monotonic_ms() {
  if (ClockStandIn* clock = g_stand_in.load()) return clock->monotonic_ms();
  struct timespec ts {};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

void sleep_ms(int milliseconds) {
  if (milliseconds <= 0) return;
  if (ClockStandIn* clock = g_stand_in.load()) return clock->sleep_ms(milliseconds);
  struct timespec ts {
    milliseconds / 1000, (milliseconds % 1000) * 1000000L
  };
  // When a signal cuts the sleep short, nanosleep leaves the remaining time in ts, so the next
  // round sleeps only the rest.
  while (::nanosleep(&ts, &ts) != 0) {
  }
}

int64_t wall_clock_seconds() {
  if (ClockStandIn* clock = g_stand_in.load()) return clock->wall_clock_seconds();
  return static_cast<int64_t>(::time(nullptr));
}

ClockStandIn* set_clock_stand_in(ClockStandIn* clock) {
  return g_stand_in.exchange(clock);
}

}  // namespace ketlo
