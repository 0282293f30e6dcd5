// The multitasking environment and giving back idle time.
//
// On Linux there is no multitasker to detect: the kind is always plain DOS (0), and releasing
// the time slice means waiting briefly on the console for input instead of spinning.
#pragma once

namespace ketlo {

enum MultitaskerKind : int {
  kMultitaskerDos = 0,
  kMultitaskerOs2 = 1,
  kMultitaskerDesqview = 2,
  kMultitaskerWindowsStandard = 3,
  kMultitaskerWindowsEnhanced = 4,
};

// Detection flags from which the kind is chosen.
enum : unsigned {
  kDetectDos = 0x01,
  kDetectOs2 = 0x02,
  kDetectDesqview = 0x04,
  kDetectWindowsStandard = 0x08,
  kDetectWindowsEnhanced = 0x10,
};

// The kind the flags choose: a later match overrides an earlier one in the order DOS, Windows
// standard, Windows enhanced, DESQview, OS/2.
MultitaskerKind multitasker_from_flags(unsigned flags);

// The kind of this run: plain DOS here, as none of the presence checks can answer. Nothing
// keeps it, because releasing the time slice is the same for every kind on this system.
MultitaskerKind detect_multitasker();

// Called by the keyboard wait loop while no key is waiting: blocks until input arrives or a
// short time (50 ms) has passed, never spinning.
void release_time_slice();

}  // namespace ketlo
