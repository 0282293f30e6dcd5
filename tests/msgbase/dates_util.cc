/*
 * Turns calendar dates into the layer's fields, with years from 1900 and months from 0, and passes
 * these to time_from_fields for seconds.
 */
#include "msgbase/dates_util.h"

namespace ketlo::testing {

TimeFields calendar_fields(int year, int month, int day, int hour, int minute, int second) {
  TimeFields f;
  f.years = year - 1900;
  f.month = month - 1;
  f.day = day;
  f.hour = hour;
  f.minute = minute;
  f.second = second;
  return f;
}

uint32_t calendar_seconds(int year, int month, int day, int hour, int minute, int second) {
  return time_from_fields(calendar_fields(year, month, day, hour, minute, second));
}

}  // namespace ketlo::testing
