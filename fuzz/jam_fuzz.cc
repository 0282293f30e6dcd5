// libFuzzer target for JAM bases: the input becomes .jhr/.jdx/.jdt (see jam_fuzz_input.h); the
// layer must read and write whatever it finds there without crashing, leaking or reading past
// what it checked.
#include <stdlib.h>

#include <string>

#include "jam_fuzz_input.h"

namespace {

const std::string& scratch_dir() {
  static std::string dir = [] {
    char pattern[] = "/tmp/ketlo-jam-fuzz-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    return std::string(made ? made : "/tmp");
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ketlo::msgbase_settings().share_ok = 1;
  ketlo::fuzzing::jam_fuzz_run(data, size, scratch_dir());
  return 0;
}
