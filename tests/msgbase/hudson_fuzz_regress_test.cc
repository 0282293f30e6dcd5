// Every input the Hudson fuzz target found troublesome, and the seeds it starts from, replayed:
// the layer must keep its promises on them (see fuzz/hudson_fuzz_input.h).
#include <gtest/gtest.h>

#include <filesystem>

#include "../fuzz/hudson_fuzz_input.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

TEST(HudsonFuzzRegress, KeptInputsKeepTheLayersPromises) {
  namespace fs = std::filesystem;
  size_t replayed = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(KETLO_TEST_DATA) / "hudson" / "fuzz")) {
    std::string input = read_file(entry.path().string());
    TempDir dir;
    EXPECT_TRUE(fuzz::hudson_fuzz_run(reinterpret_cast<const uint8_t*>(input.data()), input.size(),
                                      dir.path()))
        << entry.path().filename();
    ++replayed;
  }
  EXPECT_GT(replayed, 0u);
}

}  // namespace
}  // namespace ketlo::testing
