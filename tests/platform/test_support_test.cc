// The shared test helpers that keep a test run from touching what is not its own: temporary
// directories (made below the temporary directory and removed with what they hold; one that
// cannot be made fails the test instead of standing for another) and environment variables
// given back as they were.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "read_only_mount.h"
#include "scoped_env.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

TEST(TempDir, IsRemovedAtTheEndAndOneThatCannotBeMadeFails) {
  ReadOnlyMount mount;
  if (!mount.mounted()) GTEST_SKIP() << FullDisk::skip_reason();
  std::string made;
  {
    ScopedEnv tmpdir("TMPDIR", mount.path());
    TempDir dir;
    made = dir.path();
    EXPECT_EQ(std::filesystem::path(made).parent_path(), mount.path());
    dir.write("inside", "x");
  }
  EXPECT_FALSE(std::filesystem::exists(made));

  ASSERT_TRUE(mount.make_read_only());
  ScopedEnv tmpdir("TMPDIR", mount.path());
  EXPECT_THROW(TempDir{}, std::runtime_error);
}

TEST(ScopedEnv, GivesBackTheOldValueOrItsAbsence) {
  const char* kName = "KETLO_TEST_SCOPED";
  for (const char* before : {"old value", static_cast<const char*>(nullptr)}) {
    before ? ::setenv(kName, before, 1) : ::unsetenv(kName);
    for (const std::optional<std::string>& inside :
         {std::optional<std::string>("new value"), std::optional<std::string>()}) {
      {
        ScopedEnv variable(kName, inside);
        EXPECT_EQ(::getenv(kName) ? std::optional<std::string>(::getenv(kName)) : std::nullopt,
                  inside);
        variable.set("changed again");
        EXPECT_STREQ(::getenv(kName), "changed again");
      }
      if (before)
        EXPECT_STREQ(::getenv(kName), before);
      else
        EXPECT_EQ(::getenv(kName), nullptr);
    }
  }
  ::unsetenv(kName);
}

}  // namespace
}  // namespace ketlo::testing
