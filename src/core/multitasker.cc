/*
 * Maps detection flags to one environment kind and gives up idle time by waiting, on the active
 * console if there is one, else by sleeping.
 */
#include "core/multitasker.h"

#include "platform/clock.h"
#include "platform/console.h"

namespace ketlo {
namespace {

constexpr int kIdleWaitMs = 50;

}  // namespace

MultitaskerKind multitasker_from_flags(unsigned flags) {
  // The tests run from weakest to strongest, so their order is the priority: flags 0x0B (DOS,
  // OS/2, Windows standard) end as kMultitaskerOs2.
  MultitaskerKind kind = kMultitaskerDos;
  if (flags & kDetectDos) kind = kMultitaskerDos;
  if (flags & kDetectWindowsStandard) kind = kMultitaskerWindowsStandard;
  if (flags & kDetectWindowsEnhanced) kind = kMultitaskerWindowsEnhanced;
  if (flags & kDetectDesqview) kind = kMultitaskerDesqview;
  if (flags & kDetectOs2) kind = kMultitaskerOs2;
  return kind;
}

MultitaskerKind detect_multitasker() {
  return multitasker_from_flags(kDetectDos);
}

void release_time_slice() {
  if (Console* console = active_console()) {
    console->wait_input(kIdleWaitMs);
    return;
  }
  sleep_ms(kIdleWaitMs);
}

}  // namespace ketlo
