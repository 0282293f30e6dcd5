#include "core/config_location.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "scoped_env.h"
#include "temp_dir.h"

namespace ketlo {
namespace {

using testing::TempDir;

// Runs each case in a temporary tree: home/, cwd/, env/ and xdg/, with HOME, KETLO_CONFIG and
// XDG_CONFIG_HOME set as the case says and the working directory in cwd/.
class ConfigLocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* dir : {"home", "cwd", "env", "xdg"})
      std::filesystem::create_directories(root_.file(dir));
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(root_.file("cwd"));
  }
  void TearDown() override { std::filesystem::current_path(old_cwd_); }

  std::string path(const std::string& name) const { return root_.file(name); }
  void config_in(const std::string& dir, const char* file_name = "ketlo.cfg") const {
    std::filesystem::create_directories(path(dir));
    root_.write(dir + "/" + file_name, "NAME x\n");
  }

  TempDir root_;
  std::filesystem::path old_cwd_;
  // The cases change them further; each comes back as it was.
  testing::ScopedEnv home_{"HOME", root_.file("home")};
  testing::ScopedEnv ketlo_config_{"KETLO_CONFIG", std::nullopt};
  testing::ScopedEnv xdg_config_home_{"XDG_CONFIG_HOME", std::nullopt};
};

TEST_F(ConfigLocationTest, CurrentDirectoryWithAConfigurationComesFirst) {
  config_in("cwd", "KETLO.CFG");  // found in any case
  config_in("env");
  ketlo_config_.set(path("env"));
  ConfigLocation location = locate_config_dir("");
  EXPECT_EQ(location.dir, std::filesystem::canonical(path("cwd")).string());
  EXPECT_TRUE(location.found);
  ASSERT_EQ(location.looked.size(), 1u);
  EXPECT_EQ(location.looked[0].why, "the current directory");
}

TEST_F(ConfigLocationTest, WithoutOneTheEnvironmentDecides) {
  const struct {
    const char* ketlo_config;  // nullptr: not set
    const char* xdg;
    const char* expected;  // below the root
    const char* why;
  } cases[] = {
      {"env/", "xdg", "env", "$KETLO_CONFIG"},  // the trailing separator goes
      {nullptr, "xdg", "xdg/ketlo", "$XDG_CONFIG_HOME/ketlo"},
      {"", "xdg", "xdg/ketlo", "$XDG_CONFIG_HOME/ketlo"},  // set but empty counts as unset
      {nullptr, nullptr, "home/.config/ketlo", "~/.config/ketlo"},
  };
  for (const auto& c : cases) {
    if (!c.ketlo_config)
      ketlo_config_.set(std::nullopt);
    else
      ketlo_config_.set(*c.ketlo_config ? path(c.ketlo_config) : "");
    xdg_config_home_.set(c.xdg ? std::optional<std::string>(path(c.xdg)) : std::nullopt);
    ConfigLocation location = locate_config_dir("");
    EXPECT_EQ(location.dir, path(c.expected)) << c.why;
    EXPECT_FALSE(location.found);
    ASSERT_EQ(location.looked.size(), 2u);
    EXPECT_EQ(location.looked[1].why, c.why);
    EXPECT_EQ(location.looked[1].dir, location.dir);
  }
}

// A relative XDG_CONFIG_HOME is not a base directory by its own rules: ~/.config is used.
TEST_F(ConfigLocationTest, RelativeXdgConfigHomeIsPassedOver) {
  xdg_config_home_.set("relative/dir");
  config_in("home/.config/ketlo");
  ConfigLocation location = locate_config_dir("");
  EXPECT_EQ(location.dir, path("home/.config/ketlo"));
  EXPECT_TRUE(location.found);
}

TEST_F(ConfigLocationTest, DashCIsTheOnlyPlaceLookedIn) {
  config_in("cwd");
  ConfigLocation location = locate_config_dir(path("env") + "/");
  EXPECT_EQ(location.dir, path("env"));
  EXPECT_FALSE(location.found);
  ASSERT_EQ(location.looked.size(), 1u);
  EXPECT_EQ(location.looked[0].why, "given with -c");
}

// A ketlo.cfg that is there but cannot be opened is not a first run: start-up reports it.
TEST_F(ConfigLocationTest, UnopenableConfigurationIsStillFound) {
  std::filesystem::create_symlink(path("nowhere"), path("cwd/ketlo.cfg"));
  EXPECT_TRUE(locate_config_dir("").found);
}

}  // namespace
}  // namespace ketlo
