// The stack of whole-screen copies that dialogs covering much of the screen bracket
// themselves with: screen_push before drawing, screen_pop when done.
#pragma once

namespace ketlo {

// Copies the whole screen onto the end of the stack.
void screen_push();
// Copies the newest copy back and removes it; nothing with an empty stack. A copy taken before
// the terminal was resized comes back clipped to the new geometry.
void screen_pop();
// Number of copies on the stack.
int screen_stack_depth();
// Empties the stack (tests, reset_screen).
void reset_screen_stack();

}  // namespace ketlo
