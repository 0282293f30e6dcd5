#include "platform/console.h"

namespace ketlo {
namespace {
Console* g_console = nullptr;
}  // namespace

Console* active_console() {
  return g_console;
}
void set_active_console(Console* console) {
  g_console = console;
}

}  // namespace ketlo
