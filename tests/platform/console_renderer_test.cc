/*
 * Draws frames of character cells with ScreenRenderer and checks the escape sequences it sends.
 * Most tests feed the output to MiniTerminal and compare the cells it ends up with to the frame,
 * so the sequences may vary as long as the picture is right; others compare exact bytes. The
 * renderer remembers what it drew last and sends differences, so the order of the calls matters:
 * the first frame is drawn in full and later ones build on it.
 */
#include "platform/screen_renderer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console_vt_util.h"

namespace ketlo::testing {
namespace {

constexpr int kCols = 80;
constexpr int kRows = 25;

using Frame = std::vector<uint16_t>;

// A message-reader-like screen: a header, a text of numbered lines from `first` on, a status
// line.
Frame reader_frame(int first) {
  // A cell holds the attribute in its high byte and the character in its low byte; 0x0720 is a
  // blank in attribute 07.
  Frame f(kCols * kRows, 0x0720);
  auto text = [&](int row, uint8_t attribute, const std::string& s) {
    // Text past the last column is cut off. The cast to uint8_t keeps a character such as 0xC4
    // from being sign-extended over the attribute.
    for (size_t c = 0; c < s.size() && c < kCols; ++c)
      f[row * kCols + c] = static_cast<uint16_t>(attribute << 8 | static_cast<uint8_t>(s[c]));
  };
  text(0, 0x70, " Area: demo.echo                                         Msg 12 of 240      ");
  text(1, 0x07, " From : Sysop                                  2:5020/1.0   12 Dec 24 10:00");
  text(2, 0x07, " To   : All");
  text(3, 0x07, " Subj : A test of the renderer");
  text(4, 0x07, std::string(79, '\xC4'));
  for (int row = 5; row < 24; ++row) {
    // Text and colour depend on n alone, so row 5 of reader_frame(2) equals row 6 of
    // reader_frame(1), which makes the step between them a true scroll.
    int n = first + row - 5;
    text(row, n % 7 == 0 ? 0x0E : 0x07,
         (n % 7 == 0 ? " > quoted line " : " text line ") + std::to_string(n) +
             " of the message body");
  }
  text(24, 0x70,
       " Area: demo.echo     100%  Current:    12, high:   240               \xB3 10:00 ");
  return f;
}

// Keeps one renderer and one terminal together across calls, so an update that leaves a wrong cell
// behind shows up in the comparison.
struct Renderer {
  ScreenRenderer renderer;
  MiniTerminal terminal{kCols, kRows};
  ConsoleCursor cursor{kRows - 1, 0, kCursorHidden};

  std::string show(const Frame& frame) {
    std::string out;
    renderer.render(frame.data(), kCols, kRows, cursor, out);
    terminal.feed(out);
    return out;
  }
};

TEST(ConsoleRenderer, OneChangedLineSendsOnlyItsChangedCells) {
  Renderer r;
  Frame frame = reader_frame(1);
  r.show(frame);
  Frame next = frame;
  for (int c = 30; c < 40; ++c) next[12 * kCols + c] = 0x0700 | 'X';
  std::string out = r.show(next);
  // Row 12 and column 30 count from 0, the sequence counts from 1: 13 and 31. The exact match also
  // rules out needless colour or cursor sequences.
  EXPECT_EQ(out, "\x1b[13;31HXXXXXXXXXX");
  EXPECT_TRUE(r.terminal.ok()) << r.terminal.error();
  EXPECT_EQ(r.terminal.cells(), next);
  EXPECT_EQ(r.show(next), "");  // nothing changed: nothing sent
}

TEST(ConsoleRenderer, ScrollByOneLineMovesTheTextAndDrawsOnlyTheNewLine) {
  Renderer r;
  r.show(reader_frame(1));
  Frame next = reader_frame(2);
  std::string out = r.show(next);
  ASSERT_TRUE(r.terminal.ok()) << r.terminal.error();
  EXPECT_EQ(r.terminal.cells(), next);
  // Region + move + LF + reset, then the one new text line (and the row of the header that
  // changed, none here).
  EXPECT_LT(out.size(), 120u) << out.size();
  // Rows 6 to 24 counted from 1 are the text rows 5 to 23, so header and status line stay outside
  // the scrolled region.
  EXPECT_NE(out.find("\x1b[6;24r"), std::string::npos);
  RecordProperty("scroll_bytes", static_cast<int>(out.size()));

  std::string back = r.show(reader_frame(1));  // and one line back up
  EXPECT_EQ(r.terminal.cells(), reader_frame(1));
  // ESC M moves up a line and, at the top of the region, scrolls its contents down.
  EXPECT_NE(back.find("\x1bM"), std::string::npos);
  EXPECT_LT(back.size(), 120u);
}

TEST(ConsoleRenderer, RandomFramesAlwaysEndAsTheTerminalsContents) {
  Renderer r;
  // The fixed seed repeats the same steps in each run, so a step number in a failure can be
  // reached again.
  std::mt19937 random(20241222);
  Frame frame = reader_frame(1);
  r.show(frame);
  for (int step = 0; step < 400; ++step) {
    switch (random() % 5) {
      case 0: {  // a scroll of the text area by a few lines either way
        // delta runs from -3 to 3. The cast comes before the subtraction because random() is
        // unsigned and would wrap below zero.
        int delta = static_cast<int>(random() % 7) - 3;
        frame = reader_frame(10 + delta + step);
        break;
      }
      case 1: {  // a box somewhere
        // top is at most 19 and left at most 59, so the box ends by row 23 and column 79 and stays
        // inside the frame.
        int top = random() % 20, left = random() % 60;
        for (int row = top; row < top + 5; ++row)
          for (int c = left; c < left + 20; ++c)
            frame[row * kCols + c] = 0x7000 | (0xB0 + random() % 3);
        break;
      }
      case 2:  // scattered cells with every attribute, characters from the whole page
        // Character 0 is left out because it is drawn as a blank, and the terminal's cell would
        // then differ from the frame.
        for (int k = 0; k < 30; ++k)
          frame[random() % frame.size()] =
              static_cast<uint16_t>((random() % 256) << 8 | (1 + random() % 255));
        break;
      case 3:
        // The frame stays the same, but the renderer has to draw it without relying on what it
        // remembers.
        r.renderer.invalidate();
        break;
      default:
        r.cursor = {static_cast<int>(random() % kRows), static_cast<int>(random() % kCols),
                    random() % 2 ? kCursorNormal : kCursorHidden};
        break;
    }
    r.show(frame);
    ASSERT_TRUE(r.terminal.ok()) << r.terminal.error() << " at step " << step;
    ASSERT_EQ(r.terminal.cells(), frame) << "step " << step;
    // The position matters just while the cursor is visible; a hidden one may be left anywhere.
    if (!(r.cursor.shape & kCursorHidden)) {
      ASSERT_EQ(r.terminal.cursor_row(), r.cursor.row);
      ASSERT_EQ(r.terminal.cursor_column(), r.cursor.column);
    }
    ASSERT_EQ(r.terminal.cursor_visible(), !(r.cursor.shape & kCursorHidden));
  }
}

TEST(ConsoleRenderer, ColoursAndGlyphs) {
  ScreenRenderer renderer;
  Frame f(4, 0x0720);
  f[0] = 0x1E00 | 0xC9;  // yellow on blue, ╔
  f[1] = 0xF400 | 0xFB;  // red on bright white background (blink bit), √
  f[2] = 0x0700 | 0x01;  // ☺
  f[3] = 0x0700;         // NUL shows as a blank
  std::string out;
  renderer.render(f.data(), 4, 1, ConsoleCursor{0, 0, kCursorHidden}, out);
  // In 0x1E the foreground 14 is bright yellow, 93, and the background 1 is blue, 44, since the PC
  // and ANSI number red and blue the other way round. The last cell has the same colours as the
  // one before, so a bare space follows.
  EXPECT_EQ(
      out,
      "\x1b[H\x1b[93;44m\xe2\x95\x94\x1b[31;107m\xe2\x88\x9a\x1b[37;40m\xe2\x98\xba \x1b[?25l");

  RendererOptions linux_options;
  linux_options.colours = ColourStyle::bold_blink;
  linux_options.cursor_shapes = false;
  ScreenRenderer linux_style(linux_options);
  out.clear();
  linux_style.render(f.data(), 2, 1, ConsoleCursor{0, 1, kCursorInsert}, out);
  // Bright yellow becomes bold plus 33, and the blink bit below becomes 5. The leading 0 clears
  // bold and blink left from the cell before.
  EXPECT_NE(out.find("\x1b[0;1;33;44m"), std::string::npos);
  EXPECT_NE(out.find("\x1b[0;5;31;47m"), std::string::npos);
  EXPECT_EQ(out.find(" q"), std::string::npos);  // no cursor-shape sequences for the Linux console
}

TEST(ConsoleRenderer, CursorShapeAndCodePage) {
  ScreenRenderer renderer;
  renderer.set_code_page(CodePageId::cp866);
  Frame f(1, 0x0700 | 0x80);  // А in CP866
  std::string out;
  renderer.render(f.data(), 1, 1, ConsoleCursor{0, 0, kCursorInsert}, out);
  EXPECT_NE(out.find("\xd0\x90"), std::string::npos);
  EXPECT_NE(out.find("\x1b[2 q"), std::string::npos);
  out.clear();
  renderer.render(f.data(), 1, 1, ConsoleCursor{0, 0, kCursorNormal}, out);
  // The cell is unchanged, so the new cursor shape is the whole output.
  EXPECT_EQ(out, "\x1b[4 q");
}

TEST(ConsoleRenderer, NewGeometryRedrawsEverything) {
  Renderer r;
  r.show(reader_frame(1));
  ScreenRenderer& renderer = r.renderer;
  Frame small(40 * 10, 0x0741);
  std::string out;
  renderer.render(small.data(), 40, 10, ConsoleCursor{0, 0, kCursorHidden}, out);
  // A blank terminal shows whether each cell was sent again; differences against the old 80 by 25
  // frame would leave gaps here.
  MiniTerminal terminal(40, 10);
  terminal.feed(out);
  EXPECT_EQ(terminal.cells(), small);
}

}  // namespace
}  // namespace ketlo::testing
