// A body from a text file, in each format: stored in place of a message's body (keeping its
// tear and origin lines when asked, its header and kludges always), nothing stored when the
// file is missing or empty; and the file only shown in place of the body.
#include "writer/body_from_file.h"

#include <gtest/gtest.h>

#include "config/config.h"
#include "editor_util.h"
#include "format_param.h"
#include "layer_util.h"
#include "message/message_load.h"
#include "msgbase/control.h"
#include "platform/key_codes.h"
#include "report_capture.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

// Lines end with \r, as message bases hold them. It has a normal, a tear and an origin line, so a
// test can see which of them survive.
constexpr const char* kOldText = "Old text\r--- Old tear\r * Origin: Old (2:280/1)\r";

// Runs every test once for each format. One message area is kept open for the whole test, and
// messages are stored and loaded straight through it, past the screens, to see what the code under
// test left in the base.
class BodyFromFile : public ScreenTest, public ::testing::WithParamInterface<Format> {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    open_layer_with_locks(dir.path(), dir.path());
    fill_test_area(echo, GetParam().type, kKindEchomail, "ECHO", dir.path(), 1);
    base = area_open(echo.path, kAreaOpenOrCreate, echo.base_type);
    ASSERT_NE(base, nullptr);
    capture_reports();
  }
  void TearDown() override {
    set_report_handler(nullptr);
    // TearDown also runs when the check in SetUp has failed, and then there is no open area to
    // close.
    if (base) area_close(base);
    ScreenTest::TearDown();
  }
  // A message with the old text; loaded for reading as the reader holds it.
  std::unique_ptr<MessageRecord> stored_message(const std::string& text) {
    MsgHeader h;
    h.from = "Rita Roe";
    h.to = "All";
    h.subject = "Old";
    h.attr = kAttrLocal;
    // A number of 0 means the message was not stored. The MSGID goes in as a control line, so that
    // the tests can see it outlive a replaced body.
    const uint32_t number = store(base, h, text, "\x01MSGID: 2:280/1 00000001");
    EXPECT_NE(number, 0u);
    return message_load(static_cast<int32_t>(number), base, echo, 80);
  }
  std::string stored_text() {
    // Reads the message with the highest number, the one stored_message() added last.
    std::optional<StoredMessage> m = load(base, base->high_msg);
    return m ? m->text : "(none)";
  }
  // With kind 0 all lines are returned; otherwise only those that have at least one of the given
  // flags.
  static std::vector<std::string> texts(const TextLines& lines, uint8_t kind = 0) {
    std::vector<std::string> out;
    for (const TextLine& line : lines)
      if (!kind || (line.flags & kind)) out.push_back(line.text);
    return out;
  }

  TempDir dir;
  AreaRecord echo;
  MsgArea* base = nullptr;
};

TEST_P(BodyFromFile, ReplacingTheBodyKeepsHeaderKludgesAndOnRequestTearAndOrigin) {
  const std::string file = dir.write("new.txt", "New line one\nNew line two\n");
  // Each round stores a fresh message, since the first replacement has already changed its own.
  for (bool keep : {true, false}) {
    std::unique_ptr<MessageRecord> record = stored_message(kOldText);
    ASSERT_TRUE(record);
    add_steps(console(), {file.c_str(), kKeyEnter});
    ASSERT_EQ(replace_body_from_file(*record, echo, base, keep), 0) << keep;
    // When the old lines are kept, an empty line parts them from the new text, which gives the
    // double \r. Without them the text simply ends with its last line.
    EXPECT_EQ(stored_text(), keep ? "New line one\rNew line two\r\r--- Old tear\r * Origin: Old "
                                    "(2:280/1)"
                                  : "New line one\rNew line two\r");
    std::optional<StoredMessage> back = load(base, base->high_msg);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->header.subject, "Old");
    EXPECT_EQ(ctrl_get(back->control, "MSGID").value_or(""), "MSGID: 2:280/1 00000001");
  }
  // Two rounds stored one message each; a replacement that added a message instead would make this
  // 4.
  EXPECT_EQ(base->num_msg, 2u) << "each message replaced in place";
  EXPECT_TRUE(captured_reports().empty());
}

TEST_P(BodyFromFile, NothingIsStoredWithoutAFileText) {
  std::unique_ptr<MessageRecord> record = stored_message(kOldText);
  ASSERT_TRUE(record);
  // A file with nothing but a line end counts as empty.
  const std::string empty = dir.write("empty.txt", "\n");
  const struct {
    std::string typed;
    bool ends_with_esc;
    const char* report;
  } cases[] = {
      {dir.file("missing.txt"), false, "Can't open %s!"},
      {empty, false, "File (%s) appears to be empty.."},
      {"", true, nullptr},
  };
  // The same record serves all three cases, which works only because a failed replacement leaves
  // the stored message as it was.
  for (const auto& c : cases) {
    captured_reports().clear();
    if (c.ends_with_esc)
      add_steps(console(), {kKeyEsc});
    else
      add_steps(console(), {c.typed.c_str(), kKeyEnter});
    EXPECT_EQ(replace_body_from_file(*record, echo, base, true), -1) << c.typed;
    EXPECT_EQ(stored_text(), kOldText) << c.typed;
    // Leaving the dialog with Esc is the user's own choice, so it fails without a report.
    if (!c.report) {
      EXPECT_TRUE(captured_reports().empty());
      continue;
    }
    std::string expected = c.report;
    // Puts the typed name where the report shows it: "Can't open %s!" becomes "Can't open" and the
    // full path.
    expected.replace(expected.find("%s"), 2, c.typed);
    EXPECT_EQ(captured_reports(), std::vector<std::string>{expected});
  }
}

TEST_P(BodyFromFile, AFileShownInPlaceOfTheBodyIsNotStored) {
  std::unique_ptr<MessageRecord> record = stored_message(kOldText);
  ASSERT_TRUE(record);
  const std::string file = dir.write("shown.txt", "Shown instead\n");
  add_steps(console(), {file.c_str(), kKeyEnter});
  // Only the lines of the loaded record are exchanged; the message base is not passed in.
  ASSERT_TRUE(view_file_as_body(*record, true));
  EXPECT_EQ(texts(record->lines, kLineControl),
            std::vector<std::string>{"\x01MSGID: 2:280/1 00000001"});
  EXPECT_EQ(texts(record->lines),
            (std::vector<std::string>{"\x01MSGID: 2:280/1 00000001", "Shown instead", "",
                                      "--- Old tear", " * Origin: Old (2:280/1)"}));
  // The kept tear line still has its flag after the exchange, not just its text.
  EXPECT_EQ(texts(record->lines, kLineTear), std::vector<std::string>{"--- Old tear"});

  // A missing file: the old tear and origin alone; without them "No body found!".
  add_steps(console(), {dir.file("missing").c_str(), kKeyEnter});
  // This second call works on the lines the first one left, so "Shown instead" goes, while the
  // control, tear and origin lines are carried over once more.
  ASSERT_TRUE(view_file_as_body(*record, true));
  EXPECT_EQ(captured_reports(),
            std::vector<std::string>{"Can't open " + dir.file("missing") + "!"});
  EXPECT_EQ(texts(record->lines),
            (std::vector<std::string>{"\x01MSGID: 2:280/1 00000001", "", "--- Old tear",
                                      " * Origin: Old (2:280/1)"}));
  std::unique_ptr<MessageRecord> plain = stored_message("Just text\r");
  ASSERT_TRUE(plain);
  add_steps(console(), {dir.file("missing").c_str(), kKeyEnter});
  ASSERT_TRUE(view_file_as_body(*plain, true));
  // The flags leave out the control line, which is still in the record. What remains is the notice
  // between two empty lines, with the old "Just text" gone.
  EXPECT_EQ(texts(plain->lines, kLineNormal | kLineQuote | kLineOrigin | kLineTear),
            (std::vector<std::string>{"", "No body found!", ""}));
  EXPECT_EQ(stored_text(), "Just text\r") << "nothing is stored";
}

// The format's name ends the name of each test, so a failure says which format it was in.
INSTANTIATE_TEST_SUITE_P(Formats, BodyFromFile,
                         ::testing::Values(Format{"Msg", kAreaMsg}, Format{"Squish", kAreaSquish},
                                           Format{"Jam", kAreaJam}, Format{"Hudson", kAreaHudson}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ketlo::testing
