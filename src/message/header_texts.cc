// Date and address texts of the reader's screens.
#include "message/header_texts.h"

#include <cstdio>

#include "config/config.h"
#include "msgbase/dates.h"

namespace ketlo {

namespace {

constexpr size_t kFileListMax = 70;

std::string file_entry(const StringItem& item) {
  std::string entry = item.text.substr(0, kFileListMax);
  if (item.extra && !item.extra->empty()) {
    const std::string joined = (option_set(opt_frq_password_joined) ? "!" : " !") + *item.extra;
    // The password goes in whole or not at all: a 60-character name with an 11-character password
    // makes 71, so the name stands alone.
    if (entry.size() + item.extra->size() < kFileListMax + 1) entry += joined;
  }
  return entry;
}

const char* const kDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

}  // namespace

std::string format_date(uint32_t seconds, int style) {
  if (seconds == 0) return "-";
  const TimeFields& t = time_to_fields(seconds);
  // A damaged date may break down into fields outside the name tables.
  const char* month = kMonthNames[(t.month >= 0 && t.month < 12) ? t.month : 0];
  const char* day = kDayNames[(t.weekday >= 0 && t.weekday < 7) ? t.weekday : 0];
  char text[64];
  switch (style) {
    case kDateLong:
      // The precision in %2.2i pads with zeros, so day 5 prints as 05; years % 100 leaves the last
      // two digits of the year.
      std::snprintf(text, sizeof text, "%s %s %2.2i '%2.2i, %2.2i:%2.2i:%2.2i", day, month, t.day,
                    t.years % 100, t.hour, t.minute, t.second);
      break;
    case kDateShort:
      std::snprintf(text, sizeof text, "%s %2.2i", month, t.day);
      break;
    // Style is a plain int, so a value outside DateStyle also ends up in this form.
    default:
      std::snprintf(text, sizeof text, "%s %s %2.2i, %2.2i:%2.2i", day, month, t.day, t.hour,
                    t.minute);
      break;
  }
  return text;
}

void append_file_entries(std::string& text, const StringList& list) {
  for (const StringItem& item : list) {
    const std::string entry = file_entry(item);
    const size_t blank = text.empty() ? 0 : 1;
    // An entry that does not fit is passed over without ending the loop, so a shorter one behind
    // it can still go in. With 60 characters in text, an entry of 12 needs 73 and is skipped,
    // while one of 9 makes exactly 70.
    if (text.size() + blank + entry.size() > kFileListMax) continue;
    if (blank) text += ' ';
    text += entry;
  }
}

}  // namespace ketlo
