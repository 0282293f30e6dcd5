/*
 * Compares the roff made from small Markdown samples with the exact text expected, from the inside
 * out: markup within a line, then whole blocks, then the template that surrounds them.
 */
#include "mkman/man_from_markdown.h"

#include <gtest/gtest.h>

namespace ketlo::mkman {
namespace {

TEST(ManInline, MarkupAndEscapes) {
  const struct {
    const char* markdown;
    const char* roff;
  } cases[] = {
      {"the `-c` option", "the \\fB\\-c\\fR option"},
      {"a *word* and **bold**", "a \\fIword\\fR and \\fBbold\\fR"},
      {"*.MSG areas and *.MSG files", "*.MSG areas and *.MSG files"},  // no emphasis
      {"see [the licence](LICENSE)", "see the licence"},
      {"`\\` becomes `/`", "\\fB\\e\\fR becomes \\fB/\\fR"},
      {"a|b in `A|B`", "a|b in \\fBA|B\\fR"},
      {"x \xE2\x80\x94 y \xE2\x80\xA6 \xC3\xA9", "x \\(em y ... \\[u00E9]"},
      {"a stray \xE9 byte", "a stray \\[u00E9] byte"},
      {"an `unclosed code", "an `unclosed code"},
  };
  // A lone E9 byte is not valid UTF-8, yet gives the same escape as the proper pair C3 A9; a
  // backtick without a partner stays as it is.
  for (const auto& c : cases) EXPECT_EQ(man_inline(c.markdown), c.roff) << c.markdown;
}

TEST(ManFromMarkdown, Blocks) {
  const std::string roff = man_from_markdown(
      "# Title\n\nIntro line one\n.and a line with a dot\n\n## Section\n### Sub `x`\n"
      "- item\n  more of it\n  - nested\n- back\n\n"
      "| keyword | value | meaning |\n|---|---|---|\n| `NAME` | quoted | your name |\n"
      "| `PIPE` | text | `\\|cmd` or a\\|b |\n\n"
      "```\n.code -x\n```\n");
  // The level-one title leaves no output. A table row becomes a .TP entry with its first two cells
  // on the tag line and the third below. A leading dot gets \& in front, since roff would
  // otherwise read the line as a request.
  EXPECT_EQ(roff,
            ".PP\nIntro line one\n\\&.and a line with a dot\n"
            ".SH \"Section\"\n.SS \"Sub \\fBx\\fR\"\n"
            ".IP \\(bu 2\nitem\nmore of it\n.RS 2\n.IP \\(bu 2\nnested\n.RE\n.IP \\(bu 2\nback\n"
            ".TP\n\\fIkeyword  value\\fR\n\\fImeaning\\fR\n"
            ".TP\n\\fBNAME\\fR  quoted\nyour name\n"
            ".TP\n\\fBPIPE\\fR  text\n\\fB|cmd\\fR or a|b\n"
            ".PP\n.RS 4\n.nf\n\\&.code \\-x\n.fi\n.RE\n");
}

TEST(ManFromMarkdown, TemplateTakesTheDocumentAtItsMark) {
  EXPECT_EQ(fill_template(".TH X 5\n@MARKDOWN@\n.SH END\n", "text\n"),
            ".TH X 5\n.PP\ntext\n.SH END\n");
  // Without the mark the template comes back unchanged and the document is left out.
  EXPECT_EQ(fill_template(".TH X 5\n", "text\n"), ".TH X 5\n");
}

}  // namespace
}  // namespace ketlo::mkman
