/*
 * Checks the key map that is generated for the README from the shipped key file and the
 * descriptions in docs/configuration.md. Small literals first pin down how key words are
 * displayed, how the tables are built and how text is replaced between two marks. The last test
 * then runs key_tables on the real files and compares the result with what stands between the
 * marks in README.md, so a change to the keys or descriptions fails here until the README is
 * generated again.
 */
#include <gtest/gtest.h>

#include "keytable/key_table.h"
#include "temp_dir.h"

namespace ketlo::keytable {
namespace {

std::string source_file(const std::string& name) {
  return testing::read_file(std::string(KETLO_SOURCE_DIR) + "/" + name);
}

TEST(KeyDisplayName, AsTheUserReadsThem) {
  const std::pair<const char*, const char*> cases[] = {{"@r", "Alt-R"},
                                                       {"@2", "Alt-2"},
                                                       {"^y", "Ctrl-Y"},
                                                       {"#x", "X"},
                                                       {"{", "{"},
                                                       {"cursorup", "Up"},
                                                       {"^cursorup", "Ctrl-Up"},
                                                       {"#tab", "Shift-Tab"},
                                                       {"@f3", "Alt-F3"},
                                                       {"f12", "F12"},
                                                       {"pagedown", "PgDn"},
                                                       {"^enter", "Ctrl-Enter"},
                                                       {"nosuchkey", "nosuchkey"}};
  // A word that is not a known key is shown as it stands, as nosuchkey is.
  for (const auto& [word, shown] : cases) EXPECT_EQ(key_display_name(word), shown) << word;
}

TEST(KeyTables, OneRowPerCommandWithItsKeysAndDescription) {
  // Both keys of ASENTER share one row although their case differs. The typed text, the line with
  // two commands and the [Menu] section give no row, and the empty [Global] section gives no
  // table.
  const std::string keys =
      "[Global]\n[AreaSelection]\n; comment\nenter ASENTER\ncursorright asenter\n"
      "f5 \"typed text\"\n@x ASEXIT READNEXT\n[Menu]\nmenuall \"~x~\" READHELP\n"
      "[MessageReader]\nf1 READHELP\n";
  // ASENTER stands in two tables, and the description must come from the one headed "default
  // keys". It is cut at the first semicolon outside parentheses, so "(or; when picking)" survives
  // and "the rest" does not.
  const std::string doc =
      "| word | default | when set to YES |\n|---|---|---|\n"
      "| `ASENTER` | NO | an option of the same name, not the command |\n\n"
      "| word | default keys | what it does |\n|---|---|---|\n"
      "| `ASENTER` | Enter | enter the highlighted area (or; when picking) it; the rest |\n";
  std::string missing;
  EXPECT_EQ(key_tables(keys, doc, &missing),
            "**Area list**\n\n| keys | command | what it does |\n|---|---|---|\n"
            "| Enter, Right | `ASENTER` | enter the highlighted area (or; when picking) it |\n"
            "\n**Message reader**\n\n| keys | command | what it does |\n|---|---|---|\n"
            "| F1 | `READHELP` |  |\n");
  // A command without a description still gets its row, with an empty last cell, and is reported
  // here.
  EXPECT_EQ(missing, "READHELP");
}

TEST(KeyTables, ReplacesOnlyBetweenTheMarks) {
  const std::string readme =
      "intro\n" + std::string(kBeginMark) + "\nold\n" + std::string(kEndMark) + "\nrest\n";
  EXPECT_EQ(replace_between_marks(readme, "new\n"),
            "intro\n" + std::string(kBeginMark) + "\nnew\n" + std::string(kEndMark) + "\nrest\n");
  // Without the marks the result is empty, not the unchanged text.
  EXPECT_EQ(replace_between_marks("no marks\n", "new\n"), "");
}

// The README's key map is the shipped key file's.
TEST(ReadmeKeyMap, MatchesTheShippedKeyFile) {
  const std::string readme = source_file("README.md");
  const size_t begin = readme.find(kBeginMark);
  const size_t end = readme.find(kEndMark);
  ASSERT_NE(begin, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  // The + 1 skips the newline after the begin mark, and the length is shortened by the same
  // amount. For mark, "\nold\n", mark this gives "old\n", which ends in a newline as the generated
  // tables do.
  const std::string shown =
      readme.substr(begin + kBeginMark.size() + 1, end - begin - kBeginMark.size() - 1);
  std::string missing;
  const std::string tables =
      key_tables(source_file("share/ketkeys.cfg"), source_file("docs/configuration.md"), &missing);
  EXPECT_EQ(missing, "") << "docs/configuration.md describes no such command";
  EXPECT_EQ(shown, tables)
      << "the key map of README.md is out of date: cmake --build build --target readme-keys";
}

}  // namespace
}  // namespace ketlo::keytable
