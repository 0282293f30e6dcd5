/*
 * Converts message dates between seconds counted from 1 January 1970, packed DOS date and time
 * words, and several text forms. TimeFields is the hub: years count from 1900 and months from 0,
 * and both numeric forms are unpacked into it and built from it. The text writers start from
 * seconds, while the text reader delivers a packed date. No conversion applies a time zone; the
 * offset functions at the end only translate between seconds and a signed hhmm text.
 */
#include "msgbase/dates.h"

#include <strings.h>

#include <cstdio>

#include "platform/clock.h"

namespace ketlo {

const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

namespace {

constexpr int kCumulativeDays[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// Every fourth year counts as leap, which matches the calendar from 1901 to 2099, 2000 included.
bool leap(int years_since_1900) {
  return years_since_1900 % 4 == 0;
}

// Days before month m (0-11) of a year, counting the leap day from March on.
int days_before_month(int month, int years) {
  return kCumulativeDays[month] + (leap(years) && month > 1 ? 1 : 0);
}

// Ignores case; an unknown name counts as January, so the result is always a valid month index.
int month_from_name(const char* name) {
  for (int m = 0; m < 12; ++m)
    if (strcasecmp(name, kMonthNames[m]) == 0) return m;
  return 0;
}

// Moves a year by centuries until it lies within 50 years of the current year.
int window_year(int year, int current_year) {
  while (year <= current_year - 50) year += 100;
  while (year > current_year + 50) year -= 100;
  // The upper bound is included, the lower one is not: with 2024 as the current year, 93 gives
  // 1993 and 74 gives 2074, not 1974.
  return year;
}

void pack(int year, int month0, int day, int hour, int minute, int second, DosDate& out) {
  TimeFields fields;
  fields.years = year - 1900;
  fields.month = month0;
  fields.day = day;
  fields.hour = hour;
  fields.minute = minute;
  fields.second = second;
  fields_to_dosdate(fields, out);
}

}  // namespace

uint32_t time_from_fields(const TimeFields& f) {
  // A damaged packed date may carry month 0 (-1 here) or 13-15: keep the table index inside.
  const int month = (f.month % 12 + 12) % 12;
  // The constant makes 1 January 1970 day 0: 0 + 1 + 70 * 365 + 0 - 25551. The division adds the
  // leap days of earlier years only, so 1972 first counts in 1973; the current year's own leap day
  // is added below, from March on.
  long days = kCumulativeDays[month] + f.day + f.years * 365L + (f.years - 69) / 4 - 25551;
  if (leap(f.years) && month > 1) ++days;
  long seconds = f.second + f.minute * 60L + f.hour * 3600L + days * 86400L;
  return static_cast<uint32_t>(seconds);
}

// The result refers to one static record that the next call overwrites, so callers must use or
// copy it before converting another time.
const TimeFields& time_to_fields(uint32_t t) {
  static TimeFields fields;
  fields.second = static_cast<int>(t % 60);
  fields.minute = static_cast<int>(t / 60 % 60);
  fields.hour = static_cast<int>(t / 3600 % 24);
  long days = static_cast<long>(t / 86400);
  // Day 0 was a Thursday, so adding 4 makes Sunday 0.
  fields.weekday = static_cast<int>((days + 4) % 7);
  // Dividing by 365 ignores leap days and adding 1 overshoots, so the guess is never too low; the
  // loop steps back to the first year that starts on or before the day.
  int year = static_cast<int>(days / 365) + 1;  // years since 1970
  long yearday = 0;
  for (;; --year) {
    int years = year + 70;
    long start = year * 365L + (years - 1 - 68) / 4;  // leap days before this year since 1970
    yearday = days - start;
    if (yearday >= 0) break;
  }
  fields.years = year + 70;
  fields.yearday = static_cast<int>(yearday);
  // Searches back from December for the month that has begun: day 59 of a leap year lies before
  // March (60) but after February's start (31), giving 29 February.
  int month = 11;
  while (month > 0 && days_before_month(month, fields.years) > yearday) --month;
  fields.month = month;
  fields.day = static_cast<int>(yearday - days_before_month(month, fields.years)) + 1;
  fields.daylight = -1;
  return fields;
}

// Takes the local clock's fields as they stand, without subtracting its UTC offset, so the count
// represents local wall-clock time.
uint32_t time_now(uint32_t* out) {
  LocalTime now = local_now();
  TimeFields fields;
  fields.years = now.year - 1900;
  fields.month = now.month - 1;
  fields.day = now.day;
  fields.hour = now.hour;
  fields.minute = now.minute;
  fields.second = now.second;
  uint32_t seconds = time_from_fields(fields);
  if (out) *out = seconds;
  return seconds;
}

void dosdate_to_fields(const DosDate& packed, TimeFields& out) {
  // Looked up on the first call only and reused for every later date, whatever that date's season.
  static const int daylight = local_now().daylight ? 1 : 0;
  out.day = packed.date & 0x1F;
  out.month = ((packed.date >> 5) & 0x0F) - 1;
  out.years = ((packed.date >> 9) & 0x7F) + 80;
  out.hour = (packed.time >> 11) & 0x1F;
  out.minute = (packed.time >> 5) & 0x3F;
  out.second = (packed.time & 0x1F) * 2;
  out.daylight = daylight;
}

// Seconds are stored in steps of two, so 59 comes back as 58. The seven year bits cover 1980 to
// 2107; years outside that range wrap.
void fields_to_dosdate(const TimeFields& f, DosDate& out) {
  out.date = static_cast<uint16_t>((f.day & 0x1F) | (((f.month + 1) & 0x0F) << 5) |
                                   (((f.years - 80) & 0x7F) << 9));
  out.time = static_cast<uint16_t>(((f.second / 2) & 0x1F) | ((f.minute & 0x3F) << 5) |
                                   ((f.hour & 0x1F) << 11));
}

bool dosdate_plausible(const DosDate& packed) {
  int day = packed.date & 0x1F;
  int month = (packed.date >> 5) & 0x0F;
  int years = (packed.date >> 9) & 0x7F;
  int hour = (packed.time >> 11) & 0x1F;
  int minute = (packed.time >> 5) & 0x3F;
  // Years from 1990 to the end of the format's range: a date written after 2000 is as good as
  // one written before.
  return day != 0 && month >= 1 && month <= 12 && years >= 10 && hour <= 23 && minute <= 59;
}

void ascii_date_parse(const char* text, DosDate& out) {
  ascii_date_parse_at(text, out, local_now().year);
}

void ascii_date_parse_at(const char* text, DosDate& out, int current_year) {
  int day = 0, year = 0, hour = 0, minute = 0, second = 0, month = 0;
  char name[16] = {};
  out = DosDate{};
  // This default, 1 January 1980 at midnight, remains the result for null, empty or unreadable
  // text.
  pack(1980, 0, 1, 0, 0, 0, out);
  if (!text || !*text) return;
  // Tries "5 Jan 93 12:30:45", the same without seconds, then a form with a leading weekday, whose
  // skipped word is not counted. The width 15 leaves room in name for the terminator.
  if (std::sscanf(text, "%d %15s %d %d:%d:%d", &day, name, &year, &hour, &minute, &second) == 6 ||
      std::sscanf(text, "%d %15s %d %d:%d", &day, name, &year, &hour, &minute) == 5 ||
      std::sscanf(text, "%*s %d %15s %d %d:%d", &day, name, &year, &hour, &minute) == 5) {
    // Seconds are kept only from the full day-first form; "Mon 5 Jan 93 12:30" gets 0.
    if (std::sscanf(text, "%d %15s %d %d:%d:%d", &day, name, &year, &hour, &minute, &second) != 6)
      second = 0;
    month = month_from_name(name);
  } else if (std::sscanf(text, "%d/%d/%d %d:%d:%d", &month, &day, &year, &hour, &minute, &second) ==
             6) {
    // The slash form puts the month first and counts it from 1, while pack expects it from 0.
    month -= 1;
  } else {
    return;
  }
  pack(window_year(year, current_year), month, day, hour, minute, second, out);
}

std::string ftsc_date_text(uint32_t seconds) {
  const TimeFields& f = time_to_fields(seconds);
  char text[64];
  std::snprintf(text, sizeof text, "%02d %s %02d  %02d:%02d:%02d", f.day, kMonthNames[f.month],
                f.years % 100, f.hour, f.minute, f.second);
  return text;
}

std::string hudson_date_text(uint32_t seconds) {
  const TimeFields& f = time_to_fields(seconds);
  char text[48];
  std::snprintf(text, sizeof text, "%02d-%02d-%02d", f.month + 1, f.day, f.years % 100);
  return text;
}

std::string hudson_time_text(uint32_t seconds) {
  const TimeFields& f = time_to_fields(seconds);
  char text[48];
  std::snprintf(text, sizeof text, "%02d:%02d", f.hour, f.minute);
  return text;
}

std::string iso_date_text(uint32_t seconds) {
  const TimeFields& f = time_to_fields(seconds);
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", f.years + 1900, f.month + 1,
                f.day, f.hour, f.minute, f.second);
  return text;
}

uint32_t dosdate_to_seconds(const DosDate& packed) {
  TimeFields fields;
  dosdate_to_fields(packed, fields);
  return time_from_fields(fields);
}

DosDate seconds_to_dosdate(uint32_t seconds) {
  DosDate packed;
  fields_to_dosdate(time_to_fields(seconds), packed);
  return packed;
}

// Only a negative offset gets a sign: 3600 gives "0100" and -12600 gives "-0330".
std::string tzutc_text(long utc_offset) {
  const long minutes = (utc_offset < 0 ? -utc_offset : utc_offset) / 60;
  char text[16];
  std::snprintf(text, sizeof text, "%s%02ld%02ld", utc_offset < 0 ? "-" : "", minutes / 60 % 100,
                minutes % 60);
  return text;
}

// Accepts a leading plus too, though tzutc_text writes none. After the sign exactly four digits
// must remain, with minutes up to 59: "-0330" gives -(3 * 60 + 30) * 60 = -12600.
std::optional<long> tzutc_offset(std::string_view value) {
  const bool west = !value.empty() && value[0] == '-';
  if (!value.empty() && (value[0] == '-' || value[0] == '+')) value.remove_prefix(1);
  if (value.size() != 4) return std::nullopt;
  for (char c : value)
    if (c < '0' || c > '9') return std::nullopt;
  const long hours = (value[0] - '0') * 10 + (value[1] - '0');
  const long minutes = (value[2] - '0') * 10 + (value[3] - '0');
  if (minutes > 59) return std::nullopt;
  const long offset = (hours * 60 + minutes) * 60;
  return west ? -offset : offset;
}

std::string local_tzutc() {
  return tzutc_text(local_now().utc_offset);
}

}  // namespace ketlo
