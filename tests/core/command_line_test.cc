#include "core/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace ketlo {
namespace {

// The program name goes in front because parsing starts after it. No null pointer follows the last
// argument, so the parser has to stop at the count.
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
  // With a blank, as Linux programs take a value; "-p" after -c is no directory.
  EXPECT_EQ(parse({"-c", "/fido/my cfg", "-p"}).config_dir, "/fido/my cfg");
  EXPECT_EQ(parse({"/C", "/fido"}).config_dir, "/fido");
  EXPECT_EQ(parse({"-c", "/fido", "--init"}).starter.dir, "/fido");
  EXPECT_TRUE(parse({"-V"}).show_version);
  EXPECT_TRUE(parse({}).config_dir.empty());
  EXPECT_FALSE(parse({"-", "/"}).pause_at_start);
}

// The "--" options sit beside the DOS-style ones without changing them.
TEST(CommandLine, LongOptions) {
  EXPECT_TRUE(parse({"--help"}).show_help);
  EXPECT_TRUE(parse({"--version"}).show_version);
  CommandLine init = parse({"-p", "--init", "/cfg", "--name", "Joe Bloggs", "--address", "2:280/1",
                            "--netmail", "net", "--echo", "echo/linux", "-c/x"});
  EXPECT_TRUE(init.init);
  EXPECT_TRUE(init.pause_at_start);
  EXPECT_EQ(init.config_dir, "/x");
  EXPECT_EQ(init.starter.dir, "/cfg");
  EXPECT_EQ(init.starter.name, "Joe Bloggs");
  EXPECT_EQ(init.starter.address, "2:280/1");
  EXPECT_EQ(init.starter.netmail, "net");
  EXPECT_EQ(init.starter.echo, "echo/linux");
  EXPECT_TRUE(init.error.empty()) << init.error;
  // The directory of --init is optional: an option that follows is not taken for it.
  EXPECT_EQ(parse({"--init", "--name", "Joe"}).starter.dir, "");
  EXPECT_EQ(parse({"--init", "--name", "Joe"}).starter.name, "Joe");
  EXPECT_EQ(parse({"-c/fido", "--init"}).starter.dir, "/fido");
}

TEST(CommandLine, LongOptionErrors) {
  const struct {
    std::vector<const char*> args;
    const char* error;
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"-p", "--HELP"}, "unknown option --HELP"},  // long options are spelt exactly
      {{"--init", "--name"}, "--name needs a value"},
      {{"--echo", "/x"}, "--name, --address, --netmail, --echo and --origin go with --init"},
      {{"-c"}, "-c needs a directory"},
      {{"-c", "-p"}, "-c needs a directory"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.args).error, c.error) << c.args[0];
  // "-", "/" and words without a dash stay ignored, not errors.
  EXPECT_EQ(parse({"-", "/", "notes", "-x"}).error, "");
}

TEST(CommandLine, ConfigDirectory) {
  EXPECT_EQ(resolve_config_dir("/fido/mail/"), "/fido/mail");
  EXPECT_EQ(resolve_config_dir("D:\\MAIL\\"), "D:\\MAIL");
  EXPECT_EQ(resolve_config_dir("/fido//"), "/fido/");  // only one separator goes
  // Removing the separator here would leave an empty string, which means the current directory.
  EXPECT_EQ(resolve_config_dir("/"), "/");
  EXPECT_EQ(resolve_config_dir(std::string(300, 'd')), std::string(300, 'd'));  // never cut
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // The expected side is resolved too, so both get the same trimming of a trailing separator.
  EXPECT_EQ(resolve_config_dir(""), resolve_config_dir(cwd));
}

}  // namespace
}  // namespace ketlo
