// Cutting text into display lines, classifying them and recognising quotes.
#include "message/wrap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace ketlo {
namespace {

// A plain copy of a line's text and flags. Its equality lets EXPECT_EQ compare whole vectors of
// lines.
struct Line {
  std::string text;
  uint8_t flags;
  bool operator==(const Line&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Line.
// The flags are cast to int because a uint8_t would be printed as a character.
void PrintTo(const Line& line, std::ostream* os) {
  *os << "{\"" << line.text << "\", 0x" << std::hex << int(line.flags) << "}";
}

std::vector<Line> collect(const TextLines& lines) {
  std::vector<Line> out;
  for (const TextLine& line : lines) out.push_back({line.text, line.flags});
  return out;
}

// Takes the text by value because wrap_text removes what it has wrapped from the string it is
// given; the test parameters stay untouched.
std::vector<Line> wrap(std::string text, int width, bool keep_rest = true,
                       bool always_last = false) {
  return collect(wrap_text(text, width, keep_rest, always_last));
}

std::string repeat(char c, size_t n) {
  return std::string(n, c);
}

// In the expected flags, 0x40 marks a line ended by a carriage return and 0x20 one cut inside a
// word. A line cut at a blank, or the unfinished rest, has 0. The name becomes part of the test
// name, so it must be unique in its suite and hold no blanks.
struct WrapCase {
  const char* name;
  std::string text;
  int width;
  std::vector<Line> expected;
};

class WrapText : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapText, CutsAsExpected) {
  const WrapCase& c = GetParam();
  EXPECT_EQ(wrap(c.text, c.width), c.expected);
}

// 39 times "word " and "words": blanks at columns 79 and 159.
const std::string k200 = [] {
  // The length is 39 * 5 + 5 = 200. At width 80 that gives 79 characters, a dropped blank, 79
  // more, another dropped blank and a rest of 40.
  std::string text;
  for (int i = 0; i < 39; ++i) text += "word ";
  return text + "words";
}();

// Tabs fill up to the next multiple of 4: after "a" that is three blanks, after 78 characters two.
// Behind a full line one or two blanks vanish, but of three only one does, leaving "  word". A
// single blank before a carriage return vanishes too, so no empty line follows. The soft return
// literal is split in two because "\x8dcd" would be read as one longer hex escape, and the NUL
// case gives its length since the constructor would otherwise stop at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapText,
    ::testing::Values(
        // Five-character words: the cut falls on the blank after column 80.
        WrapCase{"Paragraph200",
                 k200 + "\r",
                 80,
                 {{k200.substr(0, 79), 0}, {k200.substr(80, 79), 0}, {k200.substr(160), 0x40}}},
        WrapCase{"LongWord", repeat('x', 100), 80, {{repeat('x', 80), 0x20}, {repeat('x', 20), 0}}},
        WrapCase{"WordThenLongWord",
                 "ab " + repeat('x', 100),
                 80,
                 {{"ab", 0}, {repeat('x', 80), 0x20}, {repeat('x', 20), 0}}},
        WrapCase{"Tab", "a\tb", 80, {{"a   b", 0}}},
        WrapCase{"TabOverLastColumn",
                 repeat('x', 78) + "\tyyy",
                 80,
                 {{repeat('x', 78) + "  ", 0}, {"yyy", 0}}},
        WrapCase{"ExactWidthThenCR",
                 repeat('x', 80) + "\rnext",
                 80,
                 {{repeat('x', 80), 0x40}, {"next", 0}}},
        WrapCase{"ExactWidthBlankCR",
                 repeat('x', 80) + " \rnext",
                 80,
                 {{repeat('x', 80), 0x40}, {"next", 0}}},
        WrapCase{"ExactWidthTwoBlanks",
                 repeat('x', 80) + "  word",
                 80,
                 {{repeat('x', 80), 0}, {"word", 0}}},
        WrapCase{"ExactWidthThreeBlanks",
                 repeat('x', 80) + "   word",
                 80,
                 {{repeat('x', 80), 0}, {"  word", 0}}},
        WrapCase{"SoftReturnsAndLineFeeds",
                 "ab\x8d"
                 "cd\nef\r\n",
                 80,
                 {{"abcdef", 0x40}}},
        WrapCase{"EmptyLines", "a\r\r\rb", 80, {{"a", 0x40}, {"", 0x40}, {"", 0x40}, {"b", 0}}},
        WrapCase{"WrapAtWidth",
                 "one two three four five six",
                 18,
                 {{"one two three four", 0}, {"five six", 0}}},
        WrapCase{"QuotePrefixNotRepeated",
                 " MB> alpha beta gamma delta",
                 15,
                 {{" MB> alpha beta", 0}, {"gamma delta", 0}}},
        WrapCase{"NulEndsText", std::string("ab\0cd", 5), 80, {{"ab", 0}}},
        WrapCase{"WidthTakenAtMost250",
                 repeat('x', 300),
                 1000,
                 {{repeat('x', 250), 0x20}, {repeat('x', 50), 0}}},
        WrapCase{"ControlCharactersKept",
                 "\x01MSGID: 1:2/3 abc\r",
                 80,
                 {{"\x01MSGID: 1:2/3 abc", 0x40}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WrapText, RestFlags) {
  // Without keep-rest the unfinished piece stays in the text for the caller.
  std::string text = "first\rsecond";
  // "first" and its carriage return are taken out of the text, which is why a named variable is
  // passed here instead of using the wrap helper.
  EXPECT_EQ(collect(wrap_text(text, 80, false, false)), (std::vector<Line>{{"first", 0x40}}));
  EXPECT_EQ(text, "second");

  // Keep-rest makes no line of an empty piece; always-last does.
  EXPECT_EQ(wrap("a\r", 80, true, false), (std::vector<Line>{{"a", 0x40}}));
  // Nothing follows the carriage return, so the extra line is empty and has no paragraph end.
  EXPECT_EQ(wrap("a\r", 80, false, true), (std::vector<Line>{{"a", 0x40}, {"", 0}}));
}

// A long body is wrapped a few kilobytes at a time; the lines must not depend on where the
// parts end (look-aheads at the last column, tabs, soft returns across the seams).
TEST(WrapText, WrappingInPartsEqualsWrappingAtOnce) {
  // The fixed seed gives the same body and the same parts on every run, so a failure can be
  // repeated.
  std::mt19937 random(12345);
  const std::string alphabet = "abcdefgh      \t\r\x8d\n";
  std::string body;
  for (int i = 0; i < 40000; ++i) {
    // Long runs without blanks now and then, so that cuts inside words happen too.
    if (random() % 500 == 0) body += repeat('z', 60 + random() % 150);
    body += alphabet[random() % alphabet.size()];
  }
  // The widths run from the narrowest, where nearly every character is a cut, to 250, the most
  // that wrapping accepts.
  for (int width : {1, 2, 20, 79, 80, 250}) {
    const std::vector<Line> whole = wrap(body, width);
    TextLines chain;
    std::string pending;
    size_t at = 0;
    while (at < body.size()) {
      // The last part may reach past the body. append() then takes only what is left, and the loop
      // ends because at has passed the size.
      const size_t part = 1 + random() % 300;
      pending.append(body, at, part);
      at += part;
      // Whatever is not yet a finished line stays in pending for the next round. Only the last
      // part asks to keep the rest; doing so earlier would turn each seam into a line end.
      wrap_into(chain, pending, width, at >= body.size(), false);
    }
    const std::vector<Line> parts = collect(chain);
    const auto differ = std::mismatch(parts.begin(), parts.end(), whole.begin(), whole.end());
    EXPECT_EQ(parts.size(), whole.size()) << "width " << width;
    // mismatch() stops at the end of the shorter list, so both iterators are checked before they
    // are read. Only the first difference is printed, not thousands of lines, and a list that is
    // merely shorter shows up in the size check above.
    if (differ.first != parts.end() && differ.second != whole.end())
      ADD_FAILURE() << "width " << width << ", line " << (differ.first - parts.begin()) << ": "
                    << ::testing::PrintToString(*differ.first) << " instead of "
                    << ::testing::PrintToString(*differ.second);
  }
}

struct ClassifyCase {
  const char* name;
  std::vector<Line> lines;     // text and layout flags in
  std::vector<uint8_t> kinds;  // flags out
};

class ClassifyLines : public ::testing::TestWithParam<ClassifyCase> {};

// The flags going in carry layout bits, and classify_lines adds the kind to them in place: 0x40 on
// a plain text line becomes 0x41.
TEST_P(ClassifyLines, SetsKinds) {
  const ClassifyCase& c = GetParam();
  TextLines chain;
  for (const Line& line : c.lines) chain.push_back({line.text, line.flags});
  classify_lines(chain);
  std::vector<uint8_t> kinds;
  for (const TextLine& line : chain) kinds.push_back(line.flags);
  EXPECT_EQ(kinds, c.kinds);
}

// A kind can depend on the neighbouring lines. "kludge value" becomes 0x48 because the kludge line
// before it has no paragraph end, while "MB> rest" after a wrapped quote line is plain text, 0x41,
// despite its prefix. A tear line counts with at most two lines after it, and of several origin
// lines only the last one does. In the final case 0xC1 loses its 0x80 bit and keeps the rest.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassifyLines,
    ::testing::Values(
        ClassifyCase{"KludgeAndWrappedKludge",
                     {{"\x01MSGID: 1:2/3 1", 0x40},
                      {"\x01PID: a very long", 0},
                      {"kludge value", 0x40},
                      {"text", 0x40}},
                     {0x48, 0x08, 0x48, 0x41}},
        ClassifyCase{
            "QuoteOnlyAfterParagraphEnd",
            {{"MB> first", 0x40}, {"MB> wrapped on", 0}, {"MB> rest", 0x40}, {" > x", 0x40}},
            {0x42, 0x02, 0x41, 0x42}},
        ClassifyCase{"QuoteAfterKludge",
                     {{"\x01"
                       "CHRS: IBMPC 2",
                       0x40},
                      {"XY>> deep", 0x40}},
                     {0x48, 0x42}},
        ClassifyCase{"TearAndOrigin",
                     {{"Hello", 0x40},
                      {"--- Ketlo/386 1.12+", 0x40},
                      {" * Origin: Somewhere (2:123/456)", 0x40}},
                     {0x41, 0x50, 0x44}},
        ClassifyCase{
            "BareTearBeforeOrigin", {{"---", 0x40}, {" * Origin: x (1:2/3)", 0x60}}, {0x50, 0x64}},
        ClassifyCase{"OnlyTheLastOriginCounts",
                     {{" * Origin: quoted (1:1/1)", 0x40},
                      {"text", 0x40},
                      {" * Origin: real (1:2/3)", 0x40}},
                     {0x41, 0x41, 0x44}},
        ClassifyCase{"TearWithTwoLinesAfter",
                     {{"--- x", 0x40}, {"a", 0x40}, {"b", 0x40}},
                     {0x50, 0x41, 0x41}},
        ClassifyCase{"TearWithThreeLinesAfterStaysText",
                     {{"--- x", 0x40}, {"a", 0x40}, {"b", 0x40}, {"c", 0x40}},
                     {0x41, 0x41, 0x41, 0x41}},
        ClassifyCase{"FoundBitCleared", {{"text", 0xC1}}, {0x41}}),
    [](const auto& info) { return std::string(info.param.name); });

// The first '>' must come early and have no '<' before it. Six characters in front are accepted
// and seven are not, so "12345<>" is within reach and fails only for its '<'. In "a>b<c" the '<'
// comes later and does no harm.
TEST(IsQuote, Cases) {
  struct Case {
    const char* text;
    int expected;
  };
  for (const Case& c :
       {Case{"MB> hello", 1}, Case{"<MB> hello", 0}, Case{"Hello there > x", 0}, Case{"a<b>c", 0},
        Case{">", 1}, Case{"", 0}, Case{"  XY>> deep", 1}, Case{"123456>", 1}, Case{"1234567>", 0},
        Case{"a>b<c", 1}, Case{"12345<>", 0}}) {
    // All cases share this one check, so the text is added to the message to show which of them
    // failed.
    EXPECT_EQ(is_quote(c.text), c.expected) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace ketlo
