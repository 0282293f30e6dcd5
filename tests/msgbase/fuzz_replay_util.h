// Replaying what a fuzz target kept: every input of a fixture folder goes through the target's
// walk again, each in a fresh temporary directory, so that a finding stays fixed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace ketlo::testing {

// A fuzz target's walk over one input, its files written into dir: false when the layer broke
// one of its promises.
using FuzzRun = bool (*)(const uint8_t* data, size_t size, const std::string& dir);

// Runs every input of the folder (below tests/fixtures) through run. A run that returns false
// fails the test, naming its input, and so does a folder without inputs.
void replay_fuzz_inputs(const std::string& folder, FuzzRun run);

}  // namespace ketlo::testing
