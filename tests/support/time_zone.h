// A time zone for the length of a test: TZ set (a POSIX zone such as "CET-1" needs no zone
// files) and the C library told, and both put back as they were at the end.
#pragma once
#include <ctime>

#include "scoped_env.h"

namespace ketlo::testing {

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) : tz_("TZ", zone) { tzset(); }

  void set(const char* zone) {
    tz_.set(zone);
    tzset();
  }

 private:
  // Members end in reverse order: TZ is put back first, then the library reads it again.
  struct ReadAgain {
    ~ReadAgain() { tzset(); }
  } read_again_;
  ScopedEnv tz_;
};

}  // namespace ketlo::testing
