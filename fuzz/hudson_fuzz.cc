// libFuzzer target: the input becomes the five files of a Hudson base (see
// hudson_fuzz_input.h); every board named in its index is opened and every message read in
// whole and in pieces, and half of the inputs also post and delete. A broken promise of the
// layer aborts, as a crash does.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "hudson_fuzz_input.h"
#include "scratch_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = ketlo::fuzzing::make_scratch_dir("ketlo-hudson-fuzz");
  if (!ketlo::fuzzing::hudson_fuzz_run(data, size, dir, kFuzzWrites)) std::abort();
  return 0;
}
