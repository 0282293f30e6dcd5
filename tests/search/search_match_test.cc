// The matcher against a table of items and texts, and whole messages against lines of items.
#include "search/search_match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/message_matches.h"

namespace ketlo {
namespace {

// Tests the matching at two levels: search_match on one item and one piece of text, and
// message_matches on whole messages against lines of items. An item has to go through
// prepare_item, which also takes the case folding, before it can match; the helper here does that
// and records a failure if preparation fails. Messages are filled in memory, so no message base is
// needed.
SearchItem item(const std::string& text, uint16_t options, uint16_t places = kPlaceBody,
                const CaseFold& fold = ascii_case_fold()) {
  SearchItem i;
  i.text = text;
  i.options = options;
  i.places = places;
  EXPECT_EQ(prepare_item(i, fold), 0) << text;
  return i;
}

TEST(SearchMatch, Table) {
  const CaseFold& pc = case_fold("IBMPC");
  const CaseFold& latin = case_fold("LATIN-1");
  // The expected value is the offset of the match, or -1 for none. The flags say that the text is
  // a piece of something longer: with kMatchContinues its start is no word boundary, with
  // kMatchContinued its end is none. In "x12 12" the whole-word expression is refused at offset 1,
  // because x stands before it, and the search goes on to 4.
  const struct {
    const char* name;
    std::string text;
    std::string pattern;
    uint16_t options;
    const CaseFold* fold;
    int flags;
    long expected;
  } cases[] = {
      {"pattern longer than text", "abcd", "abcde", 0, &ascii_case_fold(), 0, -1},
      {"pattern equal to text", "abcde", "abcde", 0, &ascii_case_fold(), 0, 0},
      {"found after a false start", "xxabxabc", "abc", 0, &ascii_case_fold(), 0, 5},
      {"case ignored", "Hello WORLD", "world", 0, &ascii_case_fold(), 0, 6},
      {"case sensitive refuses", "Hello WORLD", "world", kItemCaseSensitive, &ascii_case_fold(), 0,
       -1},
      {"case sensitive finds", "WORLD world", "world", kItemCaseSensitive, &ascii_case_fold(), 0,
       6},
      {"word before a full stop", "the cat.", "cat", kItemWholeWord, &ascii_case_fold(), 0, 4},
      {"word inside a word", "concatenate", "cat", kItemWholeWord, &ascii_case_fold(), 0, -1},
      {"word at the start", "cat and dog", "cat", kItemWholeWord, &ascii_case_fold(), 0, 0},
      {"word at the end of a line", "a cat\rnext", "cat", kItemWholeWord, &ascii_case_fold(), 0, 2},
      {"start of a continued piece", "cat and", "cat", kItemWholeWord, &ascii_case_fold(),
       kMatchContinues, -1},
      {"end of a piece continued", "a cat", "cat", kItemWholeWord, &ascii_case_fold(),
       kMatchContinued, -1},
      {"later whole word after a refused one", "cats cat", "cat", kItemWholeWord,
       &ascii_case_fold(), 0, 5},
      {"CP437 capitals fold", "GR\x9AN", "gr\x81n", 0, &pc, 0, 0},
      {"CP437 umlaut in the pattern", "gr\x81n", "GR\x9AN", 0, &pc, 0, 0},
      {"Latin-1 capitals fold", "\xC4RGER", "\xE4rger", 0, &latin, 0, 0},
      {"Latin-1 bytes are no letters in ASCII", "\xC4rger", "\xE4rger", 0, &ascii_case_fold(), 0,
       -1},
      {"regular expression", "order 12345 sent", "/[0-9]{5}/", 0, &ascii_case_fold(), 0, 6},
      {"regular expression ignores case", "Hello", "/h.l/", 0, &ascii_case_fold(), 0, 0},
      {"regular expression as a whole word", "x12 12", "/[0-9]+/", kItemWholeWord,
       &ascii_case_fold(), 0, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // search_match is given no folding of its own, so the one to use must be settled when the item
    // is prepared.
    const SearchItem i = item(c.pattern, c.options, kPlaceBody, *c.fold);
    EXPECT_EQ(search_match(c.text.data(), c.text.size(), i, c.flags), c.expected);
  }
}

TEST(SearchMatch, BrokenRegularExpressionIsRefusedAndMatchesNothing) {
  // Built by hand, since the item helper expects preparation to succeed.
  SearchItem i;
  i.text = "/a(/";
  EXPECT_EQ(prepare_item(i), -1);
  // The text holds just what stands between the slashes, so a fallback to a plain search for it
  // would be noticed.
  EXPECT_EQ(search_match("a(", 2, i, 0), -1);
}

void fill(MessageRecord& m, const std::string& from, const std::string& subject,
          const std::string& body) {
  m.header.from = from;
  m.header.subject = subject;
  m.text_blocks = TextBlocks(64, 16, 1024);
  m.text_blocks.append(body.c_str());
}

TEST(MessageMatches, LinesAreOredAndTheirItemsAnded) {
  std::vector<SearchLine> lines = {
      {item("Bob", 0, kPlaceFrom), item("meeting", kItemWholeWord, kPlaceSubject)}};
  MessageRecord both, only_from, only_subject;
  fill(both, "Bob Smith", "The meeting", "body");
  fill(only_from, "Bob Smith", "Other", "body");
  fill(only_subject, "Ann", "meeting today", "body");
  EXPECT_EQ(message_matches(both, lines), 1);
  EXPECT_EQ(message_matches(only_from, lines), 0);
  EXPECT_EQ(message_matches(only_subject, lines), 0);
  // The new line matches only_subject by its "today" although the first line still fails for want
  // of Bob; only_from has the subject "Other" and fails both.
  lines.push_back({item("today", 0, kPlaceSubject)});
  EXPECT_EQ(message_matches(only_subject, lines), 1);
  EXPECT_EQ(message_matches(only_from, lines), 0);
}

TEST(MessageMatches, NotItemMatchesWhatLacksTheText) {
  // Case is ignored here as well, so the text is found in "More SPAM here" and the negated item
  // fails.
  const std::vector<SearchLine> lines = {{item("spam", kItemNot, kPlaceSubject)}};
  MessageRecord clean, spam;
  fill(clean, "A", "Hello", "body");
  fill(spam, "A", "More SPAM here", "body");
  EXPECT_EQ(message_matches(clean, lines), 1);
  EXPECT_EQ(message_matches(spam, lines), 0);
  const std::vector<SearchLine> body_not = {{item("word", kItemNot, kPlaceBody)}};
  EXPECT_EQ(message_matches(clean, body_not), 1);
}

TEST(MessageMatches, BodyBlocksAndTheirSeams) {
  MessageRecord m;
  // Block 1 ends "... concat", block 2 starts "enate here": whole-word cat is not found
  // across the seam; a plain search finds "catena" joined from both sides.
  m.text_blocks = TextBlocks(32, 0, 32);
  m.text_blocks.append("some words and then a concat");
  m.text_blocks.append("enate here and more words!");
  // Without a second block there would be no seam, and the checks below would prove nothing about
  // one.
  ASSERT_EQ(m.text_blocks.blocks().size(), 2u);
  EXPECT_EQ(message_matches(m, {{item("cat", kItemWholeWord)}}), 0);
  EXPECT_EQ(message_matches(m, {{item("catena", 0)}}), 1);
  // This word lies wholly inside the second block with blanks around it, so the seam does not
  // affect its word boundaries.
  EXPECT_EQ(message_matches(m, {{item("here", kItemWholeWord)}}), 1);
  EXPECT_EQ(message_matches(m, {{item("absent", 0)}}), 0);
  // The control text is a place of its own: an item for the kludges finds it, and one for the body
  // must not.
  m.control = "\x01MSGID: 1:2/3 abc";
  EXPECT_EQ(message_matches(m, {{item("msgid", 0, kPlaceKludges)}}), 1);
  EXPECT_EQ(message_matches(m, {{item("msgid", 0, kPlaceBody)}}), 0);
}

}  // namespace
}  // namespace ketlo
