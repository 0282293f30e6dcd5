// The starting text of each write type: greetings with their macros, quote initials and
// prefixes, quoting (re-quoting, paragraphs wrapped again, kludges, disarmed tear and origin
// lines), the sign-off, tear line and origin, the enclosed original; the reply subject; and
// the header an answer starts with.
#include "writer/starting_text.h"

#include <gtest/gtest.h>

#include "config/config.h"
#include "message/wrap.h"
#include "msgbase/dates.h"
#include "report_capture.h"
#include "screen_test_util.h"
#include "temp_dir.h"
#include "writer/area_texts.h"
#include "writer/compose_steps.h"
#include "writer/editor_file.h"
#include "writer/identity.h"
#include "writer/init_header.h"

namespace ketlo::testing {
namespace {

// Collects the pieces as one text (the editor file's content, CR for LF).
class CollectSink final : public TextSink {
 public:
  void emit(std::string_view piece) override { text.append(piece); }
  // Counts the line ends collected so far: "Hi John!" followed by two of them gives 2, which is
  // also the zero-based line where the text below the greeting starts.
  int line_count() const override {
    return static_cast<int>(std::count(text.begin(), text.end(), '\r'));
  }
  // It answers as a file sink would, though the text stays in memory where a test can compare it.
  bool is_file() const override { return true; }
  std::string text;
};

class StartingTextTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // With all options cleared, a test switches on just those it is about, and the expected texts
    // hold no optional lines.
    config().option_flags = 0;
    config().editor = "vi";  // the outside editor: no blank before the initials
    config().names.push_back({"Rita Roe"});
    own_addresses().list[0] = {2, 280, 1, 0};
    own_addresses().count = 1;
    // In order: the greeting of a new message, of a reply and of a follow-up, then the sign-off
    // and the origin. With the names below, %ffrom becomes "John", %from and %to the original's
    // full names, %thisto the new recipient's full name and %thisffrom "Rita".
    area_texts() = {"Hello %thisto!", "Hi %ffrom!", "%from wrote to %to:", "Cheers, %thisffrom",
                    "Our origin"};
    echo.kind = kKindEchomail;
    echo.base_type = kAreaSquish | kAreaEchomail;
    net.kind = kKindNetmail;
    net.base_type = kAreaMsg | kAreaNetmail;
    original.header.from = "John Doe";
    original.header.to = "Mary Major";
    original.header.subject = "Re:   Meeting";
    original.header.orig = {2, 280, 5, 0};
    original.header.dest = {2, 280, 7, 0};
    mine.header.from = "Rita Roe";
    mine.header.to = "John Doe";
  }
  void TearDown() override { ScreenTest::TearDown(); }
  // The original's display lines, as loading cuts them at 80 columns.
  void original_text(std::string text) {
    // Quoting decides by the kind stored in each line's flags, so the lines must be classified
    // after wrapping and before a writer sees them.
    original.lines = wrap_text(text, 80, true, false);
    classify_lines(original.lines);
  }

  AreaRecord echo, net;
  MessageRecord original, mine;
};

TEST_F(StartingTextTest, QuoteInitials) {
  const struct {
    const char* name;
    const char* initials;
  } cases[] = {
      {"John Doe", "JD"},
      {"John Q. Public", "JQP"},
      {"J.R.R. Tolkien", "JRRT"},  // ". " adds nothing
      {"first_last", "fl"},
      {"jdoe@example.org", "je"},
      {"user%gate", "ug"},
      {"user@ gate", "u"},
      {"John Doe / Sysop", "JD"},  // the scan stops at "/", " /" adds nothing
      {"", ""},
      {"A B C D E F G H I J K L M N O P Q R S T U", "ABCDEFGHIJKLMNOPQRS"},
  };
  // The last case has 21 letters and keeps 19, A to S, which is the limit on the length of the
  // initials.
  for (const auto& c : cases) EXPECT_EQ(quote_initials(c.name), c.initials) << c.name;
  config().editor.clear();  // the internal editor quotes with a leading blank
  EXPECT_EQ(quote_initials("John Doe"), " JD");
  // The leading blank counts towards the limit of 19, which leaves room for 18 letters here, one
  // fewer than with the outside editor.
  EXPECT_EQ(quote_initials("A B C D E F G H I J K L M N O P Q R S T U").size(), 19u);
}

TEST_F(StartingTextTest, ReplySubject) {
  // One "Re:" is removed along with the blanks behind it, in any case, so "RE: Re: twice" keeps
  // its second one. "Report" has no colon after "Re" and stays whole. In netmail each path shrinks
  // to its file name followed by a blank, which explains the blank at the end.
  const struct {
    const char* subject;
    bool netmail;
    const char* reply;
  } cases[] = {
      {"Re:   Meeting", false, "Meeting"},
      {"re:Meeting", false, "Meeting"},
      {"RE: Re: twice", false, "Re: twice"},
      {"Report", false, "Report"},
      {"C:\\FILES\\A.ZIP D:\\B.TXT", true, "A.ZIP B.TXT "},
      {"c:/files/a.zip", true, "a.zip "},
      {"C:\\FILES\\A.ZIP", false, "C:\\FILES\\A.ZIP"},  // a path only in netmail
  };
  for (const auto& c : cases) EXPECT_EQ(reply_subject(c.subject, c.netmail), c.reply) << c.subject;
  // A subject of 100 characters is cut to 71.
  EXPECT_EQ(reply_subject(std::string(100, 'x'), false).size(), 71u);
}

TEST_F(StartingTextTest, ReplyQuotesEachKindOfLine) {
  original_text(
      "\x01MSGID: 2:280/5 1\r"
      "Hello Rita,\r"
      "JD> old text\r"
      "quoted without mark\r"
      "\r"
      "short line\r"
      "--- Tosser 1.0\r"
      " * Origin: Far away (2:280/5)\r");
  // "quoted without mark" is no quote: make it one, as a line after a paragraph end can be.
  for (TextLine& line : original.lines)
    if (line.text == "quoted without mark") line.flags = (line.flags & ~kLineKindMask) | kLineQuote;
  CollectSink sink;
  const int start = write_reply_text(original, echo, kWriteReply, mine, nullptr, sink);
  EXPECT_EQ(start, 2) << "the cursor starts below the greeting";
  // The MSGID line is left out because kludges are not shown. An existing quote gets one more ">",
  // a quote without that mark passes unchanged, and an empty line gets no prefix. "---" turns into
  // "___" and " * Origin" into " - Origin", so the quoted lines cannot be mistaken for the tear
  // and origin lines that close the new message.
  EXPECT_EQ(sink.text,
            "Hi John!\r\r"
            "JD> Hello Rita,\r"
            "JD>> old text\r"
            "quoted without mark\r"
            "\r"
            "JD> short line\r"
            "JD> ___ Tosser 1.0\r"
            "JD>  - Origin: Far away (2:280/5)\r"
            "\rCheers, Rita"
            "\r--- Ketlo/386 1.12+\r * Origin: Our origin (2:280/1)\r");
  EXPECT_TRUE(original.lines.empty()) << "quoting consumes the lines";
}

TEST_F(StartingTextTest, KludgesAreQuotedOnlyWhenShown) {
  // The option lets the control line through, and its \x01 byte comes out as a readable "@".
  config().option_flags |= opt_show_kludges;
  original_text("\x01MSGID: 2:280/5 1\rText\r");
  // With the greeting and the sign-off empty, the quote is the whole text and the start line is 0.
  // Netmail adds no origin, and no tear line unless its option is set.
  area_texts().rephello.clear();
  area_texts().signoff.clear();
  CollectSink sink;
  EXPECT_EQ(write_reply_text(original, net, kWriteReply, mine, nullptr, sink), 0);
  EXPECT_EQ(sink.text, "JD> @MSGID: 2:280/5 1\rJD> Text\r");
}

TEST_F(StartingTextTest, LongParagraphIsWrappedAgainBehindThePrefix) {
  const std::string first(72, 'a');
  std::string text;
  for (int i = 0; i < 12; ++i) text += "word" + std::to_string(i) + " ";
  text += "continued here";  // a 72-character line first, then its continuation
  // The x and y words take 60 + 1 + 11 = 72 characters. That fits the 80 columns of the display
  // but not the 68 of a quote, so the line breaks made on loading cannot be kept.
  original_text(std::string(60, 'x') + " " + std::string(11, 'y') + " " + text + "\rNext\r");
  // Without greeting, sign-off and origin, each line in the sink is a quoted one, which the loop
  // below relies on when it checks them all for the prefix.
  area_texts() = {};
  CollectSink sink;
  write_reply_text(original, net, kWriteReply, mine, nullptr, sink);
  // Every quoted line fits 68 columns of text behind "JD> ".
  size_t start = 0;
  int lines = 0;
  // The loop needs a closing line end: without one, find would return npos, adding 1 would wrap to
  // 0, and the scan would start over without end.
  ASSERT_EQ(sink.text.back(), '\r');
  while (start < sink.text.size()) {
    const size_t end = sink.text.find('\r', start);
    const std::string line = sink.text.substr(start, end - start);
    EXPECT_EQ(line.rfind("JD> ", 0), 0u) << line;
    EXPECT_LE(line.size(), 4u + 68u) << line;
    start = end + 1;
    ++lines;
  }
  // The paragraph is 161 characters long, more than two lines of 68 can hold, so it takes at least
  // three even before "Next" is counted.
  EXPECT_GE(lines, 3);
  // A real paragraph end survives the new wrapping: "Next" starts its own quoted line instead of
  // filling up the one before.
  EXPECT_NE(sink.text.find("continued here\rJD> Next\r"), std::string::npos) << sink.text;
  // The y word does not fit behind the 60 x's and moves to the next quoted line. word0 must follow
  // it there with exactly one blank, even where a display line was cut.
  EXPECT_NE(sink.text.find("yyyyyyyyyyy word0"), std::string::npos) << "pieces joined by a blank";
}

TEST_F(StartingTextTest, NewsAndMailQuoteWithABlank) {
  AreaRecord news;
  news.kind = kKindNews;
  area_texts() = {};
  original_text("Text\r");
  CollectSink sink;
  write_reply_text(original, news, kWriteReply, mine, nullptr, sink);
  // The prefix has no initials for this kind of area, although the original's sender is known.
  EXPECT_EQ(sink.text, " > Text\r");
}

TEST_F(StartingTextTest, FollowUpUsesItsOwnHelloAndLeadingText) {
  original_text("Text\r");
  CollectSink sink;
  const std::string leading = "* Reply to a message in OTHER.ECHO.";
  // The leading text and the greeting each end in two line ends, so the start line is 4, just
  // where the quote begins.
  EXPECT_EQ(write_reply_text(original, echo, kWriteFollowUp, mine, &leading, sink), 4);
  EXPECT_EQ(sink.text,
            "* Reply to a message in OTHER.ECHO.\r\rJohn Doe wrote to Mary Major:\r\rJD> Text\r"
            "\rCheers, Rita\r--- Ketlo/386 1.12+\r * Origin: Our origin (2:280/1)\r");
}

TEST_F(StartingTextTest, NewMessageInNetmailWithAndWithoutTearLine) {
  mine.header.to = "Sam Smith";
  CollectSink plain;
  EXPECT_EQ(write_new_text(mine, net, plain), 2);
  EXPECT_EQ(plain.text, "Hello Sam Smith!\r\r\rCheers, Rita");
  // Options add up through this test: the tear line stays on for the third text.
  config().option_flags |= opt_netmail_tearline;
  CollectSink tear;
  write_new_text(mine, net, tear);
  EXPECT_EQ(tear.text, "Hello Sam Smith!\r\r\rCheers, Rita\r--- Ketlo/386 1.12+");
  // With this option the tear line loses the program name and ends after "--- ".
  config().option_flags |= opt_pid_line;
  CollectSink pid;
  write_new_text(mine, net, pid);
  EXPECT_EQ(pid.text, "Hello Sam Smith!\r\r\rCheers, Rita\r--- ");
}

TEST_F(StartingTextTest, EnclosingReplyHoldsTheWholeOriginal) {
  TimeFields when{};
  // Years count from 1900 and months from 0, so 126 and 2 mean March 2026, whose 5th is the
  // Thursday expected below.
  when.years = 126;
  when.month = 2;
  when.day = 5;
  when.hour = 9;
  when.minute = 7;
  original.header.date_written = time_from_fields(when);
  original.header.attr = kAttrPrivate;
  original.header.subject = "Meeting";
  original_text("\x01MSGID: 2:280/5 1\rThe text\r--- Tosser\r");
  mine.header.to = "John Doe";
  CollectSink sink;
  // An enclosing reply greets like a new message, with the first greeting and the new recipient.
  // The original follows the sign-off without quote prefixes. Its MSGID is included although the
  // option to show kludges is off, and its tear line is still turned into "___".
  EXPECT_EQ(write_reply_text(original, net, kWriteEnclosing, mine, nullptr, sink), 2);
  EXPECT_EQ(sink.text,
            "Hello John Doe!\r\r"
            "\rCheers, Rita"
            "\r\rOriginal message:\r\r--\rDate: Thu Mar 05, 09:07\rAttr: pvt \r"
            "From: John Doe, (2:280/5)\rTo  : Mary Major, (2:280/7)\rSubj: Meeting\r--\r"
            "@MSGID: 2:280/5 1\rThe text\r___ Tosser\r");
}

TEST_F(StartingTextTest, OriginIsCutToKeepTheLineWithin79) {
  own_addresses().list[0] = {2, 280, 1, 0};
  area_texts().origin = std::string(90, 'o');
  const std::string block = origin_block(0);
  const size_t at = block.find(" * Origin: ");
  // The block ends with a line end, which is left out so that the length covers the visible
  // characters alone.
  const std::string line = block.substr(at, block.size() - at - 1);
  EXPECT_EQ(line.size(), 79u);
  EXPECT_EQ(line.substr(line.size() - 11), "o (2:280/1)");
  // " * Origin: " takes 11 characters, the blank before the bracket 1 and "(2:280/1)" 9. That
  // leaves 79 - 11 - 1 - 9 = 58 for the text, the same as 67 - 9. A longer address would leave
  // less.
  EXPECT_EQ(area_texts().origin.size(), 67u - 9u) << "the cut stays in the loaded origin";
}

TEST_F(StartingTextTest, EditorFileGetsLineFeeds) {
  TempDir dir;
  // The sink creates its file in this directory, so the setting must come before the sink is
  // built.
  config().config_dir = dir.path();
  {
    EditorFileSink file;
    ASSERT_TRUE(file.ok());
    mine.header.to = "Sam";
    write_new_text(mine, net, file);
    // The file is closed before it is read, so that text still held in a buffer has reached it.
    EXPECT_EQ(file.close(), 0);
  }
  EXPECT_EQ(read_file(editor_file_path()), "Hello Sam!\n\n\nCheers, Rita");
}

TEST_F(StartingTextTest, ReplyHeaderFromTheOriginal) {
  original.header.attr = kAttrPrivate;
  original.header.subject = "Re: Meeting";
  int screens = 0;
  std::vector<int> flags;
  // The hook stands in for the header screen. It records how it was called, and its change to the
  // subject shows that edits made there end up in the finished header.
  compose_steps().edit_header = [&](MsgArea*, MessageRecord& r, int netmail, int aka, int automatic,
                                    AreaRecord&) {
    ++screens;
    flags = {netmail, aka, automatic};
    r.header.subject += " (typed)";
    return 0;
  };
  current_identity().aka = 0;
  MessageRecord reply;
  ASSERT_EQ(init_header(nullptr, &original, kWriteReply, net, 42, nullptr, reply), 0);
  EXPECT_EQ(screens, 1);
  EXPECT_EQ(flags, (std::vector<int>{1, 0, 1})) << "netmail: addresses asked and matched";
  EXPECT_EQ(reply.header.from, "Rita Roe");
  EXPECT_EQ(reply.header.orig, (NetAddress{2, 280, 1, 0}));
  EXPECT_EQ(reply.header.to, "John Doe");
  EXPECT_EQ(reply.header.dest, (NetAddress{2, 280, 5, 0}));
  // The "Re:" is gone before the screen opens, and the typed part is added behind the result.
  EXPECT_EQ(reply.header.subject, "Meeting (typed)");
  // The 42 passed to init_header comes back as the number that the reply refers to.
  EXPECT_EQ(reply.header.reply_to, 42u);
  EXPECT_TRUE(reply.header.attr & kAttrPrivate) << "a reply to a private netmail is private";
  EXPECT_NE(reply.header.date_written, 0u);

  MessageRecord follow;
  ASSERT_EQ(init_header(nullptr, &original, kWriteFollowUp, echo, 0, nullptr, follow), 0);
  EXPECT_EQ(flags, (std::vector<int>{0, 0, 0}));
  // A follow-up goes to the person the original was written to, not to its writer, and the address
  // follows the name: 2:280/7 instead of 2:280/5.
  EXPECT_EQ(follow.header.to, "Mary Major");
  EXPECT_EQ(follow.header.dest, (NetAddress{2, 280, 7, 0}));
  EXPECT_FALSE(follow.header.attr & kAttrPrivate) << "echomail is never private";

  // The reply route of REPLYTO/REPLYADDR wins in netmail; a follow-up forgets it.
  original.state |= kStateReplyRoute;
  original.reply_name = "UUCP";
  original.reply_address = {2, 280, 99, 0};
  original.reply_internet = "john@example.org";
  MessageRecord routed;
  // The route replaces both name and address: "John Doe" at 2:280/5 becomes "UUCP" at 2:280/99,
  // and the internet address lands in dest_address_text, from where storing writes its "TO:" line.
  ASSERT_EQ(init_header(nullptr, &original, kWriteReply, net, 0, nullptr, routed), 0);
  EXPECT_EQ(routed.header.to, "UUCP");
  EXPECT_EQ(routed.header.dest, (NetAddress{2, 280, 99, 0}));
  EXPECT_EQ(routed.header.dest_address_text, "john@example.org");
}

TEST_F(StartingTextTest, AbandonedHeaderAndQuickReply) {
  // The screen's own code, -18, does not reach the caller: init_header returns -1 for an abandoned
  // header.
  compose_steps().edit_header = [](MsgArea*, MessageRecord&, int, int, int, AreaRecord&) {
    return -18;
  };
  MessageRecord reply;
  EXPECT_EQ(init_header(nullptr, &original, kWriteReply, echo, 0, nullptr, reply), -1);
  int matched = 0;
  compose_steps().match_aka = [&](MessageRecord&) { return ++matched; };
  MessageRecord quick;
  // The hook that gives up is still installed, so a result of 0 also proves that a quick reply
  // does not open the header screen.
  EXPECT_EQ(init_header(nullptr, &original, kWriteQuickReply, net, 0, nullptr, quick), 0);
  EXPECT_EQ(matched, 1) << "no header screen, but the sender address is matched in netmail";
  EXPECT_EQ(quick.header.subject, "Meeting");

  reset_compose_steps();
  // A new message has no original, so null is passed. After the reset the default step shows its
  // notice and the header counts as abandoned.
  EXPECT_EQ(init_header(nullptr, nullptr, kWriteNew, echo, 0, nullptr, reply), -1);
  EXPECT_TRUE(console().showed("Not available yet"));
}

}  // namespace
}  // namespace ketlo::testing
