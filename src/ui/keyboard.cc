#include "ui/keyboard.h"

#include <array>

#include "core/multitasker.h"
#include "platform/console.h"
#include "ui/boxes.h"
#include "ui/screen.h"
#include "ui/status.h"
#include "ui/ui_settings.h"

namespace ketlo {
namespace {

// Time slices given back between two looks at the clock while waiting.
constexpr int kIdleRoundsPerClockCheck = 100;

struct KeyboardState {
  std::array<int, kPendingLimit> pending{};
  int pending_count = 0;
  int macro_playing = 0;  // macro number (1-based), 0 = none
  size_t macro_pos = 0;   // index of the next code
  int enhanced = 0;
};

KeyboardState g_keyboard;
IdleHook g_idle_hook = nullptr;

Console& console() {
  if (!active_console()) screen_init();
  return *active_console();
}

// The next code of the macro being played; ends the playback after its last code.
int next_macro_code() {
  const Macro& macro = macro_table().macros[g_keyboard.macro_playing - 1];
  int code = macro.codes[g_keyboard.macro_pos++];
  if (g_keyboard.macro_pos >= macro.codes.size()) g_keyboard.macro_playing = 0;
  return code;
}

// Starts macro `number` (1-based); false when there is no such macro or it is empty.
bool begin_macro(int number) {
  if (number < 1 || number > macro_table().macro_count()) {
    message_box("Invalid macro called!", {.wait = kBoxOneSecond});
    return false;
  }
  if (macro_table().macros[number - 1].codes.empty()) return false;
  g_keyboard.macro_playing = number;
  g_keyboard.macro_pos = 0;
  return true;
}

// Draws the clock at once (it is due whenever its row was drawn afresh), then gives time
// slices back until a key arrives, looking at the clock between rounds. A resize ends a round
// at once, so that the screen is drawn anew while the user still drags the window; so does the
// idle hook when it drew.
void wait_for_key(Console& c) {
  for (;;) {
    screen_check_resize();
    const bool clock = clock_running() && ui_settings().clock;
    if (clock) show_clock(false);
    screen_flush();
    if (c.key_waiting()) return;
    const int rounds = clock ? kIdleRoundsPerClockCheck : 1;
    for (int i = 0; i < rounds && !c.key_waiting(); ++i) {
      if (screen_check_resize()) break;
      release_time_slice();
      if (g_idle_hook && !c.key_waiting() && g_idle_hook()) break;
    }
  }
}

int bound_code(int key, int context) {
  const KeyMaps& maps = key_maps();
  if (key <= 0 || key >= kKeyTableSize) return key;
  if (int global = maps.at(kContextNone, key)) return global;
  if (context >= kContextAreaSelection && context <= kContextList) {
    if (int own = maps.at(static_cast<KeyContext>(context), key)) return own;
  }
  return key;
}

}  // namespace

void push_key(int code) {
  if (g_keyboard.pending_count >= kPendingLimit) return;
  g_keyboard.pending[g_keyboard.pending_count++] = code;
}

void queue_code(int code) {
  if (code <= kMacroCodeBase) {
    push_key(code);
    return;
  }
  begin_macro(code - kMacroCodeBase);
}

int pending_count() {
  return g_keyboard.pending_count;
}

void drop_pending() {
  g_keyboard.pending_count = 0;
}

int get_key(bool use_pending, int context) {
  if (use_pending && g_keyboard.pending_count > 0)
    return g_keyboard.pending[--g_keyboard.pending_count];
  if (g_keyboard.macro_playing) return next_macro_code();
  Console& c = console();
  for (;;) {
    wait_for_key(c);
    int code = bound_code(c.read_key(), context);
    if (code <= kMacroCodeBase) return code;
    if (begin_macro(code - kMacroCodeBase)) return next_macro_code();
  }
}

IdleHook set_idle_hook(IdleHook hook) {
  const IdleHook previous = g_idle_hook;
  g_idle_hook = hook;
  return previous;
}

int key_waiting() {
  Console& c = console();
  screen_check_resize();
  screen_flush_soon();
  return c.key_waiting() ? 1 : 0;
}

void flush_keys() {
  Console& c = console();
  while (c.key_waiting()) c.read_key();
}

bool escape_pressed() {
  return key_waiting() && get_key(false, kContextNone) == kKeyEsc;
}

void probe_enhanced_keyboard() {
  g_keyboard.enhanced = 1;
}
int enhanced_keyboard() {
  return g_keyboard.enhanced;
}

void reset_keyboard() {
  g_keyboard = KeyboardState{};
}

}  // namespace ketlo
