// The first run: without any ketlo.cfg ket386 says where it looked and how to start, before
// the terminal is taken; `ket386 --init` then writes a configuration that the installed
// ket386 starts with, help file included.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/tmux_util.h"
#include "install_util.h"
#include "temp_dir.h"

namespace ketlo {
namespace {

using testing::CommandResult;
using testing::run_command;
using testing::TempDir;
using testing::TmuxSession;

// The environment of a user with an empty home: no KETLO_CONFIG, no XDG_CONFIG_HOME.
std::string fresh_user(const TempDir& home) {
  return "env -u KETLO_CONFIG -u XDG_CONFIG_HOME -u FIDOCONFIG HOME=" + shell_quote(home.path()) +
         " ";
}

TEST(FirstRun, SaysWhereItLookedAndHowToStart) {
  TempDir home, cwd;
  const CommandResult run = run_command("cd " + shell_quote(cwd.path()) + " && " +
                                        fresh_user(home) + KETLO_BINARY_DIR "/ket386");
  EXPECT_EQ(run.status, 254);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("no configuration file ketlo.cfg was found"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find(cwd.path() + "  (the current directory)"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(home.path() + "/.config/ketlo  (~/.config/ketlo)"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("  ket386 --init\n"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << "the terminal was not taken";

  // With -c (the directory behind it, or after a blank) the directory named is the only place,
  // and --init is told to write there.
  for (const char* option : {" -c", " -c "}) {
    SCOPED_TRACE(option);
    const CommandResult given = run_command(fresh_user(home) + KETLO_BINARY_DIR "/ket386" + option +
                                            shell_quote(cwd.path() + "/my cfg"));
    EXPECT_EQ(given.status, 254);
    EXPECT_NE(given.err.find("  ket386 --init '" + cwd.path() + "/my cfg'\n"), std::string::npos)
        << given.err;
    EXPECT_EQ(given.err.find("the current directory"), std::string::npos) << given.err;
  }
}

// A command line that is not understood ends as every error does, with 254: the codes 1 to 31
// tell a script which kinds of areas were written in. The usage says so.
TEST(FirstRun, CommandLineErrorsEndWith254) {
  TempDir home;
  for (const char* words : {"--bogus", "-c", "--init --name"}) {
    SCOPED_TRACE(words);
    const CommandResult run =
        run_command(fresh_user(home) + KETLO_BINARY_DIR "/ket386 " + std::string(words));
    EXPECT_EQ(run.status, 254);
    EXPECT_EQ(run.err.rfind("ket386: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("usage: ket386"), std::string::npos) << run.err;
  }
  const CommandResult help = run_command(KETLO_BINARY_DIR "/ket386 --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("254 after an error"), std::string::npos) << help.out;
}

TEST(FirstRun, InitWritesAConfigurationTheInstalledProgramStartsWith) {
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  TempDir stage, home, cwd;
  ASSERT_EQ(testing::install_into(stage.path(), "/usr").status, 0);
  const std::string program = fresh_user(home) + stage.path() + "/usr/bin/ket386";

  // The installed program points at its installed sample.
  const CommandResult first = run_command("cd " + shell_quote(cwd.path()) + " && " + program);
  EXPECT_EQ(first.status, 254);
  const std::string share = stage.path() + "/usr/share/ketlo/";
  EXPECT_NE(first.err.find("  cp " + share + "ketlo.cfg " + share + "ketkeys.cfg " + home.path() +
                           "/.config/ketlo/\n"),
            std::string::npos)
      << first.err;

  const CommandResult init = run_command(program + " --init --name 'Dana Reader'");
  ASSERT_EQ(init.status, 0) << init.err;
  EXPECT_NE(init.out.find("then start: ket386\n"), std::string::npos) << init.out;
  // A second --init leaves the first one's files alone.
  EXPECT_EQ(run_command(program + " --init").status, 254);

  TmuxSession session(program, cwd.path());
  ASSERT_TRUE(session.wait_for("Area description:")) << session.capture();
  EXPECT_TRUE(session.wait_for("NETMAIL")) << session.capture();
  EXPECT_TRUE(session.wait_for("ECHO")) << session.capture();
  // The help file comes from where install put it, the configuration directory has none.
  session.send_keys("F1");
  ASSERT_TRUE(session.wait_for("Help!")) << session.capture();
  EXPECT_EQ(session.capture().find("Error opening helpfile"), std::string::npos);
  session.send_keys("Escape");
  session.send_keys("M-x");
  EXPECT_EQ(session.wait_exit(), 0) << session.capture();
  EXPECT_EQ(session.stty_after(), session.stty_before());
}

// A configuration written by hand has no key file: the installed default keys are used, and
// the area list says so on its bottom row until the user leaves it.
TEST(FirstRun, WithoutAKeyFileTheInstalledDefaultKeysAreUsed) {
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  TempDir stage, home, cwd;
  ASSERT_EQ(testing::install_into(stage.path(), "/usr").status, 0);
  const std::string program = fresh_user(home) + stage.path() + "/usr/bin/ket386";
  ASSERT_EQ(run_command(program + " --init " + shell_quote(cwd.path())).status, 0);
  std::filesystem::remove(cwd.file("ketkeys.cfg"));

  TmuxSession session(program, cwd.path());
  // The path runs into the clock here; /usr/share/ketlo/ketkeys.cfg fits.
  ASSERT_TRUE(session.wait_for("No ketkeys.cfg: default keys from " + stage.path() + "/usr/share"))
      << session.capture();
  // The keys are the default ones: Enter opens the area, Esc comes back, Alt-X leaves.
  session.send_keys("Enter");
  session.send_keys("Escape");
  ASSERT_TRUE(session.wait_for("Area description:")) << session.capture();
  EXPECT_EQ(session.capture().find("No ketkeys.cfg"), std::string::npos) << "said once";
  session.send_keys("M-x");
  EXPECT_EQ(session.wait_exit(), 0) << session.capture();
}

}  // namespace
}  // namespace ketlo
