// Dates for the message-base tests, written as on a calendar (months 1-12, full years).
#pragma once
#include <cstdint>

#include "msgbase/dates.h"

namespace ketlo::testing {

TimeFields calendar_fields(int year, int month, int day, int hour = 0, int minute = 0,
                           int second = 0);
// The same date as the layer's seconds.
uint32_t calendar_seconds(int year, int month, int day, int hour = 0, int minute = 0,
                          int second = 0);

}  // namespace ketlo::testing
