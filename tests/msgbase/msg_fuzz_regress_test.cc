// Every input the *.MSG fuzz target found troublesome, and its seeds, replayed: the layer must
// keep its promises on them (see fuzz/msg_fuzz_input.h).
#include <gtest/gtest.h>

#include <filesystem>

#include "../fuzz/msg_fuzz_input.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

TEST(MsgFuzzRegress, KeptInputsKeepTheLayersPromises) {
  namespace fs = std::filesystem;
  size_t replayed = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(KETLO_TEST_DATA) / "msg" / "fuzz")) {
    std::string input = read_file(entry.path().string());
    TempDir dir;
    EXPECT_TRUE(fuzzing::msg_fuzz_run(reinterpret_cast<const uint8_t*>(input.data()), input.size(),
                                      dir.path()))
        << entry.path().filename();
    ++replayed;
  }
  EXPECT_GT(replayed, 0u);
}

}  // namespace
}  // namespace ketlo::testing
