/*
 * Drives an EditorText with an EditHistory beside it and checks the two against each other, with
 * no terminal involved. Edits run between history.begin and history.end on the same text, and the
 * history then walks that text back and forth. Contents are compared as message_text of the lines,
 * so both sides of a comparison went through the same conversion.
 */
#include "editor/editor_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "editor/edit_history.h"
#include "editor_util.h"

namespace ketlo::testing {
namespace {

// Runs command number n (of kCommands) on the text.
constexpr int kCommands = 32;
// The caller keeps n below kCommands: 0 to 30 have a case of their own and 31 falls to the
// default, a resize to 20 to 89 columns and 3 to 32 rows. A new case needs kCommands raised with
// it, or it is never drawn.
void run(EditorText& text, int n, std::mt19937& random) {
  switch (n) {
    case 0:
      text.line_start();
      break;
    case 1:
      text.line_end();
      break;
    case 2:
      text.text_start();
      break;
    case 3:
      text.text_end();
      break;
    case 4:
      text.screen_top();
      break;
    case 5:
      text.screen_bottom();
      break;
    case 6:
      text.up();
      break;
    case 7:
      text.down();
      break;
    case 8:
      text.right();
      break;
    case 9:
      text.left();
      break;
    case 10:
      text.page_up();
      break;
    case 11:
      text.page_down();
      break;
    case 12:
      text.word_left();
      break;
    case 13:
      text.word_right();
      break;
    case 14:
      text.newline();
      break;
    case 15:
      text.delete_char();
      break;
    case 16:
      text.backspace();
      break;
    case 17:
      text.tab();
      break;
    case 18:
      text.toggle_insert();
      break;
    case 19:
      text.delete_eol();
      break;
    case 20:
      text.delete_word_left();
      break;
    case 21:
      text.delete_word_right();
      break;
    case 22:
      text.delete_line();
      break;
    case 23:
      text.undelete_line();
      break;
    case 24:
      text.duplicate_line();
      break;
    case 25:
      text.delete_quote();
      break;
    case 26:
      text.block_mark();
      break;
    case 27:
      text.block_delete();
      break;
    case 28:
      text.block_copy();
      break;
    case 29:
      text.block_move();
      break;
    case 30:
      text.insert_text(random() % 2 ? "pasted words\rand more" : " JD> a quote");
      break;
    default:
      text.set_geometry(20 + static_cast<int>(random() % 70), 3 + static_cast<int>(random() % 30));
  }
}

// The numbers are those of the switch in run(): 25 is delete_quote, 27 to 29 are block delete,
// copy and move. Renumbering there must be followed here, or a block command would be recorded
// with local scope.
EditHistory::Scope scope(int n) {
  return n == 25 || (n >= 27 && n <= 29) ? EditHistory::Scope::whole : EditHistory::Scope::local;
}

// Random commands and typing on a text with quotes, checking after each that the cursor, its
// line number, its row and the top line agree; undoing every step gives back the start, and
// redoing them the edited text.
TEST(EditorText, RandomEditsKeepTheViewConsistentAndUndoRedoWalkTheWholeWay) {
  const std::string start =
      "Hello Joe!\r\r JD> You wrote a long quoted paragraph that goes on and on over the edge "
      "of the screen and is wrapped\r JD> second quote\r\rMy answer is here.\rBye";
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 random(seed);
    EditorText text(paragraphs(start), 80, 23);
    EditHistory history;
    const std::string original = message_text(text.lines());
    for (int step = 0; step < 400; ++step) {
      // Draws 0 to 39: the eight values from 32 up type a character, so about one step in five is
      // typing.
      int n = static_cast<int>(random() % (kCommands + 8));
      if (n >= kCommands) {
        char c = "abc de.f "[random() % 9];
        history.begin(text, EditHistory::Scope::local, c);
        text.type_char(static_cast<uint8_t>(c));
      } else {
        history.begin(text, scope(n));
        run(text, n, random);
      }
      history.end(text);
      ASSERT_TRUE(text.consistent()) << "seed " << seed << " step " << step << " command " << n;
    }
    // At the limit the oldest steps might be gone, and undoing could no longer reach the original
    // text.
    ASSERT_LT(history.undo_count(), kUndoStepsMax);
    EXPECT_GT(history.undo_count(), 20u) << "seed " << seed;
    const std::string edited = message_text(text.lines());
    // Were the two texts equal, the comparisons after undo and redo could not tell a working
    // history from an idle one.
    EXPECT_NE(edited, original) << "seed " << seed;
    while (history.undo(text)) ASSERT_TRUE(text.consistent()) << "seed " << seed;
    EXPECT_EQ(message_text(text.lines()), original) << "seed " << seed;
    while (history.redo(text)) ASSERT_TRUE(text.consistent()) << "seed " << seed;
    EXPECT_EQ(message_text(text.lines()), edited) << "seed " << seed;
  }
}

// Block commands on a long text keep the whole text per step: the oldest steps go before the
// history holds more than kUndoLinesMax lines, and what is left still undoes correctly.
TEST(EditHistory, BlockCommandsOnALongTextKeepTheHistoryBounded) {
  std::string start;
  for (int i = 0; i < 10000; ++i) start += "line " + std::to_string(i) + "\r";
  EditorText text(paragraphs(start), 80, 23);
  EditHistory history;
  std::string after_25;
  for (int i = 0; i < 30; ++i) {
    // The four commands share one begin and end, so they are undone as a single step.
    history.begin(text, EditHistory::Scope::whole);
    text.block_mark();
    text.block_copy();
    text.block_unmark();
    text.down();
    history.end(text);
    // Step 24 is the 25th of 30, so undoing five steps at the end must give this text again.
    if (i == 24) after_25 = message_text(text.lines());
  }
  EXPECT_LE(history.lines_kept(), kUndoLinesMax);
  // Fewer than 30 shows that old steps were dropped; more than 5 leaves enough for the five undos
  // below.
  EXPECT_LT(history.undo_count(), 30u);
  EXPECT_GT(history.undo_count(), 5u);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(history.undo(text));
  EXPECT_EQ(message_text(text.lines()), after_25);
  EXPECT_TRUE(text.consistent());
}

}  // namespace
}  // namespace ketlo::testing
