// Dates as the message bases keep them: seconds since 1970-01-01 00:00 of the local clock
// (no time-zone or daylight shift, every fourth year a leap year), broken-down fields, packed
// DOS date and time words, and date texts that other programs wrote.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ketlo {

struct TimeFields {
  int second = 0;
  int minute = 0;
  int hour = 0;
  int day = 1;     // 1-31
  int month = 0;   // 0-11
  int years = 70;  // since 1900
  int weekday = 4;
  int yearday = 0;
  int daylight = -1;
};

struct DosDate {
  uint16_t date = 0;  // bits 0-4 day, 5-8 month 1-12, 9-15 years since 1980
  uint16_t time = 0;  // bits 0-4 seconds / 2, 5-10 minute, 11-15 hour
};

// The current local date and time as seconds; also stored in *out when given.
uint32_t time_now(uint32_t* out = nullptr);
uint32_t time_from_fields(const TimeFields& fields);
// Exact inverse of time_from_fields for 1970-2099. Returns a static record that the next call
// overwrites.
const TimeFields& time_to_fields(uint32_t seconds);
void dosdate_to_fields(const DosDate& packed, TimeFields& out);
void fields_to_dosdate(const TimeFields& fields, DosDate& out);
// True when a packed *.MSG date may be used as it stands (day set, month 1-12, year 1990 or
// later, hour ≤ 23, minute ≤ 59); otherwise the date text is parsed.
bool dosdate_plausible(const DosDate& packed);
// Parses the date text forms other programs write; 1980-01-01 00:00:00 when none fits.
void ascii_date_parse(const char* text, DosDate& out);
// As ascii_date_parse with the current year given (for tests and for a fixed clock).
void ascii_date_parse_at(const char* text, DosDate& out, int current_year);

// "06 Feb 97  12:34:56": the date text of *.MSG and Squish headers.
std::string ftsc_date_text(uint32_t seconds);
// "02-06-97" and "12:34": the Hudson date and time texts.
std::string hudson_date_text(uint32_t seconds);
std::string hudson_time_text(uint32_t seconds);
// "1997-02-06 12:34:56": the date text of listings for scripts.
std::string iso_date_text(uint32_t seconds);

// The value of a TZUTC control line for an offset east of UTC in seconds: four digits of
// hours and minutes, "-" west of UTC and no sign east of it ("0100", "-0500", "0000").
std::string tzutc_text(long utc_offset);
// The offset in seconds of a TZUTC value ("0100", "-0500", "+0530" as some programs write
// it), or none for a value that is not one.
std::optional<long> tzutc_offset(std::string_view value);
// The TZUTC value of the local clock now.
std::string local_tzutc();

// Seconds from packed words, and back.
uint32_t dosdate_to_seconds(const DosDate& packed);
DosDate seconds_to_dosdate(uint32_t seconds);

extern const char* const kMonthNames[12];

}  // namespace ketlo
