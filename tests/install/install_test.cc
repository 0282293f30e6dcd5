// `make install` into a staging directory: every file where it belongs, each installed program
// answering --help and --version, the manual pages rendered by groff without a warning, and
// `make uninstall` taking away exactly what install put there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string_view>

#include "app/command_words.h"
#include "config/commands.h"
#include "config/config_keywords.h"
#include "install_util.h"

namespace ketlo {
namespace {

namespace fs = std::filesystem;
using testing::CommandResult;
using testing::run_command;
using testing::TempDir;

// The value starts with a slash and has none at its end, because installed() joins stage path,
// prefix and "/" by plain concatenation.
constexpr const char* kPrefix = "/usr";
// Each name here stands for a file in bin and a page in man1, so a new program also raises the
// page count that ManualPagesRenderWithoutWarnings expects.
constexpr const char* kPrograms[] = {"ket386", "ketmsg", "fdbpack", "ketnl", "ketmaps"};

// Every test gets its own staging directory with a fresh install in it, so a test may add or
// remove files without touching the next one.
class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so the tests below can take a
    // finished install for granted.
    const CommandResult done = testing::install_into(stage_.path(), kPrefix);
    ASSERT_EQ(done.status, 0) << done.out << done.err;
  }
  std::string installed(const std::string& path) const {
    return stage_.path() + kPrefix + "/" + path;
  }

  TempDir stage_;
};

TEST_F(InstallTest, PutsEveryFileInItsPlace) {
  std::vector<std::string> files = {"share/ketlo/ketlo.hlp", "share/ketlo/ketlo.cfg",
                                    "share/ketlo/ketkeys.cfg", "share/man/man5/ketlo.cfg.5"};
  for (const char* program : kPrograms) {
    files.push_back(std::string("bin/") + program);
    files.push_back(std::string("share/man/man1/") + program + ".1");
  }
  for (const std::string& file : files) EXPECT_TRUE(fs::exists(installed(file))) << file;
  // The key file must arrive byte for byte as it is in the source tree.
  EXPECT_EQ(testing::read_file(installed("share/ketlo/ketkeys.cfg")),
            testing::read_file(std::string(KETLO_SOURCE_DIR) + "/share/ketkeys.cfg"));
}

TEST_F(InstallTest, EveryProgramAnswersHelpVersionAndUnknownOptions) {
  for (const char* program : kPrograms) {
    const std::string path = installed(std::string("bin/") + program);
    const CommandResult help = run_command(path + " --help");
    EXPECT_EQ(help.status, 0) << program;
    EXPECT_EQ(help.out.rfind(std::string("usage: ") + program, 0), 0u) << program << help.out;
    EXPECT_EQ(help.err, "") << program;

    const CommandResult version = run_command(path + " --version");
    EXPECT_EQ(version.status, 0) << program;
    // One form for every companion program: who it is, the release and build, the licence;
    // ket386 keeps the identification its -v always printed.
    const std::string first = std::string_view(program) == "ket386"
                                  ? std::string("Ketlo/386 1.12+\nCompiled on ")
                                  : std::string(program) + " from Ketlo 1.12+, compiled on ";
    EXPECT_EQ(version.out.rfind(first, 0), 0u) << program << version.out;
    EXPECT_NE(version.out.find("\n\nKetlo is free software under the MIT License"),
              std::string::npos)
        << program << version.out;

    // Run where no configuration or database is, so that nothing is started by mistake.
    TempDir empty;
    const CommandResult unknown =
        run_command("cd " + empty.path() + " && " + path + " --no-such-option");
    // ket386's codes 1 to 31 tell the kinds of areas written in: its errors all end with 254.
    const int bad_usage = std::string(program) == "ket386" ? 254 : 2;
    EXPECT_EQ(unknown.status, bad_usage) << program << unknown.out << unknown.err;
    EXPECT_EQ(unknown.out, "") << program;
    EXPECT_NE(unknown.err.find("usage: "), std::string::npos) << program << unknown.err;
  }
}

// Through groff for the printer and through man for the terminal (man-db's own pipeline,
// with preconv and the UTF-8 device), warnings counting as errors.
TEST_F(InstallTest, ManualPagesRenderWithoutWarnings) {
  if (run_command("command -v groff").status != 0) GTEST_SKIP() << "groff is not installed";
  std::vector<std::string> renderers = {"groff -ww -man -z "};
  if (run_command("command -v man").status == 0)
    renderers.push_back("MANWIDTH=80 man --warnings -l ");
  int pages = 0;
  for (const auto& entry : fs::recursive_directory_iterator(installed("share/man"))) {
    if (!entry.is_regular_file()) continue;
    ++pages;
    for (const std::string& renderer : renderers) {
      const CommandResult render =
          run_command(renderer + shell_quote(entry.path().string()) + " >/dev/null");
      EXPECT_EQ(render.status, 0) << renderer << entry.path();
      EXPECT_EQ(render.err, "") << renderer << entry.path();
    }
  }
  EXPECT_EQ(pages, 6);
}

// The page is made from docs/configuration.md: each keyword and command word is in it, set as
// a literal.
TEST_F(InstallTest, ConfigurationPageNamesEveryWord) {
  const std::string page = testing::read_file(installed("share/man/man5/ketlo.cfg.5"));
  // The word is looked for with its font changes, as in \fBNAME\fR, so a mention in running text
  // does not count.
  const auto literal = [](const std::string& word) { return "\\fB" + word + "\\fR"; };
  for (const ConfigKeyword& keyword : config_keywords())
    EXPECT_NE(page.find(literal(keyword.word)), std::string::npos) << keyword.word;
  for (const CommandWord& command : command_words())
    EXPECT_NE(page.find(literal(command.word)), std::string::npos) << command.word;
}

TEST_F(InstallTest, UninstallRemovesWhatInstallPutThere) {
  // A file of another program in the same directories stays.
  const std::string other = installed("bin/other-program");
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // make runs.
  std::ofstream(other) << "#!/bin/sh\n";
  // PREFIX and DESTDIR must equal those given to install_into, or uninstall would look in another
  // tree.
  const CommandResult removed =
      run_command("make -s -C " + shell_quote(KETLO_SOURCE_DIR) +
                  " uninstall BUILD=" + shell_quote(KETLO_BINARY_DIR) + " PREFIX=" + kPrefix +
                  " DESTDIR=" + shell_quote(stage_.path()));
  ASSERT_EQ(removed.status, 0) << removed.out << removed.err;
  std::vector<std::string> left;
  // Only files are collected here. Directories left empty would go unnoticed, so the two that
  // belong to Ketlo alone are checked by name below.
  for (const auto& entry : fs::recursive_directory_iterator(stage_.path()))
    if (!entry.is_directory()) left.push_back(entry.path().string());
  EXPECT_EQ(left, std::vector<std::string>{other});
  EXPECT_FALSE(fs::exists(installed("share/ketlo")));
  EXPECT_FALSE(fs::exists(installed("share/doc/ketlo")));
}

}  // namespace
}  // namespace ketlo
