// ket386 on the demo fed random keys of every screen in a real terminal (random_keys_util.h):
// one fixed seed, bounded in keys and time, and every key log kept from a run that once failed,
// replayed. Both must end with no sanitizer report (in the sanitizer build), sound exit codes,
// the terminal given back, and bases that ketmsg lists cleanly.
//
// Longer runs by hand: KETLO_RANDOM_SEED, KETLO_RANDOM_KEYS and KETLO_RANDOM_SECONDS choose
// the run, KETLO_RANDOM_LOG where its key log goes (else random-keys-SEED.keys in the build
// directory); a failing log replays with KETLO_RANDOM_REPLAY=PATH, and KETLO_RANDOM_TRACE=1
// prints the screen after every action.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/random_keys_util.h"
#include "e2e/tmux_util.h"

namespace ketlo::testing {
namespace {

uint64_t setting(const char* name, uint64_t fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

std::string joined(const std::vector<std::string>& findings) {
  std::string text;
  for (const std::string& finding : findings) text += finding + "\n----\n";
  return text;
}

class RandomKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_F(RandomKeys, AFixedSeedLeavesNoFault) {
  const uint64_t seed = setting("KETLO_RANDOM_SEED", 2026);
  const uint64_t keys = setting("KETLO_RANDOM_KEYS", 2500);
  const auto limit = std::chrono::seconds(setting("KETLO_RANDOM_SECONDS", 100));
  const char* log_setting = std::getenv("KETLO_RANDOM_LOG");
  const std::string log =
      log_setting && *log_setting
          ? log_setting
          : std::string(KETLO_BINARY_DIR) + "/random-keys-" + std::to_string(seed) + ".keys";
  KeyDraw draw(seed, bound_keys(std::string(KETLO_SOURCE_DIR) + "/share/ketkeys.cfg"));
  KeyRun run(log);
  const auto start = std::chrono::steady_clock::now();
  uint64_t sent = 0;
  while (sent < keys && std::chrono::steady_clock::now() - start < limit) {
    ++sent;
    if (!run.act(draw.next())) break;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::vector<std::string> findings = run.finish();
  std::printf("seed %llu: %llu actions in %.0f s; ket386 ended with %s; key log %s\n",
              static_cast<unsigned long long>(seed), static_cast<unsigned long long>(sent), seconds,
              run.exit_codes().c_str(), log.c_str());
  EXPECT_TRUE(findings.empty()) << "key log " << log << "\n" << joined(findings);
}

// The key logs of runs that found a fault, each replayed from the start of the demo.
TEST_F(RandomKeys, KeptKeyLogsReplayWithoutFault) {
  std::vector<std::string> logs;
  if (const char* replay = std::getenv("KETLO_RANDOM_REPLAY"); replay && *replay) {
    logs.push_back(replay);
  } else {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(KETLO_SOURCE_DIR) + "/tests/e2e/keylogs"))
      if (entry.path().extension() == ".keys") logs.push_back(entry.path().string());
  }
  ASSERT_FALSE(logs.empty());
  for (const std::string& log : logs) {
    SCOPED_TRACE(log);
    const std::vector<KeyAction> actions = read_key_log(log);
    ASSERT_FALSE(actions.empty());
    KeyRun run(std::string(KETLO_BINARY_DIR) + "/replayed.keys");
    for (const KeyAction& action : actions)
      if (!run.act(action)) break;
    const std::vector<std::string> findings = run.finish();
    EXPECT_TRUE(findings.empty()) << joined(findings);
  }
}

}  // namespace
}  // namespace ketlo::testing
