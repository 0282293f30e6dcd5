// The ketnl program as scripts run it: compile a raw nodelist, then find entries by name and
// by address, one tab-separated line each.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/process.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

struct KetnlRun {
  int code = -1;
  std::string out, err;
};

// Runs ketnl in dir with no configuration in the usual places but dir/.config/ketlo.
KetnlRun ketnl(const TempDir& dir, const std::vector<std::string>& words) {
  std::string command =
      "cd " + shell_quote(dir.path()) +
      " && env -u KETLO_CONFIG XDG_CONFIG_HOME=" + shell_quote(dir.file(".config")) +
      " timeout 30 " + shell_quote(std::string(KETLO_BINARY_DIR) + "/ketnl");
  for (const std::string& word : words) command += " " + shell_quote(word);
  command += " >" + shell_quote(dir.file(".stdout")) + " 2>" + shell_quote(dir.file(".stderr"));
  KetnlRun run;
  run.code = run_through_shell(command);
  run.out = read_file(dir.file(".stdout"));
  run.err = read_file(dir.file(".stderr"));
  return run;
}

TEST(Ketnl, CompilesAndFindsByNameAndAddress) {
  TempDir dir;
  const std::string raw = std::string(KETLO_TEST_DATA) + "/nodelist/NODELIST.359";
  KetnlRun compile = ketnl(dir, {"compile", raw, dir.path()});
  ASSERT_EQ(compile.code, 0) << compile.err;
  // Position 0 means that the output begins with this text; more may follow it.
  EXPECT_EQ(compile.out.find("ketnl: 20 addresses, 20 names indexed in " + dir.path()), 0u);

  // Every entry whose key starts with GAMMA ALPHA, Alpha Beta Gamma's too.
  KetnlRun by_name = ketnl(dir, {"find", dir.path(), "alpha gamma"});
  EXPECT_EQ(by_name.code, 0);
  EXPECT_EQ(by_name.out,
            "2:280/1.5\tAlpha Gamma\tPoint Five\tBonn DE\t-Unpublished-\t\n"
            "2:280/2\tAlpha Gamma\tSome BBS New Phone\tSome Town\t1-555-9999\tCM\n"
            "2:280/5\tAlpha Beta Gamma\tAlpha Node\tKoeln DE\t49-221-555-0005\tCM\n");
  // A single word is taken as a last name and meets the same three entries. Each line ends in a
  // newline, so the newlines count the entries.
  KetnlRun prefix = ketnl(dir, {"find", dir.path(), "Gamma"});
  EXPECT_EQ(std::count(prefix.out.begin(), prefix.out.end(), '\n'), 3);

  // An address has to match exactly: the point 2:280/1.5 listed above does not show up here.
  KetnlRun by_address = ketnl(dir, {"find", dir.path(), "2:280/1"});
  EXPECT_EQ(by_address.code, 0);
  EXPECT_EQ(by_address.out, "2:280/1\tHeidi Hub\tHub One\tBonn DE\t49-228-555-0011\tCM,V32b\n");

  EXPECT_EQ(ketnl(dir, {"find", dir.path(), "2:280/77"}).code, 1);
  EXPECT_EQ(ketnl(dir, {"find", dir.path(), "Nobody"}).out, "");
}

// An address without a zone is in the zone --zone gives, else in that of the configuration's
// first address, else in zone 2 (the nodelist's entries are all in zone 2).
TEST(Ketnl, FindTakesTheZoneOfAnAddressWithoutOne) {
  TempDir dir;
  const std::string raw = std::string(KETLO_TEST_DATA) + "/nodelist/NODELIST.359";
  ASSERT_EQ(ketnl(dir, {"compile", raw, dir.path()}).code, 0);
  const std::string areas = "NETAREA \"Netmail\" NETMAIL " + dir.file("net") + "\n";
  std::filesystem::create_directories(dir.file("zone1"));
  dir.write("zone1/ketlo.cfg", "ADDRESS 1:1/1\n" + areas);
  const struct {
    std::vector<std::string> options;
    int code;
  } cases[] = {
      {{}, 0},
      {{"--zone", "1"}, 1},
      {{"-c", dir.file("zone1")}, 1},
      {{"-c" + dir.file("zone1"), "--zone", "2"}, 0},
      {{"-c", dir.file("nowhere")}, 2},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words = {"find"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    words.insert(words.end(), {dir.path(), "280/1"});
    const KetnlRun run = ketnl(dir, words);
    EXPECT_EQ(run.code, c.code) << ::testing::PrintToString(c.options) << run.err;
    EXPECT_EQ(run.out, c.code == 0
                           ? "2:280/1\tHeidi Hub\tHub One\tBonn DE\t49-228-555-0011\tCM,V32b\n"
                           : "");
  }
  // The configuration where ket386 looks for it.
  std::filesystem::create_directories(dir.file(".config/ketlo"));
  dir.write(".config/ketlo/ketlo.cfg", "ADDRESS 1:1/1\n" + areas);
  EXPECT_EQ(ketnl(dir, {"find", dir.path(), "280/1"}).code, 1);
}

// Code 2 stands for a run that could not do its work: no index, no raw nodelist, an unknown
// command, a zone that is not a number. It differs from the 1 of a search without a match, so that
// scripts can tell the two apart.
TEST(Ketnl, ReportsMissingIndexesAndBadCommandLines) {
  TempDir dir;
  KetnlRun missing = ketnl(dir, {"find", dir.path(), "Someone"});
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.err.find("run ketnl compile first"), std::string::npos) << missing.err;
  EXPECT_EQ(ketnl(dir, {"compile", dir.file("nothing.001"), dir.path()}).code, 2);
  EXPECT_EQ(ketnl(dir, {"frobnicate"}).code, 2);
  EXPECT_EQ(ketnl(dir, {"compile", "--zone", "x", "a", "b"}).code, 2);
  EXPECT_EQ(ketnl(dir, {"--help"}).code, 0);
  const KetnlRun version = ketnl(dir, {"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_NE(version.out.find("Ketlo"), std::string::npos) << version.out;
}

}  // namespace
}  // namespace ketlo::testing
