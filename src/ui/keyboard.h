// Keyboard input: every key the program reads comes through get_key.
//
// get_key returns, in this order: a code from the pending stack (when the caller asks for
// pending codes), the next code of a macro being played, or a key from the console, replaced
// by its binding (Global table first, then the context's table). While it waits it shows the
// screen, keeps the clock running, follows terminal resizes and gives the time slice back.
#pragma once

#include "ui/keys.h"

namespace ketlo {

// A code: a key (1-511), a command code (negative) or a macro's code.
int get_key(bool use_pending, int context);

// Work to do while the program waits for a key (the area list's look at the bases). The hook
// runs between two short waits, only while no key is waiting, so that a key being typed is
// never held up by it; it returns true when it drew on the screen, which is then shown at
// once. Returns the hook it replaces; null removes it.
using IdleHook = bool (*)();
IdleHook set_idle_hook(IdleHook hook);

// Non-zero when a key can be read at once.
int key_waiting();

// Reads and throws away keys while key_waiting().
void flush_keys();

// True when a key is waiting and it is ESC; any other waiting key is read and dropped. Lets a
// long job be stopped without blocking on the keyboard.
bool escape_pressed();

// Called once at start-up when the BIOS-keyboard option is set. A terminal always tells the
// grey keys and F11/F12 apart, so the enhanced keyboard is always found.
void probe_enhanced_keyboard();
int enhanced_keyboard();

// Forgets the pending codes and the macro being played (reset_key_tables calls it).
void reset_keyboard();

}  // namespace ketlo
