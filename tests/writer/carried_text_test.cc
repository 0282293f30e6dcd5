// Text carried into a new message: tear, origin and control lines defused, and the origin-line
// test in both of its forms (finding the tear-and-origin part, and checking and cutting an
// origin line).
#include "writer/carried_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_capture.h"

namespace ketlo::testing {
namespace {

std::vector<std::string> texts(const TextLines& lines) {
  std::vector<std::string> out;
  for (const TextLine& line : lines) out.push_back(line.text);
  return out;
}

// Each line is changed in place and keeps its length. Control lines lose their first character to
// "@", even where it was a plain letter, as in SEEN-BY; a tear gets "___" for "---"; an origin
// gets " - " for " * ". A tear-like line of normal kind is changed only at the end of the text.
TEST(DefuseLines, TearOriginAndControlLinesStopActingAsSuch) {
  // The origin in capitals is defused too, though check_origin below does not recognise that
  // spelling. The line marked as origin but starting with "---" shows that the text, not the kind,
  // decides which replacement is made.
  TextLines lines = {
      {"\x01MSGID: 2:280/1 1234abcd", kLineControl},
      {"SEEN-BY: 280/1 5", kLineControl},
      {"--- is a tear line", kLineNormal},
      {"Plain text", kLineNormal},
      {"--- Ketlo/386", kLineTear},
      {" * Origin: Home (2:280/1)", kLineOrigin},
      {" * ORIGIN: Shouted (2:280/2)", kLineOrigin},
      {"--- tear marked as origin", kLineOrigin},
      {"--- last words", kLineNormal},
  };
  defuse_lines(lines);
  EXPECT_EQ(texts(lines), (std::vector<std::string>{
                              "@MSGID: 2:280/1 1234abcd", "@EEN-BY: 280/1 5",
                              "--- is a tear line",  // a normal line in the middle stays
                              "Plain text", "___ Ketlo/386", " - Origin: Home (2:280/1)",
                              " - ORIGIN: Shouted (2:280/2)", "___ tear marked as origin",
                              "___ last words",  // the last line, whatever its kind
                          }));
}

// The tear test for the last line ignores the line's kind, so the "---" in the middle, a normal
// line, becomes "___" because only an empty line follows it.
TEST(DefuseLines, AnEmptyLastLineHandsTheTearTestToTheLineAboveIt) {
  TextLines lines = {{"Text", kLineNormal}, {"---", kLineNormal}, {"", kLineNormal}};
  defuse_lines(lines);
  EXPECT_EQ(texts(lines), (std::vector<std::string>{"Text", "___", ""}));

  // Here no line stands above the empty one, so the step upwards must stop at the start of the
  // list. The list without lines after it has no last line at all.
  TextLines alone = {{"", kLineNormal}};
  defuse_lines(alone);
  EXPECT_EQ(texts(alone), (std::vector<std::string>{""}));
  TextLines none;
  defuse_lines(none);
  EXPECT_TRUE(none.empty());
}

// One call of the form that takes a position: result 0 means a tear or origin was found, 1 that
// there is none. The text is trimmed at its end in both cases, so trimmed is checked for each row.
struct FoundCase {
  const char* name;
  std::string text;
  int result;
  std::string trimmed;  // the text after the call
  size_t found;         // meaningful when result is 0
};

class CheckOriginFound : public ::testing::TestWithParam<FoundCase> {};

TEST_P(CheckOriginFound, FindsTheTearAndOriginPart) {
  const FoundCase& c = GetParam();
  std::string text = c.text;
  // No row expects this position, so a call that returned 0 without setting found would fail the
  // comparison.
  size_t found = 12345;
  EXPECT_EQ(check_origin(text, &found), c.result);
  EXPECT_EQ(text, c.trimmed);
  if (c.result != 0) return;
  EXPECT_EQ(found, c.found);
  // The callers cut there and put a new part (or the old one) behind what comes before.
  EXPECT_EQ(text.substr(0, found) + text.substr(found), c.trimmed);
  // Unless the part starts the text, found is the carriage return before it, not its first
  // character. In "Hello\r--- Ketlo" that is 5: cutting there leaves "Hello", and a caller has to
  // put a carriage return back before adding a new part. At 0 there is no such character to check.
  if (found > 0) {
    EXPECT_EQ(text[found], '\r');
    std::string cut = text;
    cut.resize(found);
    EXPECT_EQ(cut + "\r" + text.substr(found + 1), c.trimmed);
  }
}

// Positions count from 0. In TearAndOrigin "Hello" fills 0 to 4 and the carriage returns are at 5
// and 6, so 6 is found and the empty line's own line end stays in front of the cut. Where both
// lines are present the tear decides the position, not the origin.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckOriginFound,
    ::testing::Values(FoundCase{"TearAndOrigin",
                                "Hello\r\r--- Ketlo\r * Origin: Home (2:280/1)\r \t\r\n", 0,
                                "Hello\r\r--- Ketlo\r * Origin: Home (2:280/1)", 6},
                      FoundCase{"OriginAlone", "Hello\rWorld\r * Origin: Home (2:280/1)", 0,
                                "Hello\rWorld\r * Origin: Home (2:280/1)", 11},
                      FoundCase{"TearAlone", "Hello\r--- Ketlo\r", 0, "Hello\r--- Ketlo", 5},
                      FoundCase{"OriginOnTheFirstLine", " * Origin: Home (2:280/1)\r", 0,
                                " * Origin: Home (2:280/1)", 0},
                      FoundCase{"TearOnTheFirstLine", "--- Ketlo\r * Origin: Home (2:280/1)", 0,
                                "--- Ketlo\r * Origin: Home (2:280/1)", 0},
                      FoundCase{"EmptyLineAboveTheOrigin", "Hi\r\r * Origin: Home (2:280/1)", 0,
                                "Hi\r\r * Origin: Home (2:280/1)", 3},
                      FoundCase{"NoOrigin", "Hello\rWorld\r\r", 1, "Hello\rWorld", 0},
                      FoundCase{"OriginInOtherCase", "Hello\r * ORIGIN: Home (2:280/1)", 1,
                                "Hello\r * ORIGIN: Home (2:280/1)", 0},
                      FoundCase{"OnlyBlanks", " \r\n\t ", 1, "", 0}),
    [](const auto& info) { return info.param.name; });

// One call of the form without a position, which looks at the last line only. The field after
// holds the text that must remain, also when the result is 1: trailing line ends are gone even
// then.
struct CheckCase {
  const char* name;
  std::string text;
  int result;
  std::string after;
};

class CheckOriginLine : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckOriginLine, ChecksAndCutsTheLastLine) {
  const CheckCase& c = GetParam();
  std::string text = c.text;
  // Reports are captured because this form can warn about a long origin line; none of these rows
  // may do so.
  capture_reports();
  EXPECT_EQ(check_origin(text), c.result);
  EXPECT_EQ(text, c.after);
  EXPECT_TRUE(captured_reports().empty());
  set_report_handler(nullptr);
}

// A valid line is cut behind its last closing bracket and ended with exactly one carriage return,
// so the "x" after "(2:280/1)" goes while "(the old one)" stays. In "a) (b" the closing bracket
// comes before the last opening one and does not close it, so the line is refused and left as it
// was.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckOriginLine,
    ::testing::Values(CheckCase{"Valid", "Hi\r * Origin: Home (2:280/1)\r\r", 0,
                                "Hi\r * Origin: Home (2:280/1)\r"},
                      CheckCase{"TextAfterTheBracketIsCut",
                                "Hi\r * Origin: Home (2:280/1) and more  ", 0,
                                "Hi\r * Origin: Home (2:280/1)\r"},
                      CheckCase{"TheLastBracketCounts", " * Origin: Pub (the old one) (2:280/1)x",
                                0, " * Origin: Pub (the old one) (2:280/1)\r"},
                      CheckCase{"NoClosingBracket", "Hi\r * Origin: Home (2:280/1", 1,
                                "Hi\r * Origin: Home (2:280/1"},
                      CheckCase{"ClosingBracketOnlyBeforeTheLastOpening", "Hi\r * Origin: a) (b", 1,
                                "Hi\r * Origin: a) (b"},
                      CheckCase{"NoBracket", "Hi\r * Origin: Home", 1, "Hi\r * Origin: Home"},
                      CheckCase{"TearLineIsNoOrigin", "Hi\r--- Ketlo\r", 1, "Hi\r--- Ketlo"},
                      CheckCase{"Empty", "", 1, ""}),
    [](const auto& info) { return info.param.name; });

TEST(CheckOrigin, WarnsAboutAnOriginLineLongerThan80Characters) {
  capture_reports();
  // 11 characters before the filler, 60 of filler and 10 for the address make 81, one over the
  // limit.
  const std::string line = " * Origin: " + std::string(60, 'x') + " (2:280/1)";
  ASSERT_GT(line.size(), 80u);
  std::string text = "Hi\r" + line + " tail";
  // The length only causes a warning: the result is still 0 and the tail is cut as usual, with the
  // long line kept whole.
  EXPECT_EQ(check_origin(text), 0);
  EXPECT_EQ(text, "Hi\r" + line + "\r");
  EXPECT_EQ(captured_reports(), (std::vector<std::string>{"Warning, Origin line too long!!"}));

  // The first report must go, or the check for silence at the end would see it. One "x" less gives
  // 80 characters; the 3 subtracted below are "Hi" and its carriage return, which are not part of
  // the line.
  captured_reports().clear();
  std::string short_text = "Hi\r * Origin: " + std::string(59, 'x') + " (2:280/1)";
  ASSERT_EQ(short_text.size() - 3, 80u);
  EXPECT_EQ(check_origin(short_text), 0);
  EXPECT_TRUE(captured_reports().empty()) << "80 characters are still allowed";
  set_report_handler(nullptr);
}

}  // namespace
}  // namespace ketlo::testing
