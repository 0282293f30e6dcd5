// libFuzzer target for *.MSG areas: the input becomes the message files of a directory (see
// msg_fuzz_input.h), which is opened, read whole and in pieces, written into, deleted from and
// renumbered. A broken promise of the layer aborts, as a crash does.
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "msg_fuzz_input.h"

namespace {

const std::string& scratch_dir() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/ketlo-msg-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) std::abort();
    return std::string(made);
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!ketlo::fuzzing::msg_fuzz_run(data, size, scratch_dir())) std::abort();
  return 0;
}
