// libFuzzer target: the input becomes the five files of a Hudson base (see
// hudson_fuzz_input.h); every board named in its index is opened and every message read in
// whole and in pieces, and half of the inputs also post and delete. A broken promise of the
// layer aborts, as a crash does.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "hudson_fuzz_input.h"

namespace {

const std::string& base_directory() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/ketlo-hudson-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) std::abort();
    return std::string(made);
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!ketlo::fuzz::hudson_fuzz_run(data, size, base_directory())) std::abort();
  return 0;
}
