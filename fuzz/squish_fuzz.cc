// Fuzz target for Squish bases: the input becomes a base's .sqi and .sqd files (layout in
// squish_fuzz_input.h), which is opened, read whole, written into, deleted from and undeleted.
// Nothing may crash, hang or read outside what it was given. Inputs that once failed are kept
// in tests/fixtures/squish/fuzz/ and replayed by the tests; seeds are in corpus/squish/.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "squish_fuzz_input.h"

namespace {

std::string scratch_base() {
  // Memory-backed when the host has it: the fuzzer writes the files on every run.
  static const std::string base = [] {
    std::string dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return dir + "/ketlo-squish-fuzz-" + std::to_string(getpid());
  }();
  return base;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string base = scratch_base();
  ketlo::fuzzing::write_fuzz_base(data, size, base);
  ketlo::fuzzing::exercise_squish_base(base);
  return 0;
}
