/*
 * Drives the internal editor with scripted keys on a simulated console, then checks the text lines
 * it returns, their flags and the screens recorded along the way. Most tests call edit() with a
 * starting text, in which '\r' ends a paragraph, and a list of steps that are single keys or
 * strings to type. The result is empty when the message is abandoned, so a script has to reach a
 * save to get its text back. Option flags, the message record and the console belong to the
 * fixture: options are set before the edit they influence, and carry over into a second edit in
 * the same test.
 */
#include "writer/internal_editor.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "config/config.h"
#include "editor/editor_text.h"
#include "editor_util.h"
#include "platform/key_codes.h"
#include "ui/screen.h"
#include "ui/ui_settings.h"

namespace ketlo::testing {
namespace {

constexpr int kSave = kKeyF2;
const int kUndo = ctrl_key('u');
const int kRedo = ctrl_key('r');
const int kDeleteLine = ctrl_key('y');

std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// A key script (with the shipped bindings, saved at the end) and the message text it leaves.
struct Case {
  const char* name;
  std::string start;
  std::vector<Step> keys;
  // Ends in '\r' even where the start text has none, because the last line of a message closes its
  // paragraph too.
  std::string text;
};

// Runs a table of scripts one after another on the same fixture, adding the save key to each, and
// names the failing case in the output.
class EditorCommandTest : public EditorTest {
 protected:
  void run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      std::vector<Step> keys = c.keys;
      keys.emplace_back(kSave);
      std::optional<TextLines> lines = edit(c.start, keys);
      // An abandoned message has no lines to compare, so this stops the table; the two checks
      // below let the remaining cases run.
      ASSERT_TRUE(lines.has_value()) << c.name;
      EXPECT_EQ(message_text(*lines), c.text) << c.name;
      // A key left over means that the editor closed before the script was through, even if the
      // text happens to match.
      EXPECT_EQ(console().keys_left(), 0u) << c.name;
    }
  }
};

// The tab case starts at column 4 after "abcd", and the next multiple of three is 6, so two blanks
// go in. In the word moves case two moves reach "three", X makes it "Xthree", and the move left
// stops before the X, so that Y ends up in front of it.
TEST_F(EditorCommandTest, CommandsAsKeySequencesGiveTheseTexts) {
  // A block needs no second mark: in the move case one Alt-L on "a" marks that single line, which
  // then goes below "c". Marking works in both directions: from "c" up to "b" takes the same two
  // lines as from "b" down. Zapping quotes also removes the empty line after them.
  run({
      {"paragraphs", "", {"abc", kKeyEnter, "def"}, "abc\rdef\r"},
      {"tab types blanks to the next multiple of three", "", {"abcd", kKeyTab, "x"}, "abcd  x\r"},
      {"overwrite mode replaces", "abcdef", {kKeyIns, "XY"}, "XYcdef\r"},
      {"backspace at a line start joins the paragraphs",
       "abc\rdef",
       {kKeyDown, kKeyBackspace},
       "abc def\r"},
      {"delete at a paragraph end joins with a blank", "abc\rdef", {kKeyEnd, kKeyDel}, "abc def\r"},
      {"enter in the middle splits",
       "abcdef",
       {kKeyRight, kKeyRight, kKeyRight, kKeyEnter},
       "abc\rdef\r"},
      {"delete to the line end", "hello world", {kKeyRight, kKeyRight, alt_key('k')}, "he\r"},
      {"delete word left", "hello big world", {kKeyEnd, kKeyCtrlBackspace}, "hello big \r"},
      {"delete word right", "hello big world", {kKeyCtrlDel}, "big world\r"},
      {"word moves",
       "one two three",
       {kKeyCtrlRight, kKeyCtrlRight, "X", kKeyCtrlLeft, "Y"},
       "one two YXthree\r"},
      {"delete and undelete a line",
       "one\rtwo\rthree",
       {kDeleteLine, kKeyDown, alt_key('r')},
       "two\rone\rthree\r"},
      {"duplicate a line", "one\rtwo", {alt_key('2')}, "one\rone\rtwo\r"},
      {"the last line is only emptied", "one", {kDeleteLine}, "\r"},
      {"zap quotes from the cursor",
       "Hi\r JD> one\r JD> two\r\rBye",
       {kKeyDown, alt_key('z')},
       "Hi\rBye\r"},
      {"block copy below the cursor line",
       "a\rb\rc",
       {alt_key('l'), kKeyDown, alt_key('l'), kKeyDown, alt_key('c')},
       "a\rb\rc\ra\rb\r"},
      {"block move", "a\rb\rc", {alt_key('l'), kKeyDown, kKeyDown, alt_key('m')}, "b\rc\ra\r"},
      {"block copy refused inside the block",
       "a\rb\rc",
       {alt_key('l'), kKeyDown, alt_key('l'), kKeyUp, alt_key('c')},
       "a\rb\rc\r"},
      {"block marked upwards and deleted",
       "a\rb\rc\rd",
       {kKeyDown, kKeyDown, alt_key('l'), kKeyUp, alt_key('l'), alt_key('d')},
       "a\rd\r"},
      {"unmarked block is not deleted",
       "a\rb",
       {alt_key('l'), alt_key('u'), alt_key('d')},
       "a\rb\r"},
      {"text end and start", "a\rb\rc", {kKeyCtrlEnd, "Z", kKeyCtrlHome, "A"}, "Aa\rb\rZc\r"},
  });
}

TEST_F(EditorTest, TypingPastTheEdgeWrapsTheLastWordAndKeepsTheParagraphJoined) {
  std::string words = repeat("word ", 20);  // 100 characters
  std::optional<TextLines> lines = edit("", {words.c_str(), kSave});
  ASSERT_TRUE(lines.has_value());
  // The 100 characters split into 75 and 25.
  ASSERT_EQ(lines->size(), 2u);
  EXPECT_EQ(lines->front().text, repeat("word ", 15));  // 75 characters: the next word is cut off
  // A wrapped line carries no paragraph end, which is how message_text() knows to join it with the
  // next one and give a single '\r' for both.
  EXPECT_FALSE(lines->front().flags & kLineParagraphEnd);
  EXPECT_TRUE(lines->back().flags & kLineParagraphEnd);
  EXPECT_EQ(message_text(*lines), words + "\r");

  // Typing at the start of the first line pushes the last word of it down into the next.
  std::optional<TextLines> again = edit(words, {"xxxxx", kSave});
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(message_text(*again), "xxxxx" + words + "\r");
  // Five typed characters and 14 words of five make 75 again, so exactly one word had to move
  // down.
  EXPECT_EQ(again->front().text, "xxxxx" + repeat("word ", 14));
}

TEST_F(EditorTest, QuotedParagraphsStayQuotedAsTheyAreRewrapped) {
  // The prefix and ten words make 75 characters, and the 40 typed below bring it to 115, so the
  // paragraph cannot stay within one line of 72.
  std::string quote = " JD> " + repeat("quoted ", 10);
  // The temporary string lives until the end of the full expression, so its pointer stays valid
  // while edit() runs.
  std::optional<TextLines> lines = edit(quote, {kKeyEnd, repeat(" more", 8).c_str(), kSave});
  ASSERT_TRUE(lines.has_value());
  ASSERT_GT(lines->size(), 1u);
  for (const TextLine& line : *lines) {
    EXPECT_EQ(line.text.substr(0, 5), " JD> ") << line.text;
    EXPECT_EQ(line.kind(), kLineQuote) << line.text;
    // Unlike wrapped plain text, each quoted line ends its own paragraph; otherwise the pieces
    // would be joined and the prefixes would land in the middle of the text.
    EXPECT_TRUE(line.flags & kLineParagraphEnd) << line.text;
    EXPECT_LE(line.text.size(), 72u);
  }

  // Enter inside a quoted line: two quoted lines, the cursor behind the prefix on the second.
  std::optional<TextLines> split = edit(
      " JD> first second", {kKeyCtrlRight, kKeyCtrlRight, kKeyCtrlRight, kKeyEnter, "X", kSave});
  ASSERT_TRUE(split.has_value());
  // The three word moves pass "JD>" and "first" and stop at "second", where Enter splits the line.
  EXPECT_EQ(message_text(*split), " JD> first \r JD> Xsecond\r");
  EXPECT_EQ(split->back().kind(), kLineQuote);
}

TEST_F(EditorTest, FiftyOneDeletedLinesBringBackTheFiftyNewest) {
  std::string start;
  for (int i = 1; i <= 51; ++i) start += "line " + std::to_string(i) + "\r";
  start += "end";
  std::vector<Step> keys;
  for (int i = 0; i < 51; ++i) keys.emplace_back(kDeleteLine);
  for (int i = 0; i < 51; ++i) keys.emplace_back(alt_key('r'));
  keys.emplace_back(kSave);
  std::optional<TextLines> lines = edit(start, keys);
  ASSERT_TRUE(lines.has_value());
  std::string expected;
  for (int i = 2; i <= 51; ++i) expected += "line " + std::to_string(i) + "\r";
  EXPECT_EQ(message_text(*lines), expected + "end\r");
}

// A typed word and the blank before it form one step, so undoing "hello world" once leaves "hello"
// without a trailing blank. The rewrap case needs three undos for three words: moving words to the
// next line adds no step of its own.
TEST_F(EditorCommandTest, UndoTakesBackAWordAtATimeAndRedoDoesItAgain) {
  run({
      {"a word", "", {"hello world", kUndo}, "hello\r"},
      {"two words", "", {"hello world", kUndo, kUndo}, "\r"},
      {"undo then redo", "", {"hello world", kUndo, kRedo}, "hello world\r"},
      {"a line command", "one\rtwo", {kDeleteLine, kUndo}, "one\rtwo\r"},
      {"a paragraph split", "abcdef", {kKeyRight, kKeyEnter, kUndo}, "abcdef\r"},
      {"a block deletion",
       "a\rb\rc",
       {alt_key('l'), kKeyDown, alt_key('l'), alt_key('d'), kUndo},
       "a\rb\rc\r"},
      {"a rewrap past the edge",
       repeat("word ", 15),
       {kKeyEnd, "more more more", kUndo, kUndo, kUndo},
       repeat("word ", 15) + "\r"},
      {"new typing forgets what was undone", "", {"abc", kUndo, "x", kRedo}, "x\r"},
      {"nothing to undo", "same", {kUndo, kRedo}, "same\r"},
  });
}

TEST_F(EditorTest, APasteArrivesAsTextAndIsUndoneInOneStep) {
  // The Tab follows "second", which ends at column 6, so it becomes three blanks up to column 9.
  std::vector<Step> paste = {kKeyPasteStart, "first line", kKeyEnter, "second", kKeyEsc,
                             kKeyTab,        "line",       kKeyEnter, "third",  kKeyPasteEnd};
  std::vector<Step> keys = {"Hi "};
  keys.insert(keys.end(), paste.begin(), paste.end());
  keys.emplace_back(" end");
  keys.emplace_back(kSave);
  std::optional<TextLines> lines = edit("", keys);
  ASSERT_TRUE(lines.has_value());
  // Esc inside the paste is no command (the message is not thrown away) and no text.
  EXPECT_EQ(message_text(*lines), "Hi first line\rsecond   line\rthird end\r");

  keys = {"Hi "};
  keys.insert(keys.end(), paste.begin(), paste.end());
  keys.emplace_back(kUndo);
  keys.emplace_back(kSave);
  lines = edit("", keys);
  ASSERT_TRUE(lines.has_value());
  // One undo removes all three pasted lines, while the "Hi " typed before the paste stays.
  EXPECT_EQ(message_text(*lines), "Hi \r");
}

TEST_F(EditorTest, AbortAsksFirstWhenConfirmationIsOn) {
  EXPECT_FALSE(edit("text", {kKeyEsc}).has_value());

  config().option_flags |= opt_confirm_abort;
  // The answer 'n' returns to the editor with the text and cursor as they were, so "!" lands at
  // the start.
  std::optional<TextLines> kept = edit("text", {kKeyEsc, 'n', "!", kSave});
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(message_text(*kept), "!text\r");
  EXPECT_TRUE(console().showed("Do you really want to dump this message? [y/N]"));
  EXPECT_FALSE(edit("text", {kKeyEsc, 'y'}).has_value());
}

// In the first script Down reaches the signing entry and Enter toggles it with the menu still
// open. End and Enter then choose the quit entry, so "x" is typed into the text, and Home and
// Enter save from the reopened menu.
TEST_F(EditorTest, TheSaveMenuTogglesTheProcessingFlagsAndQuittingItGoesBackToEditing) {
  config().option_flags |= opt_save_menu;
  // Sign on, quit the menu, type, save from the menu.
  std::optional<TextLines> lines =
      edit("", {kSave, kKeyDown, kKeyEnter, kKeyEnd, kKeyEnter, "x", kSave, kKeyHome, kKeyEnter});
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ(message_text(*lines), "x\r");
  EXPECT_EQ(record_.state & (kStateSign | kStateEncrypt | kStateSpellcheck), kStateSign);
  EXPECT_TRUE(console().showed("Quit this menu"));

  // Esc in the menu goes back to editing too; the menu command works without the option.
  config().option_flags &= ~opt_save_menu;
  // Clears the signing flag left by the first half, since the last check compares the whole state.
  record_.state = 0;
  lines = edit("", {alt_key('s'), kKeyEsc, "y", alt_key('s'), kKeyDown, kKeyDown, kKeyEnter, kKeyUp,
                    kKeyUp, kKeyEnter});
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ(message_text(*lines), "y\r");
  EXPECT_EQ(record_.state, kStateEncrypt);
}

TEST_F(EditorTest, TheScreenShowsHeaderStatusAndTheCursorOnItsLine) {
  record_.header.to = "Joe User";
  record_.header.subject = "Greetings";
  std::string start;
  for (int i = 1; i <= 100; ++i) start += "line " + std::to_string(i) + "\r";
  config().option_flags |= opt_show_paragraph_marks;
  ASSERT_TRUE(edit(start, {kKeyCtrlEnd, kKeyEnd, kSave}).has_value());
  // Screens are recorded as keys are read, so the last one shows the editor just before the save
  // key takes effect.
  const ScreenImage& shown = console().at_key().back();
  EXPECT_EQ(shown.line(0).substr(0, 48), "Area: LOCAL.TEST      To: Joe User (Greetings)  ");
  EXPECT_NE(shown.line(24).find("Pos: 9   Line: 100"), std::string::npos) << shown.line(24);
  EXPECT_NE(shown.line(24).find("Insert"), std::string::npos);
  // Free memory moves while the test runs: the status line shows a figure of the form the
  // memory tests check, not one particular value.
  EXPECT_TRUE(std::regex_search(shown.line(24), std::regex(" [0-9]+(K|\\.[0-9][MG]) ")))
      << shown.line(24);
  // Line 100 is on the last text row, the cursor behind its text, the paragraph mark there.
  EXPECT_EQ(shown.cursor.row, 23);
  EXPECT_EQ(shown.line(23).substr(0, 8), "line 100");
  EXPECT_EQ(shown.cursor.column, 8);
  EXPECT_EQ(shown.character(23, 8), 20);
  EXPECT_NE(shown.cursor.shape, kCursorHidden);
}

// F1 shows the editor's page, and on a CC:, HC: or XC: line the page on copy lines.
TEST_F(EditorTest, F1OnACopyLineShowsHowToWriteOne) {
  ui_settings().config_dir = KETLO_BINARY_DIR;  // the help file the build compiled
  ASSERT_TRUE(
      edit("  xc: OTHER.AREA\rText\r", {kKeyF1, kKeyEnter, kKeyDown, kKeyF1, kKeyEnter, kSave})
          .has_value());
  const std::vector<ScreenImage>& shown = console().at_key();
  // One screen for each of the six keys: 1 and 4 were taken when the Enter after each F1 was read,
  // with the help page still open.
  ASSERT_EQ(shown.size(), 6u);
  EXPECT_TRUE(shown[1].contains("Carbon copies and crossposts"));
  EXPECT_TRUE(shown[1].contains("CC: Joe Bloggs, Jane Doe#2:280/100"));
  EXPECT_TRUE(shown[4].contains("Internal editor"));
  EXPECT_FALSE(shown[4].contains("Carbon copies and crossposts"));
}

TEST_F(EditorTest, AResizeKeepsTheCursorOnItsLineAndColumn) {
  std::string start;
  for (int i = 1; i <= 100; ++i) start += "line " + std::to_string(i) + "\r";
  // The keys are queued by hand and edit_text() is called directly, because the resize must fall
  // between two keys and edit() takes only steps.
  add_steps(console(), {kKeyPgDn, kKeyPgDn, kKeyRight, kKeyRight});
  console().add_resize(60, 12);
  add_steps(console(), {kKeyRight, kSave});
  std::optional<TextLines> lines = edit_text(paragraphs(start), area_, nullptr, record_, 0);
  ASSERT_TRUE(lines.has_value());
  const ScreenImage& shown = console().at_key().back();
  ASSERT_EQ(shown.rows, 12);
  // Two pages of 22 lines: line 45, column 3, on the screen where the cursor is.
  EXPECT_EQ(shown.line(shown.cursor.row + 0).substr(0, 7), "line 45");
  EXPECT_EQ(shown.cursor.column, 3);
  // With 12 rows, row 11 holds the status line, so the text ends at row 10.
  EXPECT_LE(shown.cursor.row, 10);
  EXPECT_NE(shown.line(11).find("Line: 45"), std::string::npos) << shown.line(11);
}

TEST_F(EditorTest, AResizeUnderADialogLeavesTheDialogInFront) {
  config().option_flags |= opt_save_menu;
  // Each typed letter is a key of its own: "abc" gives screens 0 to 2, the save key 3, End in the
  // menu 4, Enter 5 and End in the editor 6.
  add_steps(console(), {"abc", kSave});
  console().add_resize(100, 30);
  add_steps(console(), {kKeyEnd, kKeyEnter, kKeyEnd, kSave, kKeyEnter});
  ASSERT_TRUE(edit_text(TextLines(), area_, nullptr, record_, 0).has_value());
  // The frame when End was read in the menu, after the resize: the menu still shows.
  const ScreenImage& shown = console().at_key()[4];
  EXPECT_EQ(shown.columns, 100);
  EXPECT_EQ(shown.line(12).substr(41, 13), " Save message");  // centred on the new size
  // Back in the editor it is drawn for the new size.
  const ScreenImage& editing = console().at_key()[6];
  EXPECT_EQ(editing.line(0).substr(0, 16), "Area: LOCAL.TEST");
  EXPECT_FALSE(editing.contains("Save message"));
  EXPECT_NE(editing.line(29).find("Line: 1"), std::string::npos);
}

TEST_F(EditorTest, TheCursorStaysOnTheScreenInALineWiderThanIt) {
  console().add_resize(40, 10);
  std::string wide = repeat("x", 70);
  ASSERT_TRUE(edit(wide, {kKeyEnd, kSave}).has_value());
  const ScreenImage& shown = console().at_key().back();
  EXPECT_LT(shown.cursor.column, 40);
  // Row 0 is the header, so the long line still sits on the first text row and takes up just one.
  EXPECT_EQ(shown.cursor.row, 1);
}

TEST_F(EditorTest, TheHeaderScreenChangesTheHeaderAndEditingGoesOn) {
  std::optional<TextLines> lines =
      edit("", {alt_key('h'), "Joe", kKeyEnter, "Subj", kKeyEnter, kKeyEnter, "x", kSave});
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ(record_.header.to, "Joe");
  EXPECT_EQ(record_.header.subject, "Subj");
  EXPECT_EQ(message_text(*lines), "x\r");
  EXPECT_NE(console().at_key().back().line(0).find("To: Joe (Subj)"), std::string::npos);
}

TEST_F(EditorTest, TheCursorStartsBelowTheLinesWrittenBeforeTheQuote) {
  std::optional<TextLines> lines = edit("Hello Joe!\r\r JD> quoted", {"X", kSave}, 2);
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ(message_text(*lines), "Hello Joe!\r\rX JD> quoted\r");
}

TEST(EditorLinesToText, JoinsParagraphPiecesAndKeepsCutWordsWhole) {
  TextLines lines;
  lines.push_back({"one", 0});
  lines.push_back({"two ", 0});
  lines.push_back({"three", kLineParagraphEnd});
  lines.push_back({"", kLineParagraphEnd});
  lines.push_back({"longwo", kLineCut});
  lines.push_back({"rd", kLineParagraphEnd});
  TextBlocks text = editor_lines_to_text(lines);
  // "one" gets a blank before "two " because it has none at its end, while "two " keeps its own
  // and gets no second. The cut flag joins "longwo" and "rd" without a blank.
  EXPECT_EQ(text.text(), "one two three\r\rlongword\r");
  // The conversion uses up the lines it is given, so a caller cannot go on using them afterwards.
  EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace ketlo::testing
