// libFuzzer target for JAM bases: the input becomes .jhr/.jdx/.jdt (see jam_fuzz_input.h); the
// layer must read and write whatever it finds there without crashing, leaking or reading past
// what it checked.
#include <string>

#include "jam_fuzz_input.h"
#include "scratch_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = ketlo::fuzzing::make_scratch_dir("ketlo-jam-fuzz");
  ketlo::msgbase_settings().share_ok = 1;
  ketlo::fuzzing::jam_fuzz_run(data, size, dir, kFuzzWrites);
  return 0;
}
