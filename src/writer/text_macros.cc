/*
 * Expands the "%" words of a template from the header of the message answered and, when given, of
 * the message being written. expand_text_macros scans the text once from left to right, looks up
 * each "%" word in kWords and appends what value_of makes of it. Values go straight to the output,
 * so a "%" inside a subject is not expanded again. A new word needs an entry in the enum, in the
 * table and in the switch of value_of.
 */
#include "writer/text_macros.h"

#include <strings.h>

#include <cstdio>

#include "core/address.h"
#include "msgbase/dates.h"

namespace ketlo {
namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

enum class Word {
  to,
  thisto,
  fto,
  thisfto,
  from,
  thisfrom,
  ffrom,
  thisffrom,
  subj,
  orig,
  dest,
  time,
  year,
  mmon,
  mon,
  day,
  dow,
  percent,
  newline
};

// A word matches by its own letters, whatever follows them: "%tomorrow" gives the recipient and
// then "morrow". An entry that begins with the letters of another must therefore stand before it
// in kWords.
struct WordName {
  const char* letters;
  Word word;
  bool of_this;  // needs this message
};
// The order in which the words are tried.
constexpr WordName kWords[] = {
    {"to", Word::to, false},       {"thisto", Word::thisto, true},
    {"fto", Word::fto, false},     {"thisfto", Word::thisfto, true},
    {"from", Word::from, false},   {"thisfrom", Word::thisfrom, true},
    {"ffrom", Word::ffrom, false}, {"thisffrom", Word::thisffrom, true},
    {"subj", Word::subj, false},   {"orig", Word::orig, false},
    {"dest", Word::dest, false},   {"time", Word::time, false},
    {"year", Word::year, false},   {"mmon", Word::mmon, false},
    {"mon", Word::mon, false},     {"day", Word::day, false},
    {"dow", Word::dow, false},     {"%", Word::percent, false},
    {"\\n", Word::newline, false},
};

// The recipient as a greeting names it: the internet address when there is one.
const std::string& recipient(const MsgHeader& header) {
  return header.dest_address_text.empty() ? header.to : header.dest_address_text;
}

std::string two_digits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%2.2i", value);
  return text;
}

// The cases for this message read current without a test; expand_text_macros skips those words
// when it is null.
std::string value_of(Word word, const MsgHeader& original, const MsgHeader* current) {
  const TimeFields& when = time_to_fields(original.date_written);
  // Months count from 0. One out of range becomes 0, so a bad date gives "Jan" and "01" instead of
  // reading past kMonths.
  const int month = when.month >= 0 && when.month < 12 ? when.month : 0;
  switch (word) {
    case Word::to:
      return recipient(original);
    case Word::thisto:
      return recipient(*current);
    case Word::fto:
      return first_name(recipient(original));
    case Word::thisfto:
      return first_name(recipient(*current));
    case Word::from:
      return original.from;
    case Word::thisfrom:
      return current->from;
    case Word::ffrom:
      return first_name(original.from);
    case Word::thisffrom:
      return first_name(current->from);
    case Word::subj:
      return original.subject;
    case Word::orig:
      return format_address(original.orig);
    case Word::dest:
      return format_address(original.dest);
    case Word::time:
      return two_digits(when.hour) + ":" + two_digits(when.minute);
    case Word::year: {
      char text[16];
      std::snprintf(text, sizeof text, "%4.4i", when.years + 1900);
      return text;
    }
    case Word::mmon:
      return two_digits(month + 1);
    case Word::mon:
      return kMonths[month];
    case Word::day:
      return two_digits(when.day);
    case Word::dow:
      return kWeekdays[when.weekday >= 0 && when.weekday < 7 ? when.weekday : 0];
    case Word::percent:
      return "%";
    case Word::newline:
      return "\r";
  }
  return {};
}

}  // namespace

// An "@" wins even over an earlier blank; with neither, the whole name comes back. "guest@host"
// gives "guest", "Red Fox" gives "Red".
std::string first_name(std::string_view name) {
  const size_t at = name.find('@');
  return std::string(name.substr(0, at != std::string_view::npos ? at : name.find(' ')));
}

std::string expand_text_macros(std::string_view text, const MsgHeader& original,
                               const MsgHeader* current) {
  std::string out;
  size_t i = 0;
  // The length is tested before each step, so one value can still run past the limit: 398
  // characters and a value of 10 make 408, which the resize below cuts to 399.
  while (i < text.size() && out.size() < kExpandedTextMax) {
    if (text[i] != '%') {
      out += text[i++];
      continue;
    }
    // The "%" is passed over before the table is searched, so without a match the letters behind
    // it are copied as plain text: "%xyz" gives "xyz".
    ++i;
    const std::string_view rest = text.substr(i);
    for (const WordName& name : kWords) {
      const size_t length = std::char_traits<char>::length(name.letters);
      if (name.of_this && !current) continue;
      // The size test has to come first: rest has no terminator of its own, and strncasecmp could
      // read past its end.
      if (rest.size() < length || strncasecmp(rest.data(), name.letters, length) != 0) continue;
      out += value_of(name.word, original, current);
      i += length;
      break;
    }
  }
  if (out.size() > kExpandedTextMax) out.resize(kExpandedTextMax);
  return out;
}

}  // namespace ketlo
