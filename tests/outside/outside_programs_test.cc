// The shell, programs and the delete dialog, driven through the script console with real
// child processes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/memory.h"
#include "core/report.h"
#include "layer_util.h"
#include "msgbase/msgbase.h"
#include "outside/delete_file.h"
#include "outside/os_shell.h"
#include "outside/run_program.h"
#include "platform/key_codes.h"
#include "scoped_env.h"
#include "screen_test_util.h"
#include "temp_dir.h"
#include "ui/screen_stack.h"
#include "ui/ui_hooks.h"

namespace ketlo::testing {
namespace {

namespace fs = std::filesystem;

// An executable script in the test directory.
std::string script(const TempDir& dir, const std::string& name, const std::string& body) {
  // The body holds only the commands, since the interpreter line is put in front here. The execute
  // bits set next are what let the returned path be started directly, as the shell test does when
  // it names the script in SHELL.
  const std::string path = dir.write(name, "#!/bin/sh\n" + body);
  ::chmod(path.c_str(), 0755);
  return path;
}

// Each test starts with the message base open on its own temporary directory, a record for a local
// *.MSG area that is not created yet, and a message whose header fields are full of shell syntax.
class OutsideProgramsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    install_screen_handlers();
    MsgBaseInit init;
    init.default_zone = 2;
    msgbase_open(init, dir_.path(), 0, dir_.path());
    area_.tag = "LOCAL.TEST";
    area_.kind = kKindLocal;
    area_.base_type = kAreaMsg | kAreaLocal;
    area_.path = dir_.file("area");
    // Both values would change a command line if they went into it unquoted: the apostrophe opens
    // a quoted string, $( ) runs a command, and the semicolon starts a second command that creates
    // "planted". The dialog test looks for that file afterwards.
    message_.header.from = "O'Hara $(rm -rf ~)";
    message_.header.subject = "subject; touch " + dir_.file("planted");
  }
  void TearDown() override {
    // The handlers set up in SetUp are process-wide, so they are taken out again here to keep them
    // from reaching into the next test.
    msgbase_close();
    set_report_handler(nullptr);
    set_fatal_handler(nullptr);
    set_out_of_memory_screen({});
    ScreenTest::TearDown();
  }

  // The area is closed at the end, so a test opens its own handle afterwards. A failed ASSERT
  // returns from this helper only, not from the test that called it.
  void store_messages(int count) {
    MsgArea* handle = area_open(area_.path, kAreaOpenOrCreate, area_.base_type);
    ASSERT_NE(handle, nullptr);
    for (int i = 0; i < count; ++i) {
      MsgHeader header;
      header.from = "Writer";
      header.subject = "Message " + std::to_string(i + 1);
      ASSERT_NE(testing::store(handle, header, "Text\r"), 0u);
    }
    area_close(handle);
  }

  // Types the program and parameter fields of the program dialog.
  void answer_dialog(const std::string& program, const std::string& parameters) {
    // The keys are only queued here, so this must be called before the dialog that is to read
    // them. Each Enter finishes one field.
    console().type(program);
    console().add_key(kKeyEnter);
    console().type(parameters);
    console().add_key(kKeyEnter);
  }

  TempDir dir_;
  AreaRecord area_;
  MessageRecord message_;
};

TEST_F(OutsideProgramsTest, RunProgramGivesTheTerminalAwayAndTakesTheScreenBack) {
  paint_background();
  const std::string out = dir_.file("out");
  const int depth = screen_stack_depth();
  // Passing true as the last argument makes the run wait for a key before it returns, so one has
  // to be queued. Runs that pass false need none.
  console().add_key('x');  // the key that returns to Ketlo
  // The redirection and "exit 3" work only because a shell reads the parameters. printf repeats
  // its format for each argument, so 'one' and 'two three' come out as "one|two three|".
  EXPECT_EQ(run_program("printf", "'%s|' one 'two three' > " + out + "; exit 3", true), 3);
  EXPECT_EQ(read_file(out), "one|two three|");
  EXPECT_FALSE(console().suspended());
  EXPECT_TRUE(background_intact());
  EXPECT_EQ(screen_stack_depth(), depth);
  EXPECT_FALSE(console().key_waiting());  // the key was read while the terminal was away
}

TEST_F(OutsideProgramsTest, AProgramThatCannotStartIsReportedAsTheShellsFailure) {
  // 127 is the status a shell gives when it cannot find the command.
  EXPECT_EQ(run_program(dir_.file("no-such-program"), "", false), 127);
  EXPECT_FALSE(console().suspended());
}

TEST_F(OutsideProgramsTest, TheDialogQuotesTheMacroValuesAndEscRunsNothing) {
  // The single quotes keep < and > from being taken as redirections. Each macro must arrive as
  // exactly one argument, so the format is used twice and prints <from><subject>.
  answer_dialog("printf", "'<%s>' [from] [subject]");
  std::optional<ProgramCall> call = ask_program(area_, nullptr, message_);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->program, "printf");
  const std::string out = dir_.file("out");
  ASSERT_EQ(run_program(call->program, call->arguments + " > " + out, false), 0);
  EXPECT_EQ(read_file(out), "<" + message_.header.from + "><" + message_.header.subject + ">");
  EXPECT_FALSE(fs::exists(dir_.file("planted")));

  console().type("touch " + dir_.file("planted"));
  // Enter takes the program field, then Esc leaves at the parameters, which must yield no call
  // although a program was named.
  console().add_keys({kKeyEnter, kKeyEsc});
  EXPECT_FALSE(ask_program(area_, nullptr, message_));
  console().add_keys({kKeyEnter, kKeyEnter});  // no program name
  EXPECT_FALSE(ask_program(area_, nullptr, message_));

  // Empty parameters are accepted, unlike an empty program name.
  answer_dialog("true", "");
  call = ask_program(area_, nullptr, message_);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->arguments, "");
}

TEST_F(OutsideProgramsTest, TheAreaIsClosedAroundTheProgramAndRecountedAfterIt) {
  store_messages(2);
  MsgArea* handle = area_open(area_.path, kAreaOpenOrCreate, area_.base_type);
  ASSERT_NE(handle, nullptr);
  // The program adds a message file while the area is closed.
  answer_dialog("cp", "[areadir]/1.msg [areadir]/3.msg");
  console().add_key('x');
  ASSERT_EQ(run_program_in_area(area_, handle, message_, 1, 2), 0);
  ASSERT_NE(handle, nullptr);
  // The two stored messages and the copy 3.msg make three. Both the reopened handle and the area
  // record must show the new count.
  EXPECT_EQ(handle->num_msg, 3u);
  EXPECT_EQ(area_.msg_count, 3);
  area_close(handle);
}

TEST_F(OutsideProgramsTest, AnAreaThatCannotBeOpenedAgainEndsTheVisit) {
  store_messages(1);
  MsgArea* handle = area_open(area_.path, kAreaOpenOrCreate, area_.base_type);
  ASSERT_NE(handle, nullptr);
  // A plain file is left where the area directory was, so even opening with kAreaOpenOrCreate
  // cannot bring the area back.
  answer_dialog("rm", "-r [areadir] && touch [areadir]");
  console().add_keys({'x', kKeyEnter, kKeyEnter});  // the key after the run, then the boxes
  EXPECT_EQ(run_program_in_area(area_, handle, message_, 1, 1), -1);
  // The call clears the caller's handle, so there is nothing left to close here.
  EXPECT_EQ(handle, nullptr);
  EXPECT_TRUE(console().showed("Error re-opening area!"));
}

TEST_F(OutsideProgramsTest, TheShellGetsKetloInItsEnvironmentAndThePromptHintOnce) {
  const std::string out = dir_.file("env");
  // The script appends with >>, so the output of both shell runs stays in the file for the
  // comparison.
  const std::string shell =
      script(dir_, "shell", "printf '%s|%s\\n' \"$KETLO\" \"$PS1\" >> " + out + "\n");
  ScopedEnv user_shell("SHELL", shell);
  ScopedEnv prompt("PS1", "$ ");
  paint_background();
  os_shell();
  // The second run shows that the first left Ketlo's own PS1 alone. Had the changed prompt stayed
  // in the environment, the hint would appear twice in the second record.
  os_shell();
  EXPECT_EQ(read_file(out),
            "1|[Type EXIT to return to Ketlo]\n$ \n1|[Type EXIT to return to Ketlo]\n$ \n");
  EXPECT_TRUE(background_intact());
  EXPECT_FALSE(console().suspended());
}

TEST_F(OutsideProgramsTest, DeleteRemovesTheNamedFileOrTheLinkButNotItsTarget) {
  const std::string file = dir_.write("victim", "x");
  console().type(file);
  console().add_key(kKeyEnter);
  EXPECT_EQ(delete_file_dialog(), 0);
  EXPECT_FALSE(fs::exists(file));

  const std::string target = dir_.write("target", "keep");
  const std::string link = dir_.file("link");
  fs::create_symlink(target, link);
  console().type(link);
  console().add_key(kKeyEnter);
  delete_file_dialog();
  // is_symlink looks at the link itself, while exists would follow it to the target.
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_EQ(read_file(target), "keep");

  const std::string kept = dir_.write("kept", "x");
  console().type(kept);
  console().add_key(kKeyEsc);
  delete_file_dialog();
  EXPECT_TRUE(fs::exists(kept));
}

}  // namespace
}  // namespace ketlo::testing
