/*
 * Checks the conversions between seconds since 1970, calendar fields, packed DOS dates and the
 * text forms of dates and zone offsets. Expected values are mostly fixed; round trips have to
 * return the starting value, which a packed date can do only for even seconds. The tests pass in
 * the current year for parsing and set the zone for the local offset, so neither result hangs on
 * the machine's own settings.
 */
#include "msgbase/dates.h"

#include <gtest/gtest.h>

#include <utility>

#include "msgbase/dates_util.h"
#include "time_zone.h"

namespace ketlo {
namespace {

using testing::calendar_fields;

// Unpacks the date and compares it in calendar terms. The fields count years from 1900 and months
// from 0, so February 1997 is held as 97 and 1.
void expect_dos(const DosDate& d, int year, int month, int day, int hour, int minute, int second) {
  TimeFields f;
  dosdate_to_fields(d, f);
  EXPECT_EQ(f.years + 1900, year);
  EXPECT_EQ(f.month + 1, month);
  EXPECT_EQ(f.day, day);
  EXPECT_EQ(f.hour, hour);
  EXPECT_EQ(f.minute, minute);
  EXPECT_EQ(f.second, second);
}

TEST(Dates, EpochAndKnownDays) {
  EXPECT_EQ(time_from_fields(calendar_fields(1970, 1, 1)), 0u);
  EXPECT_EQ(time_from_fields(calendar_fields(1970, 1, 2, 1, 2, 3)), 86400u + 3723u);
  EXPECT_EQ(time_from_fields(calendar_fields(2000, 3, 1)), 951868800u);
  EXPECT_EQ(time_from_fields(calendar_fields(2026, 12, 22, 12, 0, 0)), 1797940800u);
  const TimeFields& f = time_to_fields(time_from_fields(calendar_fields(1996, 3, 1)));
  EXPECT_EQ(f.years, 96);
  EXPECT_EQ(f.month, 2);
  EXPECT_EQ(f.day, 1);
  EXPECT_EQ(f.weekday, 5);
  EXPECT_EQ(f.daylight, -1);
}

TEST(Dates, RoundTripEveryDay1970To2099) {
  // 130 years of 365 days plus 32 leap days make 47482, and the last second tested, 4102444799,
  // still fits in 32 bits.
  for (uint32_t days = 0; days < 47482; ++days) {  // 1970-01-01 .. 2099-12-31
    uint32_t t = days * 86400u + 86399u;
    const TimeFields f = time_to_fields(t);
    ASSERT_EQ(time_from_fields(f), t) << "day " << days;
    // Day 0 was a Thursday, which is 4 when Sunday is 0.
    ASSERT_EQ(f.weekday, int((days + 4) % 7));
    ASSERT_EQ(f.hour, 23);
  }
  const TimeFields& last = time_to_fields(47481u * 86400u);
  EXPECT_EQ(last.years + 1900, 2099);
  EXPECT_EQ(last.month, 11);
  EXPECT_EQ(last.day, 31);
  EXPECT_EQ(last.yearday, 364);
}

// The month wraps by twelve while the year stays: -1 becomes 11, December 2026, and 14 becomes 2,
// March 2026.
TEST(Dates, DamagedMonthsStayInsideTheTable) {
  TimeFields f = calendar_fields(2026, 1, 5);
  f.month = -1;  // a packed month of 0
  EXPECT_EQ(time_from_fields(f), time_from_fields(calendar_fields(2026, 12, 5)));
  f.month = 14;
  EXPECT_EQ(time_from_fields(f), time_from_fields(calendar_fields(2026, 3, 5)));
}

TEST(Dates, PackedDosDates) {
  DosDate d;
  fields_to_dosdate(calendar_fields(1997, 2, 6, 12, 34, 56), d);
  EXPECT_EQ(d.date, ((1997 - 1980) << 9) | (2 << 5) | 6);
  // Seconds are stored halved, 56 as 28, because their five bits can't hold 59.
  EXPECT_EQ(d.time, (12 << 11) | (34 << 5) | 28);
  expect_dos(d, 1997, 2, 6, 12, 34, 56);
  EXPECT_EQ(dosdate_to_seconds(
                seconds_to_dosdate(time_from_fields(calendar_fields(2026, 12, 6, 8, 1, 2)))),
            time_from_fields(calendar_fields(2026, 12, 6, 8, 1, 2)));
}

TEST(Dates, PlausibilityOfStoredDates) {
  auto packed = [](int year, int month, int day, int hour, int minute) {
    DosDate d;
    fields_to_dosdate(calendar_fields(year, month, day, hour, minute), d);
    return d;
  };
  EXPECT_TRUE(dosdate_plausible(packed(1995, 7, 4, 8, 0)));
  EXPECT_TRUE(dosdate_plausible(packed(2000, 12, 31, 23, 59)));
  EXPECT_FALSE(dosdate_plausible(packed(1989, 7, 4, 8, 0)));
  EXPECT_TRUE(dosdate_plausible(packed(2026, 12, 6, 7, 7)));
  // Year bits of 15 stand for 1995, a year accepted above, so the refusal comes from month 13 here
  // and from day 0 in the next line.
  EXPECT_FALSE(dosdate_plausible(DosDate{static_cast<uint16_t>((15 << 9) | (13 << 5) | 1), 0}));
  EXPECT_FALSE(dosdate_plausible(DosDate{static_cast<uint16_t>((15 << 9) | (1 << 5)), 0}));
}

TEST(Dates, ParsesTheFourTextForms) {
  struct Case {
    const char* text;
    int current;
    int year, month, day, hour, minute, second;
  } cases[] = {
      {"06 Feb 97  12:34:56", 1996, 1997, 2, 6, 12, 34, 56},
      {"Thu 6 Feb 97 12:34", 1996, 1997, 2, 6, 12, 34, 0},
      {"7/4/95 08:00:00", 1996, 1995, 7, 4, 8, 0, 0},
      {"01 Dec 26  10:00:00", 2026, 2026, 12, 1, 10, 0, 0},
      {"01 Dec 26 10:00", 2026, 2026, 12, 1, 10, 0, 0},
      {"15 Xyz 99  01:02:04", 2026, 1999, 1, 15, 1, 2, 4},  // unknown month → January
      {"15 mar 76  01:02:03", 2026, 2076, 3, 15, 1, 2, 2},  // two-second steps
      {"15 Mar 77  01:02:06", 2027, 2077, 3, 15, 1, 2, 6},
      {"15 Mar 1985  01:02:08", 2026, 1985, 3, 15, 1, 2, 8},
      {"15 Mar 2085  01:02:08", 2026, 1985, 3, 15, 1, 2, 8},
      {"", 2026, 1980, 1, 1, 0, 0, 0},
      {"garbage", 2026, 1980, 1, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DosDate d;
    // The current year picks the century of a two-digit year: read in 2026, 76 is 50 years ahead
    // and gives 2076, but 99 would be 73 ahead and gives 1999. Text without a readable date gives
    // 1 January 1980, the earliest packed date.
    ascii_date_parse_at(c.text, d, c.current);
    expect_dos(d, c.year, c.month, c.day, c.hour, c.minute, c.second);
  }
}

TEST(Dates, WrittenTexts) {
  uint32_t t = time_from_fields(calendar_fields(1997, 2, 6, 12, 34, 56));
  EXPECT_EQ(ftsc_date_text(t), "06 Feb 97  12:34:56");
  EXPECT_EQ(hudson_date_text(t), "02-06-97");
  EXPECT_EQ(hudson_time_text(t), "12:34");
  EXPECT_EQ(iso_date_text(t), "1997-02-06 12:34:56");
  uint32_t y2k = time_from_fields(calendar_fields(2003, 11, 30, 1, 2, 3));
  EXPECT_EQ(ftsc_date_text(y2k), "30 Nov 03  01:02:03");
  EXPECT_EQ(hudson_date_text(y2k), "11-30-03");
  EXPECT_EQ(iso_date_text(y2k), "2003-11-30 01:02:03");
}

// The TZUTC value: no "+" east of UTC, four digits; read back with or without a "+".
TEST(Dates, TzutcTextAndOffset) {
  struct Case {
    long offset;
    const char* text;
  };
  const Case cases[] = {{3600, "0100"},
                        {-5 * 3600, "-0500"},
                        {0, "0000"},
                        {5 * 3600 + 1800, "0530"},
                        {-(9 * 3600 + 1800), "-0930"},
                        {13 * 3600 + 45 * 60, "1345"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(tzutc_text(c.offset), c.text);
    EXPECT_EQ(tzutc_offset(c.text), c.offset);
  }
  EXPECT_EQ(tzutc_offset("+0200"), 7200);
  // Zero is a valid offset, so failure needs nullopt to be told apart from it; 0160 fails because
  // its minutes pass 59.
  for (const char* bad : {"", "100", "01:00", "0160", "-", "01000", "ab12"})
    EXPECT_EQ(tzutc_offset(bad), std::nullopt) << bad;
}

// The local clock's offset, daylight saving included, from the zone the process runs in.
TEST(Dates, LocalTzutcFollowsTheZone) {
  testing::ScopedTimeZone zone_of_test("UTC0");
  // The number in these zone strings counts hours west of UTC, the reverse of the TZUTC sign: EST5
  // gives -0500 and CET-1 gives 0100. None of them names a daylight zone, so the season can't
  // change the result.
  for (const auto& [zone, expected] : {std::pair{"EST5", "-0500"}, std::pair{"CET-1", "0100"},
                                       std::pair{"UTC0", "0000"}, std::pair{"IST-5:30", "0530"}}) {
    zone_of_test.set(zone);
    EXPECT_EQ(local_tzutc(), expected) << zone;
  }
}

}  // namespace
}  // namespace ketlo
