// The keyword and command tables hold CRCs; the words beside them are what users write. These
// tests keep the two in agreement and keep the documentation and the shipped files in step.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_words.h"
#include "config/commands.h"
#include "config/config_keywords.h"
#include "config/config_reader.h"
#include "config/config_test_util.h"
#include "core/crc32.h"
#include "temp_dir.h"

namespace ketlo {
namespace {

std::string source_file(const std::string& name) {
  return testing::read_file(std::string(KETLO_SOURCE_DIR) + "/" + name);
}

// Spelling the ranges out keeps the answer independent of the locale, and a char with its high bit
// set is just not a keyword character.
bool keyword_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The words written in backticks in a text.
std::set<std::string> backticked_words(const std::string& text) {
  std::set<std::string> words;
  // Backticks are taken in pairs: the search resumes after the closing one, so "`A` and `B`" gives
  // A and B but not " and ". A last backtick without a partner ends the loop. A fence of three
  // backticks keeps the pairing even, with the fenced block entering the set as one long word.
  for (size_t open = text.find('`'); open != std::string::npos; open = text.find('`', open + 1)) {
    size_t close = text.find('`', open + 1);
    if (close == std::string::npos) break;
    words.insert(text.substr(open + 1, close - open - 1));
    open = close;
  }
  return words;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The first word of every line, with a leading ";" taken off.
std::set<std::string> line_keywords(const std::string& text) {
  std::set<std::string> words;
  for (const std::string& line : lines_of(text)) {
    // rfind with position 0 can only match at the start of the line, so a ";" further along is
    // left alone.
    size_t start = line.rfind(';', 0) == 0 ? 1 : 0;
    size_t end = start;
    while (end < line.size() && keyword_character(line[end])) ++end;
    // A line that is blank, indented or a "; prose" comment stops at its first character, leaving
    // end equal to start, and adds nothing. ";NAME x" and "NAME x" both add NAME.
    if (end > start) words.insert(line.substr(start, end - start));
  }
  return words;
}

TEST(KeywordTables, EveryWordHashesToItsCrc) {
  for (const ConfigKeyword& keyword : config_keywords())
    EXPECT_EQ(keyword_crc(keyword.word), keyword.crc) << keyword.word;
}

TEST(KeywordTables, SixTablesInTheirOrderAndNoCrcTwice) {
  const KeywordKind kOrder[] = {KeywordKind::import_path, KeywordKind::handler,
                                KeywordKind::string,      KeywordKind::option,
                                KeywordKind::colour,      KeywordKind::v7_kind};
  // The import table holds the seven tosser files and our own FIDOCONFIG.
  const size_t kSizes[] = {8, 10, 17, 30, 35, 3};
  size_t at = 0;
  for (size_t t = 0; t < 6; ++t) {
    for (size_t i = 0; i < kSizes[t]; ++i, ++at) {
      ASSERT_LT(at, config_keywords().size());
      EXPECT_EQ(config_keywords()[at].kind, kOrder[t]) << config_keywords()[at].word;
    }
  }
  EXPECT_EQ(at, config_keywords().size());

  std::set<uint32_t> seen;
  for (const ConfigKeyword& keyword : config_keywords())
    EXPECT_TRUE(seen.insert(keyword.crc).second) << keyword.word;
  for (const TextKeywordEntry& text : text_keywords())
    EXPECT_EQ(find_config_keyword(keyword_crc(text.word)), nullptr) << text.word;

  std::set<uint32_t> option_bits;
  std::set<uint32_t> colour_slots;
  for (const ConfigKeyword& keyword : config_keywords()) {
    if (keyword.kind == KeywordKind::option) {
      EXPECT_TRUE(option_bits.insert(keyword.value).second) << keyword.word;
    }
    if (keyword.kind == KeywordKind::colour) {
      EXPECT_TRUE(colour_slots.insert(keyword.value).second) << keyword.word;
    }
  }
  EXPECT_EQ(option_bits.size(), 30u);
  EXPECT_EQ(colour_slots.size(), 35u);
}

// Each command has a word of its own and a code of its own, and the list runs in code order: the
// key file finds every word, and no two commands answer to one code or one CRC.
TEST(KeywordTables, CommandsAreFoundByTheirWords) {
  std::set<uint32_t> crcs;
  int previous = 0;
  for (const CommandWord& command : command_words()) {
    EXPECT_LT(command.code, previous) << command.word;  // in order, so each code only once
    previous = command.code;
    EXPECT_TRUE(crcs.insert(command.crc).second) << command.word;
    EXPECT_EQ(find_command(command_words(), command.crc), command.code) << command.word;
  }
  EXPECT_EQ(find_command(command_words(), keyword_crc("NOSUCHCOMMAND")), 0);
}

// The check runs one way: a word missing from the documentation fails, but a backticked word that
// is in no table goes unnoticed.
TEST(KeywordTables, DocumentationNamesEveryWord) {
  std::string doc = source_file("docs/configuration.md");
  // Stopping here gives one failure for an empty document instead of one for each word.
  ASSERT_FALSE(doc.empty());
  std::set<std::string> documented = backticked_words(doc);
  for (const ConfigKeyword& keyword : config_keywords())
    EXPECT_TRUE(documented.count(keyword.word)) << keyword.word;
  for (const TextKeywordEntry& text : text_keywords())
    EXPECT_TRUE(documented.count(text.word)) << text.word;
  for (const CommandWord& command : command_words())
    EXPECT_TRUE(documented.count(command.word)) << command.word;
}

// A command's help line is what the document's row says (a word that is also an option of
// ketlo.cfg has a row in each table).
TEST(KeywordTables, DocumentationGivesEachCommandItsHelpLine) {
  const std::string doc = source_file("docs/configuration.md");
  for (const CommandWord& command : command_words()) {
    const std::string start = std::string("| `") + command.word + "` |";
    const std::string end = std::string("| ") + command.help + " |";
    std::vector<std::string> rows;
    for (size_t at = doc.find(start); at != std::string::npos; at = doc.find(start, at + 1))
      rows.push_back(doc.substr(at, doc.find('\n', at) - at));
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                            [&](const std::string& row) { return row.ends_with(end); }))
        << command.word << ": " << ::testing::PrintToString(rows);
  }
}

// A keyword counts as shown even when its line is commented out, since line_keywords drops the
// leading ";".
TEST(KeywordTables, SampleConfigurationShowsEveryKeyword) {
  std::set<std::string> shown = line_keywords(source_file("share/ketlo.cfg"));
  for (const ConfigKeyword& keyword : config_keywords())
    EXPECT_TRUE(shown.count(keyword.word)) << keyword.word;
  for (const TextKeywordEntry& text : text_keywords())
    EXPECT_TRUE(shown.count(text.word)) << text.word;
}

class SampleConfiguration : public testing::ConfigFixture {};

TEST_F(SampleConfiguration, ReadsWithoutAMessage) {
  testing::TempDir dir;
  // The shipped sample is copied because read_config is given a directory, and this one holds
  // nothing else.
  dir.write("ketlo.cfg", source_file("share/ketlo.cfg"));
  read_config(dir.path(), nullptr);
  // The text after << is evaluated only when the check fails, so element 0 is never asked of an
  // empty list.
  EXPECT_TRUE(testing::captured_reports().empty()) << testing::captured_reports()[0];
  int areas = 0;
  for (AreaRecord* area = area_list().head; area; area = area->next) ++areas;
  EXPECT_EQ(areas, 4);
  EXPECT_EQ(config().names.size(), 1u);
  EXPECT_EQ(own_addresses().count, 2);
}

// Every commented-out line of the sample is a valid line too.
TEST_F(SampleConfiguration, CommentedLinesAreValid) {
  std::string sample = source_file("share/ketlo.cfg");
  int checked = 0;
  own_addresses().list[0] = {2, 280, 1234, 0};
  own_addresses().list[1] = {1, 234, 567, 0};
  own_addresses().count = 2;
  for (const std::string& commented : lines_of(sample)) {
    // A commented setting is ";KEYWORD value"; prose comments have a blank after the ";".
    if (commented.size() < 2 || commented[0] != ';' || commented[1] < 'A' || commented[1] > 'Z')
      continue;
    std::string line = commented.substr(1);
    if (line.rfind("INCLUDE", 0) == 0) continue;  // names a file the sample does not ship
    testing::captured_reports().clear();
    ConfigReader().read_line(line, 1);
    EXPECT_TRUE(testing::captured_reports().empty())
        << line << ": " << testing::captured_reports()[0];
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

}  // namespace
}  // namespace ketlo
