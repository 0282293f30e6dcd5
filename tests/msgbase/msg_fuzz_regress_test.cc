// Every input the *.MSG fuzz target found troublesome, and its seeds, replayed: the layer must
// keep its promises on them (see fuzz/msg_fuzz_input.h).
#include <gtest/gtest.h>

#include "../fuzz/msg_fuzz_input.h"
#include "msgbase/fuzz_replay_util.h"

namespace ketlo::testing {
namespace {

TEST(MsgFuzzRegress, KeptInputsKeepTheLayersPromises) {
  replay_fuzz_inputs("msg/fuzz", fuzzing::msg_fuzz_run);
}

}  // namespace
}  // namespace ketlo::testing
