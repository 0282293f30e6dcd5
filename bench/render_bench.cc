// How much the terminal console sends, and how fast it decides what to send, for the frames a
// reader produces: one changed line, a scroll by one line, a full repaint, on 80x25.
// "bytes" is the number of bytes written to the terminal per frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/screen_renderer.h"

namespace ketlo {
namespace {

constexpr int kCols = 80;
constexpr int kRows = 25;

using Frame = std::vector<uint16_t>;

void put_text(Frame& f, int row, uint8_t attribute, const std::string& s) {
  for (size_t c = 0; c < s.size() && c < kCols; ++c) {
    f[row * kCols + c] = static_cast<uint16_t>(attribute << 8 | static_cast<uint8_t>(s[c]));
  }
}

// A message reader: header rows 0-4, text rows 5-23 starting at line `first`, status row 24.
Frame reader_frame(int first) {
  Frame f(kCols * kRows, 0x0720);
  put_text(f, 0, 0x70, " Area: demo.echo" + std::string(44, ' ') + "Msg 12 of 240      ");
  put_text(f, 1, 0x07,
           " From : Sysop                                  2:5020/1.0   12 Dec 24 10:00");
  put_text(f, 2, 0x07, " To   : All");
  put_text(f, 3, 0x07, " Subj : A test of the renderer");
  put_text(f, 4, 0x07, std::string(79, '\xC4'));
  for (int row = 5; row < 24; ++row) {
    int n = first + row - 5;
    bool quote = n % 5 == 0;
    put_text(f, row, quote ? 0x0E : 0x07,
             (quote ? " SY> quoted text of line " : " Body text of the message, line ") +
                 std::to_string(n) + ", long enough to fill most of the row with characters");
  }
  put_text(f, 24, 0x70,
           " Area: demo.echo     100%  Current:    12, high:   240" + std::string(16, ' ') +
               "\xB3 10:00 ");
  return f;
}

// Alternates between two frames; reports the bytes sent for each change.
void render_pair(benchmark::State& state, const Frame& a, const Frame& b, bool repaint) {
  ScreenRenderer renderer;
  ConsoleCursor cursor{kRows - 1, 0, kCursorHidden};
  std::string out;
  renderer.render(a.data(), kCols, kRows, cursor, out);
  size_t bytes = 0, frames = 0;
  bool flip = false;
  for (auto _ : state) {
    out.clear();
    if (repaint) renderer.invalidate();
    const Frame& next = flip ? a : b;
    renderer.render(next.data(), kCols, kRows, cursor, out);
    benchmark::DoNotOptimize(out.data());
    bytes += out.size();
    ++frames;
    flip = !flip;
  }
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(frames);
}

void BM_OneLineChanged(benchmark::State& state) {
  Frame a = reader_frame(1);
  Frame b = a;
  put_text(b, 12, 0x07,
           " Body text of the message, line 8, long enough to fill most of the row with text!!");
  render_pair(state, a, b, false);
}
BENCHMARK(BM_OneLineChanged);

void BM_ScrollOneLine(benchmark::State& state) {
  render_pair(state, reader_frame(1), reader_frame(2), false);
}
BENCHMARK(BM_ScrollOneLine);

void BM_ScrollOnePage(benchmark::State& state) {
  render_pair(state, reader_frame(1), reader_frame(20), false);
}
BENCHMARK(BM_ScrollOnePage);

void BM_FullRepaint(benchmark::State& state) {
  render_pair(state, reader_frame(1), reader_frame(1), true);
}
BENCHMARK(BM_FullRepaint);

void BM_NothingChanged(benchmark::State& state) {
  render_pair(state, reader_frame(1), reader_frame(1), false);
}
BENCHMARK(BM_NothingChanged);

}  // namespace
}  // namespace ketlo
