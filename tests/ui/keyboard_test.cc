/*
 * Tests how get_key chooses its next code: from the pending stack if the caller asks for it, then
 * from a running macro, then from the keyboard, whose keys pass through the global and the context
 * bindings. Keys and resizes come from the script of the fixture's console, and keys_left() shows
 * whether a call really read one. The resize tests also follow which hook is called while get_key
 * waits.
 */
#include "ui/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "screen_test_util.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace ketlo::testing {
namespace {

class KeyboardTest : public ScreenTest {};

// Two different codes that stand for bound commands; the tests only need to tell them apart.
constexpr int16_t kSomeCommand = -206;
constexpr int16_t kOtherCommand = -300;

TEST_F(KeyboardTest, WithEmptyTablesKeysComeBackAsTheirCodes) {
  console().add_keys({kKeyEnter, kKeyF1, kKeyAltA, 'q'});
  EXPECT_EQ(get_key(true, kContextNone), kKeyEnter);
  EXPECT_EQ(get_key(true, kContextAreaSelection), kKeyF1);
  EXPECT_EQ(get_key(false, kContextMessageReader), kKeyAltA);
  EXPECT_EQ(get_key(false, kContextEditor), 'q');
}

TEST_F(KeyboardTest, GlobalBindingReplacesTheKeyInEveryContextBeforeTheContextTable) {
  key_maps().at(kContextNone, kKeyUp) = kSomeCommand;
  // The list has its own binding for the same key, yet the loop expects the global one there too.
  key_maps().at(kContextList, kKeyUp) = kOtherCommand;
  key_maps().at(kContextList, kKeyDown) = kOtherCommand;
  for (int context = 0; context <= 4; ++context) {
    console().add_key(kKeyUp);
    EXPECT_EQ(get_key(false, context), kSomeCommand) << context;
  }
  console().add_keys({kKeyDown, kKeyDown});
  EXPECT_EQ(get_key(false, kContextList), kOtherCommand);
  EXPECT_EQ(get_key(false, kContextMessageReader), kKeyDown);  // another context's table
}

TEST_F(KeyboardTest, KeyBoundToAnotherKeyGivesThatKey) {
  key_maps().at(kContextEditor, ctrl_key('S')) = kKeyLeft;
  console().add_key(ctrl_key('S'));
  EXPECT_EQ(get_key(false, kContextEditor), kKeyLeft);
}

TEST_F(KeyboardTest, PendingStackKeepsElevenCodesAndReturnsThemLastInFirstOut) {
  // One more than the stack holds: code 12 is dropped and the older eleven stay, so the first to
  // come back is 11.
  for (int code = 1; code <= 12; ++code) push_key(code);
  EXPECT_EQ(pending_count(), kPendingLimit);
  for (int code = 11; code >= 1; --code) EXPECT_EQ(get_key(true, 0), code);
  console().add_key('k');
  EXPECT_EQ(get_key(true, 0), 'k');
}

TEST_F(KeyboardTest, PendingCodesAreSeenOnlyByCallersThatAskForThem) {
  push_key(kSomeCommand);
  console().add_key('a');
  // The pending code is passed over, not lost: the next call, which asks for it, still gets it.
  EXPECT_EQ(get_key(false, 0), 'a');
  EXPECT_EQ(get_key(true, 0), kSomeCommand);
}

TEST_F(KeyboardTest, MacroPlaysItsCodesWithoutReadingTheKeyboardAfterPendingCodes) {
  int index = macro_table().add({kSomeCommand, 'x', kKeyEnter});
  key_maps().at(kContextNone, kKeyF2) = macro_code(index);
  // The 'z' must stay unread until the macro has played out.
  console().add_keys({kKeyF2, 'z'});
  EXPECT_EQ(get_key(true, 0), kSomeCommand);
  EXPECT_EQ(console().keys_left(), 1u);
  // A code pushed in the middle of a macro comes first; the macro then goes on with its next code,
  // 'x'.
  push_key(kOtherCommand);
  EXPECT_EQ(get_key(true, 0), kOtherCommand);
  EXPECT_EQ(get_key(true, 0), 'x');
  EXPECT_EQ(get_key(true, 0), kKeyEnter);
  EXPECT_EQ(console().keys_left(), 1u);
  EXPECT_EQ(get_key(true, 0), 'z');
}

TEST_F(KeyboardTest, QueuedMacroStartsAtItsFirstCodeAndOtherCodesArePushed) {
  // A first macro is added so that starting the wrong one would give 'a'.
  macro_table().add({'a'});
  int second = macro_table().add({'b', 'c'});
  queue_code(macro_code(second));
  // Macro codes reach even a caller that does not ask for pending ones.
  EXPECT_EQ(get_key(false, 0), 'b');
  EXPECT_EQ(get_key(false, 0), 'c');
  queue_code(kSomeCommand);
  EXPECT_EQ(pending_count(), 1);
  EXPECT_EQ(get_key(true, 0), kSomeCommand);
}

TEST_F(KeyboardTest, BindingToAMissingMacroShowsTheMessageAndReadsOn) {
  // No macro has been added in this test, so index 4 leads nowhere. The message takes no key of
  // its own, since 'n' is still there to be returned.
  key_maps().at(kContextNone, 'm') = macro_code(4);
  console().add_keys({'m', 'n'});
  EXPECT_EQ(get_key(false, 0), 'n');
  EXPECT_TRUE(console().showed("Invalid macro called!"));
}

TEST_F(KeyboardTest, KeyWaitingAndFlushKeys) {
  EXPECT_EQ(key_waiting(), 0);
  console().add_keys({'a', 'b', 'c'});
  EXPECT_NE(key_waiting(), 0);
  flush_keys();
  EXPECT_EQ(key_waiting(), 0);
  EXPECT_EQ(console().keys_left(), 0u);
}

int g_resized = 0;
void count_resize() {
  ++g_resized;
}

TEST_F(KeyboardTest, ResizeWhileWaitingAdoptsTheNewGeometryAndCallsTheHook) {
  // The counter is global and keeps its value between tests.
  g_resized = 0;
  set_screen_resize_hook(count_resize);
  console().add_resize(100, 30);
  console().add_key('k');
  // One call handles both events: it takes in the resize, goes on waiting and returns the key.
  EXPECT_EQ(get_key(false, 0), 'k');
  EXPECT_EQ(screen_cols(), 100);
  EXPECT_EQ(screen_rows(), 30);
  EXPECT_EQ(g_resized, 1);
  EXPECT_EQ(console().screen().columns, 100);
  set_screen_resize_hook(nullptr);
}

// Which screen a resize redrew, as the screens' hooks see it through their shown pointer.
std::string* g_front = nullptr;
std::vector<std::string> g_redrawn;
// Notes "none" if the hook runs with no screen in front, which would show up in the final
// comparison.
void redraw_front() {
  g_redrawn.push_back(g_front ? *g_front : "none");
}

TEST_F(KeyboardTest, AScreenInFrontHandsTheResizesBackToTheOneBehindIt) {
  g_redrawn.clear();
  auto resize_and_read = [this](int columns) {
    console().add_resize(columns, 25);
    console().add_key('k');
    get_key(false, 0);
  };
  std::string reader = "reader", list = "list";
  {
    // Puts reader in front with its hook for the length of this block; the inner block does the
    // same with list, and leaving each block brings back what was there before.
    InFront<std::string> reading(g_front, reader, redraw_front);
    {
      InFront<std::string> listing(g_front, list, redraw_front);
      resize_and_read(90);
    }
    EXPECT_EQ(g_front, &reader);
    resize_and_read(100);
  }
  EXPECT_EQ(g_front, nullptr);
  resize_and_read(80);  // no screen in front: no hook
  // Three resizes but two entries: 90 columns went to the list, 100 to the reader, and 80 called
  // no hook.
  EXPECT_EQ(g_redrawn, (std::vector<std::string>{"list", "reader"}));
}

TEST_F(KeyboardTest, WaitingWithoutAKeyInTheScriptFailsLoudly) {
  // An empty script throws instead of leaving the test waiting for ever.
  EXPECT_THROW(get_key(false, 0), ScriptExhausted);
}

}  // namespace
}  // namespace ketlo::testing
