// Fuzz target for Squish bases: the input becomes a base's .sqi and .sqd files (layout in
// squish_fuzz_input.h), which is opened, read whole, written into, deleted from and undeleted.
// Nothing may crash, hang or read outside what it was given. Inputs that once failed are kept
// in tests/fixtures/squish/fuzz/ and replayed by the tests; seeds are in corpus/squish/.
#include <cstddef>
#include <cstdint>
#include <string>

#include "scratch_dir.h"
#include "squish_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string base = ketlo::fuzzing::make_scratch_dir("ketlo-squish-fuzz") + "/f";
  ketlo::fuzzing::write_fuzz_base(data, size, base);
  ketlo::fuzzing::exercise_squish_base(base, kFuzzWrites);
  return 0;
}
