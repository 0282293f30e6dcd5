/*
 * Keeps the active console and two hooks that each run at most once per setting; the console is
 * not owned here.
 */
#include "platform/console.h"

namespace ketlo {
namespace {
Console* g_console = nullptr;
void (*volatile g_hangup_hook)() = nullptr;
void (*volatile g_fatal_signal_hook)(int) = nullptr;
}  // namespace

Console* active_console() {
  return g_console;
}
void set_active_console(Console* console) {
  g_console = console;
}

void set_hangup_hook(void (*hook)()) {
  g_hangup_hook = hook;
}

bool hangup_hook_set() {
  return g_hangup_hook != nullptr;
}

void run_hangup_hook() {
  void (*hook)() = g_hangup_hook;
  // Cleared before the call, so that a nested run from inside the hook finds none and cannot
  // recurse.
  g_hangup_hook = nullptr;
  if (hook) hook();
}

void set_fatal_signal_hook(void (*hook)(int)) {
  g_fatal_signal_hook = hook;
}

void run_fatal_signal_hook(int signal_number) {
  void (*hook)(int) = g_fatal_signal_hook;
  g_fatal_signal_hook = nullptr;
  if (hook) hook(signal_number);
}

}  // namespace ketlo
