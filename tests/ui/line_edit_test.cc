/*
 * Runs line_edit on keys queued beforehand in a scripted console and checks three outcomes: the
 * result code, the caller's string and the cells on the screen. The keys must be queued before the
 * call, since the editor reads them while it runs. Final cells are read with row_text and
 * attribute_at; the state during editing comes from console().at_key(), which holds one picture
 * for each key read, taken before that key acts. The pictures keep counting across several calls
 * within one test.
 */
#include "ui/line_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/key_codes.h"
#include "screen_test_util.h"
#include "ui/screen.h"
#include "ui/ui_settings.h"

namespace ketlo::testing {
namespace {

class LineEditTest : public ScreenTest {
 protected:
  // Edits `text` in a 20-column field at row 5, column 10, up to 40 characters, with the keys
  // given; returns the result.
  int edit(std::string& text, std::initializer_list<int> keys, std::string_view allowed = {},
           int width = 20, int max_length = 40) {
    // These go behind keys that a test has queued itself, so a test can add its own sequence first
    // and pass just the closing Enter here.
    console().add_keys(keys);
    // 0x70 colours the field while it is being edited, 0x1F once the editor has returned.
    return line_edit(5, 10, text, width, max_length, allowed, 0x70, 0x1F);
  }
};

TEST_F(LineEditTest, ExitKeysGiveTheirResultsAndOnlyTheAcceptingOnesStoreTheText) {
  struct Case {
    int key;
    int result;
    bool stored;
  };
  const Case cases[] = {
      {kKeyEnter, line_edit_enter, true},
      {kKeyAltR, line_edit_alt_r, true},
      {kKeyAltA, line_edit_alt_a, true},
      {kKeyAltS, line_edit_alt_s, true},
      {kKeyEsc, line_edit_escape, false},
      {kKeyUp, line_edit_up, false},
      {kKeyDown, line_edit_down, false},
      {kKeyTab, line_edit_tab, false},
      {kKeyShiftTab, line_edit_shift_tab, false},
      {kKeyF1, line_edit_f1, false},
      {kKeyF2, line_edit_f2, false},
      {kKeyCtrlEnter, line_edit_ctrl_enter, false},
  };
  for (const Case& c : cases) {
    std::string text = "old";
    // End comes first because a character typed as the very first key would replace "old"; after a
    // move the '!' is appended instead, giving "old!".
    EXPECT_EQ(edit(text, {kKeyEnd, '!', c.key}), c.result) << c.key;
    EXPECT_EQ(text, c.stored ? "old!" : "old") << c.key;
    // The field then shows the caller's text in the done colour, padded with blanks.
    EXPECT_EQ(row_text(5).substr(10, 20),
              (c.stored ? "old!" : "old") + std::string(c.stored ? 16 : 17, ' '));
    // Column 29 is the last of the field (10 + 20 - 1), so the padding has the done colour as
    // well.
    EXPECT_EQ(attribute_at(5, 29), 0x1F);
    EXPECT_EQ(cursor_shape(), kCursorHidden);
  }
}

TEST_F(LineEditTest, FirstTypedCharacterReplacesTheTextOnlyWithOverwriteFirst) {
  std::string text = "Sysop";
  edit(text, {'J', 'o', kKeyEnter});
  EXPECT_EQ(text, "Jo");

  // With the option off the first character is inserted at the cursor, which starts behind the
  // last character.
  ui_settings().input_overwrite_first = false;
  text = "Sysop";
  edit(text, {'J', 'o', kKeyEnter});
  EXPECT_EQ(text, "SysopJo");

  // Only the very first key counts: a move first keeps the old text.
  ui_settings().input_overwrite_first = true;
  text = "Sysop";
  edit(text, {kKeyHome, 'J', kKeyEnter});
  EXPECT_EQ(text, "JSysop");
}

TEST_F(LineEditTest, EditingKeys) {
  struct Case {
    std::vector<int> keys;
    std::string result;
  };
  // Each case starts with the cursor at 13, the end of "one two three". Two Lefts put it at 11, so
  // X lands between 'r' and 'e'. Ctrl-Left goes to word starts, 8 and then 4; Ctrl-Right from 0
  // goes to 4, 8 and finally the end, 13. At the end Right and Del change nothing, which leaves
  // the Backspace case its one deleted 'e'.
  const Case cases[] = {
      {{kKeyBackspace}, "one two thre"},
      {{kKeyHome, kKeyDel}, "ne two three"},
      {{kKeyLeft, kKeyLeft, 'X'}, "one two thrXee"},
      {{kKeyHome, kKeyRight, 'X'}, "oXne two three"},
      {{kKeyHome, kKeyEnd, 'X'}, "one two threeX"},
      {{kKeyCtrlLeft, 'X'}, "one two Xthree"},
      {{kKeyCtrlLeft, kKeyCtrlLeft, 'X'}, "one Xtwo three"},
      {{kKeyHome, kKeyCtrlRight, 'X'}, "one Xtwo three"},
      {{kKeyHome, kKeyCtrlRight, kKeyCtrlRight, kKeyCtrlRight, 'X'}, "one two threeX"},
      {{kKeyCtrlLeft, kKeyCtrlEnd}, "one two "},
      {{kKeyCtrlY, 'X'}, "X"},
      {{kKeyHome, kKeyIns, 'X', 'Y'}, "XYe two three"},
      {{kKeyRight, kKeyDel, kKeyBackspace}, "one two thre"},
      {{kKeyF10, kKeyPgUp, -206}, "one two three"},  // keys with no meaning here
  };
  for (const Case& c : cases) {
    std::string text = "one two three";
    for (int key : c.keys) console().add_key(key);
    EXPECT_EQ(edit(text, {kKeyEnter}), line_edit_enter);
    EXPECT_EQ(text, c.result) << c.keys.size() << " keys, expected " << c.result;
  }
}

TEST_F(LineEditTest, InsertAndOverwriteCursorShapes) {
  std::string text = "ab";
  edit(text, {kKeyIns, kKeyIns, kKeyEnter});
  // Editing starts in insert mode: picture 0 precedes the first Ins, picture 1 shows its effect,
  // and picture 2 the return to insert mode after the second.
  EXPECT_EQ(console().at_key()[0].cursor.shape, kCursorInsert);
  EXPECT_EQ(console().at_key()[1].cursor.shape, kCursorNormal);
  EXPECT_EQ(console().at_key()[2].cursor.shape, kCursorInsert);
}

TEST_F(LineEditTest, AllowedSetIgnoresOtherCharactersAndAnyMeansAbove30) {
  std::string text;
  edit(text, {'1', 'a', '2', ' ', '3', kKeyEnter}, "0123456789");
  EXPECT_EQ(text, "123");
  text.clear();
  // Without an allowed set, 30 is dropped and 31 is the lowest code accepted; 0xE1 shows that
  // codes above 127 are stored as single bytes.
  edit(text, {30, 31, 0xE1, kKeyEnter});
  EXPECT_EQ(text, "\x1F\xE1");
}

TEST_F(LineEditTest, LongTextScrollsSoThatTheCursorStaysInTheField) {
  std::string text = "abcdefghijklmnopqrstuvwxy";  // 25 characters in a 10-column field
  console().add_key(kKeyEnter);
  line_edit(5, 10, text, 10, 40, {}, 0x70, 0x1F);
  const ScreenImage& shown = console().at_key()[0];
  // s = 25 - 10 + 1: the field shows "pqrstuvwxy" minus its first character, the cursor
  // (at the end) in the last field column.
  EXPECT_EQ(shown.line(5).substr(10, 10), std::string("qrstuvwxy") + '\xB0');
  // The text is scrolled by 16, so the cursor behind character 25 stands at 10 + 25 - 16 = 19.
  EXPECT_EQ(shown.cursor.column, 19);
  EXPECT_EQ(shown.attribute(5, 12), 0x70);

  text = "abcdefghijklmnopqrstuvwxy";
  console().add_keys({kKeyHome, kKeyEnter});
  line_edit(5, 10, text, 10, 40, {}, 0x70, 0x1F);
  // Picture 0 belongs to the first call and picture 1 precedes Home, so picture 2 is the first one
  // with the text scrolled back to its start.
  EXPECT_EQ(console().at_key()[2].line(5).substr(10, 10), "abcdefghij");
  EXPECT_EQ(console().at_key()[2].cursor.column, 10);
}

TEST_F(LineEditTest, FullFieldIgnoresInsertionsButOverwriteReplaces) {
  std::string text = "12345";
  // Five characters already fill the maximum of 5, so an insertion has no room and 'x' is dropped
  // without ending the edit.
  edit(text, {kKeyHome, 'x', kKeyEnter}, {}, 20, 5);
  EXPECT_EQ(text, "12345");
  // Ins switches to overwriting, which keeps the length at 5: 'x' and 'y' take the places of '1'
  // and '2'.
  edit(text, {kKeyHome, kKeyIns, 'x', 'y', kKeyEnter}, {}, 20, 5);
  EXPECT_EQ(text, "xy345");
  // Overwrite at the end extends the text, but never beyond max_length.
  text = "1234";
  // The cursor starts behind the '4': 'x' makes the fifth character and 'y' finds the field full.
  edit(text, {kKeyIns, 'x', 'y', kKeyEnter}, {}, 20, 5);
  EXPECT_EQ(text, "1234x");
}

TEST_F(LineEditTest, TooLongTextIsNotEditedAndAMaximumAbove300ReturnsAtOnce) {
  std::string text(50, 'a');
  console().add_key(' ');  // for the box
  EXPECT_EQ(line_edit(5, 10, text, 20, 40, {}, 0x70, 0x1F), 0);
  EXPECT_TRUE(console().at_key()[0].contains("String too long to edit!"));
  EXPECT_EQ(console().keys_left(), 0u);
  // 50 characters would fit in 301, so here the maximum itself is refused. No key is queued, as
  // this path returns without waiting for one.
  EXPECT_EQ(line_edit(5, 10, text, 20, 301, {}, 0x70, 0x1F), 0);
  EXPECT_EQ(text, std::string(50, 'a'));
}

int g_shell_runs = 0;
void fake_shell() {
  ++g_shell_runs;
}

TEST_F(LineEditTest, AltJRunsTheShellAndSetsTheNormalCursor) {
  // The counter is global and keeps its value between runs in one process, so it starts from zero
  // here.
  g_shell_runs = 0;
  set_line_edit_shell(fake_shell);
  std::string text = "x";
  edit(text, {kKeyAltJ, kKeyEnter});
  EXPECT_EQ(g_shell_runs, 1);
  // Picture 1 is taken when Enter is read, after the shell has returned to the editor.
  EXPECT_EQ(console().at_key()[1].cursor.shape, kCursorNormal);
  // Takes fake_shell out again, so that it does not stay installed beyond this test.
  set_line_edit_shell(nullptr);
}

}  // namespace
}  // namespace ketlo::testing
