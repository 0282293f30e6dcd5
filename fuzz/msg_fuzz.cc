// libFuzzer target for *.MSG areas: the input becomes the message files of a directory (see
// msg_fuzz_input.h), which is opened, read whole and in pieces, written into, deleted from and
// renumbered. A broken promise of the layer aborts, as a crash does.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "msg_fuzz_input.h"
#include "scratch_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = ketlo::fuzzing::make_scratch_dir("ketlo-msg-fuzz");
  if (!ketlo::fuzzing::msg_fuzz_run(data, size, dir, kFuzzWrites)) std::abort();
  return 0;
}
