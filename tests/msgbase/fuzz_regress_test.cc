// Every input the *.MSG and Hudson fuzz targets found troublesome, and their seeds, replayed:
// the layer must keep its promises on them (see fuzz/msg_fuzz_input.h, fuzz/hudson_fuzz_input.h).
#include <gtest/gtest.h>

#include <filesystem>

#include "../fuzz/hudson_fuzz_input.h"
#include "../fuzz/msg_fuzz_input.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

// A fuzz target's walk over one input, its files written into dir, with or without the writes:
// false when the layer broke one of its promises.
using FuzzRun = bool (*)(const uint8_t* data, size_t size, const std::string& dir, bool write);

// Runs every input of the folder (below tests/fixtures) through run as both targets (reading
// only, and reading and writing), each time in a fresh directory.
void replay(const std::string& folder, FuzzRun run) {
  namespace fs = std::filesystem;
  size_t replayed = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(KETLO_TEST_DATA) / folder)) {
    std::string input = read_file(entry.path().string());
    for (bool write : {false, true}) {
      TempDir dir;
      EXPECT_TRUE(
          run(reinterpret_cast<const uint8_t*>(input.data()), input.size(), dir.path(), write))
          << entry.path().filename() << (write ? " (writing)" : " (reading)");
    }
    ++replayed;
  }
  EXPECT_GT(replayed, 0u);
}

TEST(MsgFuzzRegress, KeptInputsKeepTheLayersPromises) {
  replay("msg/fuzz", fuzzing::msg_fuzz_run);
}

TEST(HudsonFuzzRegress, KeptInputsKeepTheLayersPromises) {
  replay("hudson/fuzz", fuzzing::hudson_fuzz_run);
}

}  // namespace
}  // namespace ketlo::testing
