// Every input the Hudson fuzz target found troublesome, and the seeds it starts from, replayed:
// the layer must keep its promises on them (see fuzz/hudson_fuzz_input.h).
#include <gtest/gtest.h>

#include "../fuzz/hudson_fuzz_input.h"
#include "msgbase/fuzz_replay_util.h"

namespace ketlo::testing {
namespace {

TEST(HudsonFuzzRegress, KeptInputsKeepTheLayersPromises) {
  replay_fuzz_inputs("hudson/fuzz", fuzzing::hudson_fuzz_run);
}

}  // namespace
}  // namespace ketlo::testing
