/*
 * Runs the caller's function over the bytes of each file in a fixture folder and turns a false
 * result into a test failure.
 */
#include "msgbase/fuzz_replay_util.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_dir.h"

namespace ketlo::testing {

void replay_fuzz_inputs(const std::string& folder, FuzzRun run) {
  namespace fs = std::filesystem;
  size_t replayed = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(KETLO_TEST_DATA) / folder)) {
    std::string input = read_file(entry.path().string());
    // Built inside the loop, so no input sees another's files.
    TempDir dir;
    EXPECT_TRUE(run(reinterpret_cast<const uint8_t*>(input.data()), input.size(), dir.path()))
        << entry.path().filename();
    ++replayed;
  }
  EXPECT_GT(replayed, 0u);
}

}  // namespace ketlo::testing
