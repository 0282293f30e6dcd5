#include "app/crash_rescue.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "core/exit_code.h"
#include "core/report.h"
#include "message/lastread.h"
#include "platform/console.h"
#include "reader/readarea.h"

namespace ketlo {
namespace {

// Runs inside the signal handler of a program that has just faulted, so it takes the one risk
// worth taking (a few writes to the last-read file, which the user would otherwise lose, and
// which the tosser may rewrite anyway) and nothing else: no box, no waiting for the lock.
// Dying of the signal would turn the exit code into 128 + the signal, whose bits a batch file
// reads as kinds of mail written; with mail written the exit code says so, and the signal is
// named on standard error instead.
void rescue(int signal_number) {
  set_report_handler(nullptr);
  set_lastread_lock(nullptr);
  save_lastread_of_visit();
  const int code = compute_exit_code();
  std::fprintf(stderr, "Ketlo ended on signal %d (%s).\n", signal_number, strsignal(signal_number));
  if (code == 0) return;
  std::fprintf(stderr, "Messages were written: exit code %d.\n", code);
  std::fflush(stderr);
  ::_exit(code);
}

}  // namespace

void install_crash_rescue() {
  set_fatal_signal_hook(rescue);
}

}  // namespace ketlo
