// Showing one message in the reader: drawing the body page, scrolling it and taking the
// message into the view, for a 1 KB and a 1 MB body. Drawing and scrolling must cost only the
// rows shown and the lines moved over, so their figures should not grow with the body; taking
// the message in counts its lines once.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_util.h"
#include "config/config.h"
#include "core/area.h"
#include "message/message.h"
#include "message/wrap.h"
#include "platform/console.h"
#include "platform/script_console.h"
#include "reader/body_view.h"
#include "reader/draw_header.h"
#include "ui/screen.h"

namespace ketlo {
namespace {

// A message of `bytes` body bytes in display lines, and an 80x25 screen to draw it on.
class Reader {
 public:
  explicit Reader(size_t bytes) : console_(80, 25) {
    config_reset();
    set_active_console(&console_);
    screen_init();
    std::string text = make_body(bytes);
    message_.lines = wrap_text(text, 80, true, false);
    classify_lines(message_.lines);
    message_.header.from = "Writer";
    message_.header.to = "All";
    message_.header.subject = "Long";
  }
  ~Reader() {
    set_active_console(nullptr);
    reset_screen();
  }
  MessageRecord& message() { return message_; }

 private:
  ScriptConsole console_;
  MessageRecord message_;
};

void body_figures(benchmark::State& state, const BodyView& view) {
  state.counters["lines"] = static_cast<double>(view.count);
}

// One frame of the body in the middle of the text.
void BM_DrawBodyPage(benchmark::State& state) {
  Reader reader(static_cast<size_t>(state.range(0)));
  BodyView view;
  body_attach(view, reader.message().lines);
  body_set_offset(view, view.count / 2);
  for (auto _ : state) {
    draw_body(view);
    benchmark::ClobberMemory();
  }
  body_figures(state, view);
}
BENCHMARK(BM_DrawBodyPage)->Arg(1 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// Page down and draw, from the top to the end of the text and back up, one step per iteration.
void BM_PageAndDraw(benchmark::State& state) {
  Reader reader(static_cast<size_t>(state.range(0)));
  BodyView view;
  body_attach(view, reader.message().lines);
  bool down = true;
  for (auto _ : state) {
    if (down && !body_more_below(view)) down = false;
    if (!down && view.offset == 0) down = true;
    if (down)
      body_page_down(view);
    else
      body_page_up(view);
    draw_body(view);
    benchmark::ClobberMemory();
  }
  body_figures(state, view);
}
BENCHMARK(BM_PageAndDraw)->Arg(1 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// Jumping between the ends of the text (Home, End) and drawing.
void BM_EndsAndDraw(benchmark::State& state) {
  Reader reader(static_cast<size_t>(state.range(0)));
  BodyView view;
  body_attach(view, reader.message().lines);
  bool end = true;
  for (auto _ : state) {
    if (end)
      body_text_end(view);
    else
      body_text_top(view);
    end = !end;
    draw_body(view);
    benchmark::ClobberMemory();
  }
  body_figures(state, view);
}
BENCHMARK(BM_EndsAndDraw)->Arg(1 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// Taking a loaded message into the view: the header rows and the count of visible lines.
void BM_ShowMessage(benchmark::State& state) {
  Reader reader(static_cast<size_t>(state.range(0)));
  BodyView view;
  for (auto _ : state) {
    draw_header(reader.message(), kKindEchomail);
    body_attach(view, reader.message().lines);
    draw_body(view);
    benchmark::ClobberMemory();
  }
  body_figures(state, view);
}
BENCHMARK(BM_ShowMessage)->Arg(1 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ketlo
