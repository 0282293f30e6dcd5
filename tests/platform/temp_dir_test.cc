// The tests' temporary directories: made below the temporary directory and removed with what
// they hold; one that cannot be made fails the test instead of standing for another.
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "read_only_mount.h"
#include "scoped_env.h"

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

}  // namespace
}  // namespace ketlo::testing
