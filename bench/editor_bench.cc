// The cost of one key in the internal editor, drawing included, on messages of 100 and 10,000
// lines: typing, Enter, Backspace, line and page moves in the middle of the text, with undo
// recorded as always. "per_key" (seconds per key) should not grow with the message.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "config/commands.h"
#include "core/area.h"
#include "editor/paragraph.h"
#include "message/message.h"
#include "platform/key_codes.h"
#include "platform/script_console.h"
#include "ui/keys.h"
#include "ui/screen.h"
#include "writer/internal_editor.h"

namespace ketlo {
namespace {

constexpr int kKeysPerRun = 2000;

void bind_editor_keys() {
  KeyMaps& maps = key_maps();
  maps.at(kContextEditor, kKeyEnter) = cmd_edit_newline;
  maps.at(kContextEditor, kKeyBackspace) = cmd_edit_backspace;
  maps.at(kContextEditor, kKeyUp) = cmd_edit_up;
  maps.at(kContextEditor, kKeyDown) = cmd_edit_down;
  maps.at(kContextEditor, kKeyPgUp) = cmd_edit_page_up;
  maps.at(kContextEditor, kKeyPgDn) = cmd_edit_page_down;
  maps.at(kContextEditor, kKeyF2) = cmd_edit_save;
}

// A message of `count` lines in paragraphs of five wrapped lines, a quote now and then.
TextLines message_lines(int count) {
  TextLines lines;
  std::string paragraph;
  for (int i = 0; static_cast<int>(lines.size()) < count; ++i) {
    paragraph.clear();
    const char* start = i % 7 == 0 ? " JD> " : "";
    while (paragraph.size() < 350) paragraph += std::string(start) + "words of a long message ";
    TextLines wrapped = wrap_paragraph(paragraph, 80);
    lines.splice(lines.end(), wrapped);
  }
  while (static_cast<int>(lines.size()) > count) lines.pop_back();
  lines.back().flags |= kLineParagraphEnd;
  return lines;
}

void script(ScriptConsole& console) {
  const int cycle[] = {'a',           'b',      'c',    ' ',      kKeyEnter,
                       kKeyBackspace, kKeyDown, kKeyUp, kKeyPgDn, kKeyPgUp};
  for (int i = 0; i < kKeysPerRun; ++i) console.add_key(cycle[i % 10]);
  console.add_key(kKeyF2);
}

void BM_EditorKey(benchmark::State& state) {
  int count = static_cast<int>(state.range(0));
  reset_screen();
  reset_key_tables();
  bind_editor_keys();
  AreaRecord area;
  area.tag = "BENCH";
  MessageRecord record;
  for (auto _ : state) {
    state.PauseTiming();
    auto console = std::make_unique<ScriptConsole>(80, 25);
    set_active_console(console.get());
    screen_init();
    script(*console);
    TextLines lines = message_lines(count);
    state.ResumeTiming();
    auto edited = edit_text(std::move(lines), area, nullptr, record, count / 2);
    benchmark::DoNotOptimize(edited);
    state.PauseTiming();
    edited.reset();
    set_active_console(nullptr);
    console.reset();
    state.ResumeTiming();
  }
  state.counters["per_key"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kKeysPerRun,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EditorKey)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ketlo
