/*
 * Expands bracketed words in typed text from an area record, a message and, if there is one, an
 * open area, and compares the results with exact strings. A fixture holds the records, and its
 * helper passes them on under file-name or command-line rules. Under file-name rules the message's
 * own values lose their slashes; under command-line rules values are quoted, which is proved by
 * running the result through a real shell. Tests change the records in place, so an expansion sees
 * whatever was set before it.
 */
#include "outside/message_macros.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "layer_util.h"
#include "platform/process.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

class MessageMacrosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    area_.tag = "ECHO.TEST";
    area_.path = "/var/spool/fido/echo";
    area_.kind = kKindEchomail;
    area_.base_type = kAreaJam | kAreaEchomail;
    message_.header.from = "Jane Doe";
    message_.header.to = "John Smith";
    message_.header.subject = "Hello";
    message_.header.orig = {1, 234, 5, 0};
    message_.header.dest = {2, 345, 6, 7};
    // Far from any position in the small test area, so [realmsgno] and [msgno] cannot be mistaken
    // for each other.
    message_.header.msg_number = 4711;
  }

  // Reads handle_ at the time of the call, so a test that needs an open area sets it first.
  // Without file names, [file] and [newfile] give "unknown".
  std::string expand(const std::string& text, MacroUse use = MacroUse::file_name,
                     const char* file = nullptr, const char* new_file = nullptr) {
    return expand_message_macros(text, area_, handle_, message_, file, new_file, use);
  }

  AreaRecord area_;
  MessageRecord message_;
  // Null stands for no open area, and [msgno] then expands to 0.
  MsgArea* handle_ = nullptr;
};

// The words, their values and the bracket rules, shown unquoted through the file-name use
// (where only the message's own values lose their slashes).
TEST_F(MessageMacrosTest, WordsExpandToTheirFieldsAndOtherBracketsStayAsTyped) {
  struct Case {
    const char* text;
    const char* expansion;
  };
  // Case does not matter in a word, and the closing bracket may be missing: "[today" is read as
  // [to] followed by "day". An unknown word stays as typed, but "[]" loses its closing bracket. In
  // "[[from]" the first bracket is plain text and the second starts the word.
  const Case cases[] = {
      {"[from] [ORIG] [areatype]", "Jane Doe 1:234_5 echomail"},
      {"[To]/[dest]/[subject]", "John Smith/2:345_6.7/Hello"},
      {"[today", "John Smithday"},
      {"[areatag] [format] [areadir]", "ECHO.TEST jam /var/spool/fido/echo"},
      {"[realmsgno] [msgno]", "4711 0"},
      {"[file] [newfile]", "unknown unknown"},
      {"[nosuchword] x", "[nosuchword] x"},
      {"[]", "["},
      {"[[from]", "[Jane Doe"},
      {"no macros at all", "no macros at all"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(expand(c.text), c.expansion) << c.text;
}

TEST_F(MessageMacrosTest, MsgnoIsThePositionInTheOpenAreaAndFilesAreTheToolsFiles) {
  TempDir dir;
  MsgBaseInit init;
  msgbase_open(init, dir.path(), 0, dir.path());
  handle_ = area_open(dir.file("area"), kAreaOpenOrCreate, kAreaMsg | kAreaLocal);
  ASSERT_NE(handle_, nullptr);
  for (int i = 0; i < 3; ++i) ASSERT_NE(testing::store(handle_, message_.header, "Text\r"), 0u);
  // Three messages are stored and the second is made current, so [msgno] gives 2 while [realmsgno]
  // still comes from the header.
  handle_->cur_msg = 2;
  EXPECT_EQ(expand("[msgno] [realmsgno]"), "2 4711");
  area_close(handle_);
  // expand passes handle_ on in each call, so the closed handle must be cleared before the next
  // one.
  handle_ = nullptr;
  msgbase_close();
  EXPECT_EQ(expand("[file] [newfile]", MacroUse::file_name, "/cfg/ketlo.msg", "/cfg/ketlo.new"),
            "/cfg/ketlo.msg /cfg/ketlo.new");
}

TEST_F(MessageMacrosTest, AttachAndRequestListTheFilesWithTheirPasswords) {
  strlist_add(message_.header.attach_list, "a.zip");
  strlist_add(message_.header.attach_list, "b.txt");
  // A password follows its file name after a blank and an exclamation mark; names in a list are
  // separated by one blank.
  strlist_add(message_.header.request_list, "files", std::string_view("secret"));
  EXPECT_EQ(expand("[attach]|[request]"), "a.zip b.txt|files !secret");
}

TEST_F(MessageMacrosTest, FileNameValuesStayOneComponentOfTheirDirectory) {
  // Once the slashes are gone, dots inside a longer name cannot climb out of the directory and are
  // kept. A value that is exactly "." or ".." still could, so it becomes a single underscore.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"../../etc/passwd", ".._.._etc_passwd"},
      {"..", "_"},
      {".", "_"},
      {"/abs/path", "_abs_path"},
      {"plain", "plain"},
  };
  for (const auto& [subject, name] : cases) {
    message_.header.subject = subject;
    EXPECT_EQ(expand("/out/[subject].txt"), "/out/" + name + ".txt") << subject;
  }
  // The directory the user typed, and the configured area path, are kept as they are.
  EXPECT_EQ(expand("../[areatag]"), "../ECHO.TEST");
}

// Hostile fields from other people's messages go through a real shell: each reaches the
// program as one whole argument, and nothing in them runs.
TEST_F(MessageMacrosTest, HostileFieldsReachTheProgramWholeAndNothingRuns) {
  TempDir dir;
  const std::string planted = dir.file("planted");
  // The entries cover command substitution, both kinds of quote, separators, a newline, wildcards,
  // variables, backslashes, an empty value and outer blanks.
  const std::vector<std::string> hostile = {
      "$(touch " + planted + ")",
      "`touch " + planted + "`",
      "'; touch " + planted + "; echo '",
      "\"; touch " + planted + "; echo \"",
      "a;touch " + planted,
      "line one\ntouch " + planted,
      "it's | touch " + planted + " &",
      "* ? [a-z] ~ $HOME ${PATH} \\ \\'",
      "",
      "   leading and trailing blanks   ",
  };
  const std::string out = dir.file("args");
  for (const std::string& subject : hostile) {
    // Values are tried in pairs, 10 by 10, because a quote left open by one value might be closed
    // by the next.
    for (const std::string& from : hostile) {
      message_.header.subject = subject;
      message_.header.from = from;
      area_.tag = subject;
      // printf repeats its format for each argument and puts a NUL after it. A NUL cannot occur in
      // an argument, so newlines and blanks inside a value are not taken for boundaries.
      const std::string command = "printf '%s\\0' [subject] [from] [areatag] [to] > " + out;
      ASSERT_EQ(run_through_shell(expand(command, MacroUse::command_line)), 0) << subject;
      const std::string printed = read_file(out);
      std::vector<std::string> arguments;
      // Each NUL ends one argument; when it stands right at start, the argument was empty and is
      // still counted.
      for (size_t start = 0, end; (end = printed.find('\0', start)) != std::string::npos;
           start = end + 1)
        arguments.push_back(printed.substr(start, end - start));
      EXPECT_EQ(arguments, (std::vector<std::string>{subject, from, subject, "John Smith"}))
          << subject << " / " << from;
      EXPECT_FALSE(std::filesystem::exists(planted)) << subject << " / " << from;
    }
  }
}

TEST_F(MessageMacrosTest, AnOverlongExpansionIsCutBeforeTheValueThatDoesNotFit) {
  // Quoted, the value takes 1502 characters. One makes a line of 1508 with "echo " and the blank;
  // a second would bring it to 3010, over the limit.
  message_.header.subject = std::string(1500, 'x');
  const std::string expansion = expand("echo [subject] [subject]", MacroUse::command_line);
  // The first quoted subject fits whole; the second is left out, so no quote stays open.
  EXPECT_EQ(expansion, "echo '" + std::string(1500, 'x') + "' ");
  EXPECT_LE(expansion.size(), kMacroExpansionMax);

  // Plain typed text has no value to keep whole, so it is cut exactly at the limit.
  const std::string typed(3000, 'y');
  EXPECT_EQ(expand(typed).size(), kMacroExpansionMax);
}

}  // namespace
}  // namespace ketlo::testing
