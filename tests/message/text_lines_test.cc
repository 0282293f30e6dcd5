// Editing a message's lines in place: splitting and joining keep the text, the layout bits
// and every position held on other lines.
#include "message/text_lines.h"

#include <gtest/gtest.h>

#include <iterator>

namespace ketlo {
namespace {

TextLines three_lines() {
  return {{"first", kLineNormal | kLineParagraphEnd},
          {"hello world", kLineQuote},
          {"last", kLineNormal | kLineParagraphEnd}};
}

TEST(TextLines, SplitMovesTheEndToANewLineAndKeepsPositions) {
  TextLines lines = three_lines();
  const LinePos first = lines.begin();
  const LinePos middle = std::next(first);
  const LinePos last = std::next(middle);
  const LinePos tail = split_line(lines, middle, 5, kLineParagraphEnd);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(middle->text, "hello");
  EXPECT_EQ(middle->flags, kLineQuote | kLineParagraphEnd);
  EXPECT_EQ(tail->text, " world");
  EXPECT_EQ(tail->flags, kLineQuote);
  EXPECT_EQ(std::next(middle), tail);
  EXPECT_EQ(std::next(tail), last);
  EXPECT_EQ(first->text, "first");
  EXPECT_EQ(last->text, "last");

  // Past the end of the line: an empty new line, the old one keeps all its text.
  const LinePos empty = split_line(lines, last, 99, 0);
  EXPECT_EQ(last->text, "last");
  EXPECT_EQ(last->flags, kLineNormal);
  EXPECT_EQ(empty->text, "");
  EXPECT_EQ(empty->flags, kLineNormal | kLineParagraphEnd);
}

TEST(TextLines, JoinTakesTheNextLinesTextAndEnd) {
  TextLines lines = three_lines();
  const LinePos first = lines.begin();
  const LinePos middle = std::next(first);
  EXPECT_EQ(join_lines(lines, middle), middle);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(middle->text, "hello worldlast");
  EXPECT_EQ(middle->flags, kLineQuote | kLineParagraphEnd);
  EXPECT_EQ(first->text, "first");
  EXPECT_EQ(std::next(first), middle);

  // The last line has nothing to join.
  EXPECT_EQ(join_lines(lines, middle), middle);
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_EQ(middle->text, "hello worldlast");

  // Split then join gives the line back.
  split_line(lines, first, 2, 0);
  join_lines(lines, first);
  EXPECT_EQ(first->text, "first");
  EXPECT_EQ(first->flags, kLineNormal | kLineParagraphEnd);
}

}  // namespace
}  // namespace ketlo
