/*
 * Runs the help compiler as a separate program on small sources and checks the result twice over:
 * as show_help displays it on the scripted console, and as bytes found through the page table. The
 * compiler writes into the test's own directory, so a test that shows help first points config_dir
 * there. Keys are queued before each show_help, which waits for one.
 */
#include "ui/help.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/bytes.h"
#include "screen_test_util.h"
#include "temp_dir.h"
#include "ui/colours.h"
#include "ui/help_file.h"
#include "ui/status.h"
#include "ui/ui_settings.h"

namespace ketlo::testing {
namespace {

const std::string kHelpCompiler = std::string(KETLO_BINARY_DIR) + "/helpc";

class HelpTest : public ScreenTest {
 protected:
  // Compiles `source` with the help compiler into the temporary configuration directory.
  int compile(const std::string& source) {
    std::string path = dir_.write("help.txt", source);
    std::string command =
        kHelpCompiler + " '" + path + "' '" + dir_.file("ketlo.hlp") + "' 2>/dev/null";
    // The wait status, not the bare exit code: the tests rely only on zero meaning success.
    return std::system(command.c_str());
  }

  TempDir dir_;
};

TEST_F(HelpTest, PageIsShownCentredInABoxTitledHelpUntilAKey) {
  ASSERT_EQ(
      compile("@; a comment\n@page 0\narea help\n@page 1\nFirst line\n\nThird, longer line\n"), 0);
  ui_settings().config_dir = dir_.path();
  ui_settings().clock = false;  // the clock would be drawn again on the bottom row at the end
  paint_background();
  console().add_key(' ');
  show_help(1);
  const ScreenImage& shown = console().at_key()[0];
  // n = 3 lines, w = 18: rows (25 - 3 - 3) / 2 = 9 .. 15, columns (80 - 18 - 4) / 2 = 29 .. 50.
  EXPECT_EQ(shown.character(9, 29), 0xDA);
  EXPECT_EQ(shown.character(15, 50), 0xD9);
  EXPECT_NE(shown.line(9).find("\xB4 Help! \xC3"), std::string::npos);
  EXPECT_EQ(shown.attribute(9, 37), colour(colour_box_title));
  EXPECT_EQ(shown.line(11).substr(31, 10), "First line");
  // The empty source line must be blanked over the full text width, or the painted letters would
  // show through.
  EXPECT_EQ(shown.line(12).substr(31, 18), std::string(18, ' '));
  EXPECT_EQ(shown.line(13).substr(31, 18), "Third, longer line");
  EXPECT_TRUE(background_intact());
  // Switched on and allowed by the option are separate states: help has to leave the clock on even
  // though the option is off here.
  EXPECT_TRUE(clock_running());
}

TEST_F(HelpTest, MissingOrDamagedFileGivesItsMessageAndNoHelp) {
  ui_settings().config_dir = dir_.path();
  console().add_key(' ');
  show_help(0);
  EXPECT_TRUE(
      console().at_key()[0].contains("Error opening helpfile (" + dir_.file("ketlo.hlp") + ")!"));

  dir_.write("ketlo.hlp", std::string(100, '\0'));  // shorter than the page table
  console().add_key(' ');
  show_help(0);
  EXPECT_TRUE(console().at_key()[1].contains("Error reading helpfile!"));

  std::string table(kHelpTableSize, '\0');
  put_u32(reinterpret_cast<uint8_t*>(table.data()), 160);
  // Page 0 claims 5000 bytes, but only the five of "short" follow the table.
  put_u32(reinterpret_cast<uint8_t*>(table.data()) + 4, 5000);  // runs past the end
  dir_.write("ketlo.hlp", table + "short");
  console().add_key(' ');
  show_help(0);
  EXPECT_TRUE(console().at_key()[2].contains("Error reading helpfile!"));
  EXPECT_EQ(console().keys_left(), 0u);
}

TEST_F(HelpTest, CompilerRefusesBadSources) {
  EXPECT_NE(compile("text before any page\n"), 0);
  EXPECT_NE(compile("@page 20\nx\n"), 0);
  EXPECT_NE(compile("@page 1\nx\n@page 1\ny\n"), 0);
  EXPECT_NE(compile("@page 1\n\xC3\xA4\n"), 0);
  // The box takes four rows more than its text (9 to 15 for three lines), so 22 lines would need
  // 26 of the 25 rows.
  std::string tall = "@page 2\n";
  for (int i = 0; i < 22; ++i) tall += "line\n";
  EXPECT_NE(compile(tall), 0);
}

TEST_F(HelpTest, CompilerWrapsLongLinesAndEscapesAt) {
  // "@home " and the 70 letters make 76 characters and stay together; with " tail" the line would
  // be 81, so it breaks there and the blank is dropped.
  ASSERT_EQ(compile("@page 3\n@@home " + std::string(70, 'w') + " tail\n"), 0);
  std::string file = read_file(dir_.file("ketlo.hlp"));
  HelpPageRef ref = help_page_ref(reinterpret_cast<const uint8_t*>(file.data()), 3);
  EXPECT_EQ(file.substr(ref.offset, ref.length), "@home " + std::string(70, 'w') + "\ntail\n");
}

TEST_F(HelpTest, ShippedHelpFileHasEveryPageInUse) {
  std::string file = read_file(std::string(KETLO_BINARY_DIR) + "/ketlo.hlp");
  // help_page_ref gets a bare pointer without a size, so a file shorter than the table must stop
  // the test here.
  ASSERT_GE(file.size(), kHelpTableSize);
  for (int page : {0, 1, 2, 3, kHelpEditor, kHelpHeaderScreen, kHelpAttributes, kHelpCopyLines,
                   kHelpFileLists}) {
    HelpPageRef ref = help_page_ref(reinterpret_cast<const uint8_t*>(file.data()), page);
    EXPECT_GT(ref.length, 100u) << page;
    EXPECT_LE(ref.offset + ref.length, file.size()) << page;
  }
  // A page without text has length 0 in the table.
  for (int page : {4, 10, 19}) {
    EXPECT_EQ(help_page_ref(reinterpret_cast<const uint8_t*>(file.data()), page).length, 0u);
  }
}

TEST(HelpLines, BreakAfterTheLastBlankThatFitsAndKeepLineEnds) {
  // "ab cd" fills the width of 5 exactly and the blank after it vanishes; CR LF counts as one line
  // end, and the last newline adds no empty line.
  EXPECT_EQ(help_lines("ab cd ef\r\ngh\n", 5), (std::vector<std::string>{"ab cd", "ef", "gh"}));
  // Without a blank to break at, the word is cut at the width.
  EXPECT_EQ(help_lines("abcdefgh", 3), (std::vector<std::string>{"abc", "def", "gh"}));
  EXPECT_EQ(help_lines("a\n\nb", 10), (std::vector<std::string>{"a", "", "b"}));
}

}  // namespace
}  // namespace ketlo::testing
