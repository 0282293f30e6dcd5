#include "core/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace ketlo {
namespace {

CommandLine parse(std::vector<const char*> args) {
  args.insert(args.begin(), "ket386");
  return parse_command_line(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, Options) {
  EXPECT_TRUE(parse({"/P"}).pause_at_start);
  EXPECT_TRUE(parse({"-p"}).pause_at_start);
  EXPECT_FALSE(parse({"-x", "notes", "p"}).pause_at_start);
  EXPECT_EQ(parse({"-c/fido/cfg"}).config_dir, "/fido/cfg");
  EXPECT_EQ(parse({"/Cone", "-ctwo"}).config_dir, "two");
  EXPECT_TRUE(parse({"-V"}).show_version);
  EXPECT_TRUE(parse({}).config_dir.empty());
  EXPECT_FALSE(parse({"-", "/"}).pause_at_start);
}

TEST(CommandLine, ConfigDirectory) {
  EXPECT_EQ(resolve_config_dir("/fido/mail/"), "/fido/mail");
  EXPECT_EQ(resolve_config_dir("D:\\MAIL\\"), "D:\\MAIL");
  EXPECT_EQ(resolve_config_dir("/fido//"), "/fido/");  // only one separator goes
  EXPECT_EQ(resolve_config_dir("/"), "/");
  EXPECT_EQ(resolve_config_dir(std::string(300, 'd')), std::string(300, 'd'));  // never cut
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(resolve_config_dir(""), resolve_config_dir(cwd));
}

}  // namespace
}  // namespace ketlo
