/*
 * Runs message bodies through external text tools, with small shell scripts in a temporary
 * directory playing the tools. A test puts a script's path in a command line or in the
 * configuration, runs it over a body, then checks the body returned and the files left behind. The
 * temporary directory is also config_dir, where the exchange files ketlo.msg and ketlo.new are
 * looked for. Bodies end lines with CR while the scripts see LF, so expected values differ between
 * the two sides.
 */
#include "writer/text_tools.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "config/config.h"
#include "core/memory.h"
#include "core/report.h"
#include "platform/key_codes.h"
#include "screen_test_util.h"
#include "temp_dir.h"
#include "ui/ui_hooks.h"

namespace ketlo::testing {
namespace {

namespace fs = std::filesystem;

class TextToolsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    install_screen_handlers();
    config().config_dir = dir_.path();
    record_.tag = "ECHO";
    // The lone quote and the $(touch ...) must reach a tool as literal text. If a shell expanded
    // the subject, the file "planted" would appear.
    message_.header.subject = "it's $(touch " + dir_.file("planted") + ")";
  }
  void TearDown() override {
    set_report_handler(nullptr);
    set_fatal_handler(nullptr);
    set_out_of_memory_screen({});
    ScreenTest::TearDown();
  }
  std::string tool(const std::string& name, const std::string& body) {
    const std::string path = dir_.write(name, "#!/bin/sh\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
    return path;
  }
  static TextBlocks body_of(const std::string& text) {
    TextBlocks body(4096, 2048, 32000);
    body.append(text.c_str(), static_cast<long>(text.size()));
    return body;
  }

  TempDir dir_;
  AreaRecord record_;
  MessageRecord message_;
  const std::string tear_origin_ = "--- Ketlo\r * Origin: Home (1:2/3)\r";
};

TEST_F(TextToolsTest, ASignerWritingTheNewFileNeverSeesTearAndOriginAndBothFilesGo) {
  // The signer logs what it saw and its arguments, and writes its result to ketlo.new.
  const std::string signer =
      tool("sign", "cp \"$1\" " + dir_.file("seen") + "\nprintf '%s\\n' \"$3\" > " +
                       dir_.file("subject") + "\n{ echo BEGIN; cat \"$1\"; echo END; } > \"$2\"");
  const TextBlocks signed_body = run_text_tool(body_of("Hello\r" + tear_origin_), record_, message_,
                                               signer + " [file] [newfile] [subject]", true, false);
  // The tool saw one line and returned three. LF became CR again, and an empty line separates the
  // result from the tear line put back after it.
  EXPECT_EQ(signed_body.text(), "BEGIN\rHello\rEND\r\r" + tear_origin_);
  EXPECT_EQ(read_file(dir_.file("seen")), "Hello\n");
  EXPECT_EQ(read_file(dir_.file("subject")), message_.header.subject + "\n");
  EXPECT_FALSE(fs::exists(dir_.file("planted")));
  EXPECT_FALSE(fs::exists(dir_.file("ketlo.msg")));
  EXPECT_FALSE(fs::exists(dir_.file("ketlo.new")));
}

TEST_F(TextToolsTest, AToolRewritingTheFileInPlaceHasThatFileRead) {
  // No [newfile] is passed, so the edited input file is the only place the result can come from.
  const std::string signer = tool("inplace", "sed -i 's/helo/hello/' \"$1\"");
  const TextBlocks body = run_text_tool(body_of("helo world\r" + tear_origin_), record_, message_,
                                        signer + " [file]", true, false);
  EXPECT_EQ(body.text(), "hello world\r\r" + tear_origin_);
}

TEST_F(TextToolsTest, FlagsChooseThePrograms) {
  config().exe_crypt = tool("crypt", "{ echo C; cat \"$1\"; } > \"$2\"") + " [file] [newfile]";
  config().exe_sign = tool("sign2", "{ echo S; cat \"$1\"; } > \"$2\"") + " [file] [newfile]";
  message_.state = kStateSign | kStateEncrypt;
  // Encrypt first, then sign the encrypted text.
  EXPECT_EQ(run_text_tools(body_of("x\r"), record_, message_).text(), "S\rC\rx\r");
  // With both state bits still set, a configured exe_cryptsign replaces the two separate programs,
  // so B appears alone.
  config().exe_cryptsign = tool("both", "{ echo B; cat \"$1\"; } > \"$2\"") + " [file] [newfile]";
  EXPECT_EQ(run_text_tools(body_of("x\r"), record_, message_).text(), "B\rx\r");
  message_.state = 0;
  EXPECT_EQ(run_text_tools(body_of("x\r"), record_, message_).text(), "x\r");
}

TEST_F(TextToolsTest, AnUnwritableInputFileKeepsTheBodyAndRunsNothing) {
  // The parent directory doesn't exist, so creating the input file fails. The Enter queued next
  // answers the error box.
  config().config_dir = dir_.file("missing-dir");
  console().add_key(kKeyEnter);
  const std::string ran = dir_.file("ran");
  const TextBlocks body = run_text_tool(body_of("Hello\r" + tear_origin_), record_, message_,
                                        "touch " + ran, true, false);
  EXPECT_EQ(body.text(), "Hello\r" + tear_origin_);
  EXPECT_FALSE(fs::exists(ran));
  EXPECT_TRUE(console().showed("Can't create "));
}

}  // namespace
}  // namespace ketlo::testing
