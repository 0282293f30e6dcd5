// The terminal's terminfo facts and what the cells are sent as in locales that are not UTF-8.
#include "platform/glyphs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/input_charset.h"
#include "platform/screen_renderer.h"
#include "platform/terminfo.h"
#include "scoped_env.h"
#include "temp_dir.h"

namespace ketlo::testing {
namespace {

// Positions in the entry's list of strings, fixed by the terminfo format; compiled_entry uses them
// as map keys and leaves the other positions without a string.
constexpr int kCup = 10, kSmacs = 25, kRmacs = 38, kAcsc = 146;

// Appends the low byte first, as the format wants on any machine. Negative values come out in
// two's complement: -1 as FF FF and -2 as FE FF.
void put_short(std::string& out, int value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

// A compiled entry as tic writes it: header, names, booleans, numbers, string offsets, table.
std::string compiled_entry(const std::map<int, std::string>& strings, bool wide_numbers = false,
                           int string_count = 160) {
  const std::string names = "test|a terminal of the tests";
  std::string table;
  std::string offsets;
  for (int i = 0; i < string_count; ++i) {
    auto it = strings.find(i);
    if (it == strings.end()) {
      put_short(offsets, i % 2 ? -1 : -2);  // absent and cancelled alike
      continue;
    }
    // The offset is the table's length before the string is added. With the four strings of the
    // first test the cursor string starts at 0 and takes 16 bytes and a NUL, so the next ones
    // start at 17, 21 and 25.
    put_short(offsets, static_cast<int>(table.size()));
    table += it->second + '\0';
  }
  const int booleans = 3, numbers = 2;
  std::string out;
  // The magic number tells the reader how wide the numbers are: octal 0432 (bytes 1A 01) means two
  // bytes each, octal 01036 (bytes 1E 02) four.
  put_short(out, wide_numbers ? 01036 : 0432);
  // The size counts the NUL behind the names, so it is 28 + 1 = 29 here.
  put_short(out, static_cast<int>(names.size() + 1));
  put_short(out, booleans);
  put_short(out, numbers);
  put_short(out, string_count);
  put_short(out, static_cast<int>(table.size()));
  out += names + '\0';
  out.append(booleans, '\1');
  // The numbers must start at an even offset. Now 12 bytes of header, 29 of names and 3 booleans
  // make 44 and nothing is added; other names or another count of booleans can need the byte.
  if (out.size() % 2) out += '\0';
  // The values themselves are not checked, but their width is: a reader that took two bytes for
  // four would look for the string offsets in the wrong place.
  out.append(static_cast<size_t>(numbers) * (wide_numbers ? 4 : 2), '\x50');
  return out + offsets + table;
}

TEST(Terminfo, ReadsCursorAddressingAndLineDrawingFromBothFormats) {
  const std::map<int, std::string> strings = {
      {kCup, "\x1b[%i%p1%d;%p2%dH"}, {kSmacs, "\x1b(0"}, {kRmacs, "\x1b(B"}, {kAcsc, "qqxxlk"}};
  for (const bool wide : {false, true}) {
    const TerminalCaps caps = terminfo_parse(compiled_entry(strings, wide));
    ASSERT_TRUE(caps.found) << wide;
    EXPECT_TRUE(caps.cursor_addressing);
    EXPECT_EQ(caps.enter_acs, "\x1b(0");
    EXPECT_EQ(caps.exit_acs, "\x1b(B");
    EXPECT_EQ(caps.acs_byte('x'), 'x');
    // The acsc string is read in pairs, the line-drawing letter and then the byte to send for it.
    // The pair "lk" differs in its halves, so returning the first one would fail here; a letter
    // without a pair gives 0.
    EXPECT_EQ(caps.acs_byte('l'), 'k');
    EXPECT_EQ(caps.acs_byte('n'), 0);
  }
  // A dumb terminal's entry: found, but nothing to place the cursor with.
  const TerminalCaps dumb = terminfo_parse(compiled_entry({}));
  EXPECT_TRUE(dumb.found);
  EXPECT_FALSE(dumb.cursor_addressing);
  // An entry with fewer strings than acsc's position has none of the later ones.
  EXPECT_TRUE(terminfo_parse(compiled_entry(strings, false, 40)).acs_pairs.empty());
}

TEST(Terminfo, DamagedEntriesAreNoEntries) {
  // The entry is spoilt in four ways: empty, one byte short of the 12-byte header, with a magic
  // number that is neither of the two, and with the last byte of the string table missing, so that
  // the size in the header is no longer met.
  const std::string good = compiled_entry({{kCup, "x"}});
  for (const std::string& bad : {std::string(), good.substr(0, 11), "\x1a\x02" + good.substr(2),
                                 good.substr(0, good.size() - 1)})
    EXPECT_FALSE(terminfo_parse(bad).found) << bad.size();
}

TEST(Terminfo, LookupSearchesTerminfoInBothLayouts) {
  TempDir dir;
  // An entry lies below a directory named by its first letter, or by that letter's code in
  // hexadecimal: "m" is 6d. Each name is written in one layout, so both must be searched.
  std::filesystem::create_directories(dir.file("k"));
  std::filesystem::create_directories(dir.file("6d"));
  dir.write("k/ketlo-test", compiled_entry({{kCup, "x"}}));
  dir.write("6d/mac-style", compiled_entry({}));
  testing::ScopedEnv terminfo("TERMINFO", dir.path());
  EXPECT_TRUE(terminfo_lookup("ketlo-test").cursor_addressing);
  const TerminalCaps mac = terminfo_lookup("mac-style");
  EXPECT_TRUE(mac.found);
  EXPECT_FALSE(mac.cursor_addressing);
  EXPECT_FALSE(terminfo_lookup("no-such-terminal-here").found);
  EXPECT_FALSE(terminfo_lookup("../k/ketlo-test").found);  // a name is no path
}

TEST(Terminfo, OnlyTerminalsThatPlaceTheCursorAreDrawnOn) {
  TerminalCaps none, with_cup, without_cup;
  with_cup.found = without_cup.found = true;
  with_cup.cursor_addressing = true;
  // An entry that was found decides by its cursor addressing. With none found the name decides:
  // empty and "dumb" are refused, any other name is given the benefit of the doubt.
  EXPECT_FALSE(terminal_can_draw("", none));
  EXPECT_FALSE(terminal_can_draw("dumb", none));
  EXPECT_FALSE(terminal_can_draw("printer", without_cup));
  EXPECT_TRUE(terminal_can_draw("xterm", with_cup));
  EXPECT_TRUE(terminal_can_draw("unknown-new-terminal", none));
}

// Capabilities with line drawing where each letter is sent as itself. There is no pair for arrows,
// so those cells must find another way.
TerminalCaps vt100_caps() {
  TerminalCaps caps;
  caps.found = caps.cursor_addressing = true;
  caps.acs_pairs = "qqxxllkkmmjjttuuvvwwnnaa";
  caps.enter_acs = "\x1b(0";
  caps.exit_acs = "\x1b(B";
  return caps;
}

TEST(Glyphs, Utf8LocaleGetsTheCodePageCharacters) {
  const GlyphTable table = make_glyph_table(CodePageId::cp437, "UTF-8", vt100_caps());
  EXPECT_EQ(table.glyphs[0xC4].bytes, "\xe2\x94\x80");  // ─
  EXPECT_EQ(table.glyphs[0x82].bytes, "\xc3\xa9");      // é
  EXPECT_EQ(table.glyphs['A'].bytes, "A");
  // The terminal offers line drawing, yet it stays unused, since UTF-8 can carry the character
  // directly.
  EXPECT_FALSE(table.glyphs[0xC4].alternate);
  EXPECT_TRUE(is_utf8_codeset("utf8"));
  EXPECT_FALSE(is_utf8_codeset("ISO-8859-1"));
}

// One row serves two tables, made with and without the terminal's line drawing.
struct LocalCase {
  uint8_t cell;
  const char* with_acs;  // what is sent; alternate when the terminal has line drawing
  bool alternate;
  const char* plain;  // without line drawing
};

TEST(Glyphs, OtherLocalesGetTheirOwnCharactersAndLineDrawingOrPlainLines) {
  const LocalCase cases[] = {
      {'A', "A", false, "A"},  {0x82, "\xe9", false, "\xe9"},  // é is in Latin-1
      {0xC4, "q", true, "-"},  {0xCD, "q", true, "-"},         // ─ ═
      {0xB3, "x", true, "|"},  {0xDA, "l", true, "+"},         // │ ┌
      {0xBC, "j", true, "+"},  {0xC5, "n", true, "+"},         // ╝ ┼
      {0xB1, "a", true, "#"},  {0x18, "^", false, "^"},        // ▒ ↑
      {0x01, "?", false, "?"},                                 // ☺
  };
  // A character the locale has is sent as such, even when line drawing is there (0x82 goes out as
  // E9). Otherwise the line-drawing letter is taken, and last a plain ASCII likeness or "?".
  // Double lines share the letters of the single ones, so 0xCD becomes "q" like 0xC4.
  const GlyphTable acs = make_glyph_table(CodePageId::cp437, "ISO-8859-1", vt100_caps());
  const GlyphTable plain = make_glyph_table(CodePageId::cp437, "ISO-8859-1", TerminalCaps{});
  for (const LocalCase& c : cases) {
    EXPECT_EQ(acs.glyphs[c.cell].bytes, c.with_acs) << int(c.cell);
    EXPECT_EQ(acs.glyphs[c.cell].alternate, c.alternate) << int(c.cell);
    EXPECT_EQ(plain.glyphs[c.cell].bytes, c.plain) << int(c.cell);
    EXPECT_FALSE(plain.glyphs[c.cell].alternate);
  }
  // In the C locale even é is missing.
  EXPECT_EQ(make_glyph_table(CodePageId::cp437, "ANSI_X3.4-1968", {}).glyphs[0x82].bytes, "?");
}

TEST(Glyphs, RendererSwitchesTheLineDrawingSetOnlyAroundItsCharactersAndEndsInTheNormalSet) {
  RendererOptions options;
  options.charset = "ISO-8859-1";
  options.caps = vt100_caps();
  ScreenRenderer renderer(options);
  // A cell holds the attribute in its high byte and the code-page byte in the low one: 0x07C4 is
  // character C4 in attribute 07.
  const uint16_t cells[4] = {0x07C4, 0x07C4, 0x0782, 0x07B3};  // ──é│
  std::string out;
  renderer.render(cells, 4, 1, ConsoleCursor{0, 0, kCursorHidden}, out);
  // The two equal lines share one switch. The set must be left before E9, which would otherwise be
  // drawn as a line-drawing character, and entered again for the last cell.
  EXPECT_NE(out.find("\x1b(0qq\x1b(B\xe9\x1b(0x\x1b(B"), std::string::npos) << out;
  // Counted from the end: the last return to the normal set is followed by just the six bytes that
  // hide the cursor.
  EXPECT_EQ(out.rfind("\x1b(B"), out.size() - std::string("\x1b(B\x1b[?25l").size()) << out;
}

// Typed text reaches the key decoder as UTF-8 whatever the locale's set; the key sequences
// pass as they are.
TEST(InputRecoder, TypedTextBecomesUtf8AndACharacterCutBetweenReadsWaitsForItsEnd) {
  InputRecoder latin1("ISO-8859-1");
  EXPECT_EQ(latin1.feed("caf\xe9 \x1b[A"), "caf\xc3\xa9 \x1b[A");
  InputRecoder utf8("UTF-8");
  EXPECT_EQ(utf8.feed("\xc3"), "\xc3");  // the decoder itself waits for the rest
  InputRecoder euc("EUC-JP");
  // A4 is the first half of a two-byte character, so it is held back and the "a" before it is
  // delivered at once.
  EXPECT_EQ(euc.feed("a\xa4"), "a");
  // The literal is split because "b" is a hexadecimal digit and would be read as part of the
  // escape.
  EXPECT_EQ(euc.feed("\xa2"
                     "b"),
            "\xe3\x81\x82"
            "b");  // あ
  InputRecoder ascii("ANSI_X3.4-1968");
  // A byte that the locale's set does not have becomes one question mark, and the text around it
  // is kept.
  EXPECT_EQ(ascii.feed("x\xe9y"), "x?y");
}

}  // namespace
}  // namespace ketlo::testing
