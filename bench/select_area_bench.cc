// The area selection screen on lists of 200, 2,000 and 20,000 areas: paging down and up again
// (each page drawn whole), moving the highlight one line (two lines drawn), and opening the
// screen and choosing at once. The time per key must stay the same whatever the list's length,
// as only the page shown is drawn; the list itself is walked once per call of the screen, when
// the listing is built.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "areas/select_area.h"
#include "config/commands.h"
#include "config/config.h"
#include "core/area.h"
#include "platform/key_codes.h"
#include "platform/script_console.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace ketlo {
namespace {

constexpr int kKeysPerCall = 200;

void make_areas(int count) {
  config_reset();
  reset_area_selection();
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<AreaRecord> area = area_new();
    area->tag = "AREA" + std::to_string(100000 + i);
    area->description = "Echo area number " + std::to_string(i) + " of the benchmark";
    area->base_type = kAreaSquish | kAreaEchomail;
    area->kind = kKindEchomail;
    area->scanned = 1;
    area->high_msg = area->msg_count = 1000 + i % 100;
    area->lastread = 1000;
    area->tagged = i % 3 == 0;
    area_insert(std::move(area));
  }
  reset_key_tables();
  key_maps().at(kContextAreaSelection, kKeyPgDn) = cmd_area_page_down;
  key_maps().at(kContextAreaSelection, kKeyPgUp) = cmd_area_page_up;
  key_maps().at(kContextAreaSelection, kKeyDown) = cmd_area_down;
  key_maps().at(kContextAreaSelection, kKeyEnter) = cmd_area_select;
}

// One call of the screen per iteration with `keys` pressed in turn kKeysPerCall times, then
// Enter, on a fresh console (a script console keeps a picture of the screen for every key).
void run_keys(benchmark::State& state, std::initializer_list<int> keys, int presses) {
  make_areas(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    ScriptConsole console(80, 25);
    set_active_console(&console);
    screen_init();
    for (int i = 0; i < presses; ++i) console.add_key(*(keys.begin() + i % keys.size()));
    console.add_key(kKeyEnter);
    state.ResumeTiming();
    benchmark::DoNotOptimize(select_area(area_list().head, 0, area_list().head));
    state.PauseTiming();
    set_active_console(nullptr);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * (presses + 1));
  state.counters["areas"] = static_cast<double>(state.range(0));
  config_reset();
}

// From the first page down one page and back: every press draws a whole page.
void BM_AreaListPageDownAndUp(benchmark::State& state) {
  run_keys(state, {kKeyPgDn, kKeyPgUp}, kKeysPerCall);
}
BENCHMARK(BM_AreaListPageDownAndUp)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_AreaListLineDown(benchmark::State& state) {
  run_keys(state, {kKeyDown}, kKeysPerCall);
}
BENCHMARK(BM_AreaListLineDown)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Building the listing and drawing the first page, then Enter.
void BM_AreaListOpen(benchmark::State& state) {
  run_keys(state, {kKeyEnter}, 0);
}
BENCHMARK(BM_AreaListOpen)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ketlo
