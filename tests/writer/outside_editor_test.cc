#include "writer/outside_editor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "config/config.h"
#include "core/memory.h"
#include "core/report.h"
#include "platform/key_codes.h"
#include "screen_test_util.h"
#include "temp_dir.h"
#include "ui/ui_hooks.h"
#include "writer/area_texts.h"
#include "writer/editor_file.h"
#include "writer/run_editor.h"

namespace ketlo::testing {
namespace {

namespace fs = std::filesystem;

std::string paragraphs(const std::string& file_text) {
  TempDir dir;
  const std::string path = dir.write("text", file_text);
  std::FILE* file = std::fopen(path.c_str(), "r");
  const std::string body = read_back_paragraphs(file, 60).text();
  std::fclose(file);
  return body;
}

TEST(OutsideEditorParagraphs, ShortLinesEndLongLinesJoinAndMarkersKeepLineEnds) {
  const std::string long_line = "word " + std::string(60, 'x') + " tail";  // 70, no end blank
  EXPECT_EQ(
      paragraphs("Hi Bob,\n\n" + long_line + "\n" + long_line + "\n" + long_line + "\n-- \nBye\n"),
      "Hi Bob,\r\r" + long_line + " " + long_line + " " + long_line + "\r--\rBye\r");
  // A "-" line after a long line ends the paragraph first; a short line's end blank becomes
  // the line end.
  EXPECT_EQ(paragraphs(long_line + "\n- item \n"), long_line + "\r- item\r");
  // Verbatim between "~~" lines, a trailing "~", quotes and CC: lines keep their line ends.
  EXPECT_EQ(paragraphs("~~\n" + long_line + "\n" + long_line + "\n~~\n" + long_line + "~\n"),
            long_line + "\r" + long_line + "\r" + long_line + "\r");
  EXPECT_EQ(paragraphs(" JD> " + long_line + "\ncc: " + long_line + "\n"),
            " JD> " + long_line + "\rcc: " + long_line + "\r");
  // A paragraph still open at the end keeps no closing line end.
  EXPECT_EQ(paragraphs(long_line), long_line);
}

class OutsideEditorTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    install_screen_handlers();
    config().config_dir = dir_.path();
  }
  void TearDown() override {
    set_report_handler(nullptr);
    set_fatal_handler(nullptr);
    set_out_of_memory_screen({});
    ScreenTest::TearDown();
  }
  // An editor script; `body` runs with the file as "$last" and the arguments logged.
  std::string editor(const std::string& name, const std::string& body) {
    const std::string path = dir_.write(name, "#!/bin/sh\nfor last; do :; done\necho \"$@\" > " +
                                                  dir_.file("args") + "\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
    return path;
  }
  void starting_text(const std::string& text) { dir_.write("ketlo.msg", text); }

  TempDir dir_;
};

TEST_F(OutsideEditorTest, ASavedFileComesBackAndIsDeleted) {
  starting_text("Hello\n");
  config().editor = editor("ed.sh", "printf 'Added line\\n' >> \"$last\"") + " -R --flag";
  const std::optional<TextBlocks> body = run_outside_editor(true, "ECHO");
  ASSERT_TRUE(body);
  EXPECT_EQ(body->text(), "Hello\rAdded line\r");
  EXPECT_FALSE(fs::exists(editor_file_path()));
  // Split into words and run directly: the file is the last argument, no area tag.
  EXPECT_EQ(read_file(dir_.file("args")), "-R --flag " + editor_file_path() + "\n");
  EXPECT_FALSE(console().suspended());
}

// What an outside editor gives back for an echomail area ends with a valid origin line: text
// behind its closing bracket is cut; without one, a tear and an origin of the message's sender
// address (the user's own one here) are added after a warning.
TEST_F(OutsideEditorTest, EchomailComesBackWithAValidOriginLine) {
  own_addresses().list[0] = {2, 280, 1, 0};
  own_addresses().count = 1;
  config().origin = "Own origin";
  load_area_texts(AreaRecord{});
  AreaRecord echo;
  echo.kind = kKindEchomail;
  echo.tag = "ECHO";
  MessageRecord record;
  record.header.orig = own_addresses().list[0];
  config().editor =
      editor("junk.sh", "printf 'Hi\\n * Origin: Home (2:280/5) junk  \\n' > \"$last\"");
  std::optional<TextBlocks> body = run_editor({}, echo, nullptr, record, 0);
  ASSERT_TRUE(body);
  EXPECT_EQ(body->text(), "Hi\r * Origin: Home (2:280/5)\r");

  config().editor = editor("none.sh", "printf 'Hi\\n' > \"$last\"");
  console().add_key(kKeyEnter);
  body = run_editor({}, echo, nullptr, record, 0);
  ASSERT_TRUE(body);
  EXPECT_TRUE(console().showed("Warning! No (valid) Origin line detected, adding one.."));
  EXPECT_EQ(body->text(), "Hi\r--- Ketlo/386 1.12+\r * Origin: Own origin (2:280/1)\r");

  // Other kinds are left as they are.
  echo.kind = kKindLocal;
  body = run_editor({}, echo, nullptr, record, 0);
  ASSERT_TRUE(body);
  EXPECT_EQ(body->text(), "Hi\r");
}

// Leaving the editor without saving gives up a message, but a forward goes out as it was given.
TEST_F(OutsideEditorTest, AnUnsavedForwardKeepsItsText) {
  AreaRecord local;
  local.kind = kKindLocal;
  MessageRecord record;
  TextLines lines = {{"Forwarded text", kLineNormal | kLineParagraphEnd}};
  config().editor = editor("quit.sh", "true");
  EXPECT_FALSE(run_editor(lines, local, nullptr, record, 0));
  record.state |= kStateForward;
  const std::optional<TextBlocks> body = run_editor(lines, local, nullptr, record, 0);
  ASSERT_TRUE(body);
  EXPECT_EQ(body->text(), "Forwarded text\r");
}

TEST_F(OutsideEditorTest, LeavingWithoutSavingGivesNothingButRewritingSoonCounts) {
  starting_text("Hello\n");
  config().editor = editor("quit.sh", "true");
  EXPECT_FALSE(run_outside_editor(true, "ECHO"));
  EXPECT_TRUE(fs::exists(editor_file_path()));  // the file stays
  // Forwarding takes the unchanged text.
  EXPECT_TRUE(run_outside_editor(false, "ECHO"));

  // The same bytes written again at once: a new modification time, so it was saved.
  starting_text("Hello\n");
  config().editor = editor("same.sh", "printf 'Hello\\n' > \"$last\"");
  const std::optional<TextBlocks> body = run_outside_editor(true, "ECHO");
  ASSERT_TRUE(body);
  EXPECT_EQ(body->text(), "Hello\r");
}

TEST_F(OutsideEditorTest, BatchEditorsGetTheFileAndTheAreaTagThroughTheShell) {
  starting_text("Hello\n");
  const std::string batch = editor("EDIT.BAT", "printf 'x\\n' >> \"$1\"");
  config().editor = batch;
  ASSERT_TRUE(run_outside_editor(true, "MY AREA"));
  EXPECT_EQ(read_file(dir_.file("args")), editor_file_path() + " MY AREA\n");
}

TEST_F(OutsideEditorTest, AnEditorThatCannotStartIsReported) {
  starting_text("Hello\n");
  config().editor = dir_.file("no-such-editor");
  console().add_key(kKeyEnter);
  EXPECT_FALSE(run_outside_editor(true, "ECHO"));
  EXPECT_TRUE(console().showed("Error spawning editor (" + dir_.file("no-such-editor") + ")!"));
}

TEST_F(OutsideEditorTest, TheEditorFileIsNeverWrittenThroughAPlantedLink) {
  const std::string target = dir_.write("target", "precious\n");
  fs::create_symlink(target, editor_file_path());
  EditorFileSink sink;
  EXPECT_FALSE(sink.ok());
  sink.emit("overwritten\r");
  EXPECT_EQ(read_file(target), "precious\n");
}

}  // namespace
}  // namespace ketlo::testing
