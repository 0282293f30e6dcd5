// The "%" words of greetings and sign-offs.
#include "writer/text_macros.h"

#include <gtest/gtest.h>

#include "msgbase/dates.h"

namespace ketlo::testing {
namespace {

// One address has no point and the other has point 2, so both written forms are covered: 2:280/1
// and 1:123/456.2.
MsgHeader original_header() {
  MsgHeader h;
  h.from = "John Doe";
  h.to = "Mary Major";
  h.subject = "Meeting";
  h.orig = {2, 280, 1, 0};
  h.dest = {1, 123, 456, 2};
  TimeFields when{};
  when.years = 126;  // 2026
  when.month = 2;    // March
  when.day = 5;
  when.hour = 9;
  when.minute = 7;
  h.date_written = time_from_fields(when);
  return h;
}

// Plain words read the original and those starting with "this" the message being written; an "f"
// before the field gives the first name. Letter case does not matter. An unknown word loses just
// its "%", "%%" gives one "%", and "%\n" typed as two characters after the "%" becomes a CR.
TEST(ExpandTextMacros, EveryWord) {
  const MsgHeader original = original_header();
  MsgHeader mine;
  mine.from = "Rita Roe";
  mine.to = "Sam Smith";
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"Hello %ffrom!", "Hello John!"},
      {"%from wrote to %to (%fto)", "John Doe wrote to Mary Major (Mary)"},
      {"%thisfrom %thisffrom %thisto %thisfto", "Rita Roe Rita Sam Smith Sam"},
      {"Re %subj from %orig to %dest", "Re Meeting from 2:280/1 to 1:123/456.2"},
      {"%day %mon %year %time, month %mmon", "05 Mar 2026 09:07, month 03"},
      {"%%to", "%to"},
      {"%xyz", "xyz"},
      {"%TO and %From", "Mary Major and John Doe"},
      {"%toto", "Mary Majorto"},  // "to" is tried first and wins
      {"line one%\\nline two", "line one\rline two"},
      {"trailing %", "trailing "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(expand_text_macros(c.text, original, &mine), c.expected) << c.text;
}

TEST(ExpandTextMacros, InternetSenderAndWordsOfThisWithoutAMessage) {
  MsgHeader original = original_header();
  original.from = "jdoe@example.org";
  // An address text wins over the recipient's name, so %to gives this and not "Mary Major". The
  // first name of an address is the part before the "@".
  original.dest_address_text = "mary@example.net";
  EXPECT_EQ(expand_text_macros("Hi %ffrom, %fto / %to", original, nullptr),
            "Hi jdoe, mary / mary@example.net");
  // Without this message its words are not known: the "%" is dropped, "this…" copied.
  EXPECT_EQ(expand_text_macros("%thisfrom", original, nullptr), "thisfrom");
}

TEST(ExpandTextMacros, Weekday) {
  EXPECT_EQ(expand_text_macros("%dow", original_header(), nullptr), "Thu");  // 2026-03-05
}

TEST(ExpandTextMacros, CutAt399Characters) {
  const MsgHeader original = original_header();
  const std::string text(500, 'x');
  EXPECT_EQ(expand_text_macros(text, original, nullptr).size(), kExpandedTextMax);
  // The 60 macros are 300 characters as typed, below the limit, but 480 once expanded, so this
  // checks that the result is cut and not just the input.
  std::string many;
  for (int i = 0; i < 60; ++i) many += "%from";  // 60 * 8 characters
  EXPECT_EQ(expand_text_macros(many, original, nullptr).size(), kExpandedTextMax);
}

}  // namespace
}  // namespace ketlo::testing
