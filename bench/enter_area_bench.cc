// Entering an area and showing its last-read message, then leaving it (which stores the
// last-read pointer), through the reader loop as the user does it, for every format and two
// sizes of area: 10,000 and 100,000 messages for Squish and JAM; 6,000 and 60,000 for *.MSG,
// whose last-read file holds a 16-bit number; 2,000 and 20,000 for Hudson, whose base holds
// at most 32,767 messages in all. The last-read message is the one in the middle. The time may grow
// only by what opening reads of the index (the .sqi, .jdx or msgidx.bbs records, the *.MSG
// directory); everything else the visit does touches a few messages. BM_OpenArea is that part
// alone: the layer's open and close of the same areas.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>

#include "config/commands.h"
#include "config/config.h"
#include "core/area.h"
#include "message/lastread.h"
#include "msgbase/msgbase.h"
#include "platform/key_codes.h"
#include "platform/script_console.h"
#include "reader/readarea.h"
#include "ui/keys.h"
#include "ui/screen.h"
#include "ui/ui_settings.h"

namespace ketlo {
namespace {

// Never destroyed, so that the clean-up at exit still finds it.
const std::string& scratch_dir() {
  static const std::string* dir = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "ketlo-enter-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    auto* made = new std::string(pattern);
    std::atexit([] { std::filesystem::remove_all(scratch_dir()); });
    return made;
  }();
  return *dir;
}

void open_layer() {
  static bool opened = false;
  if (opened) return;
  opened = true;
  config_reset();
  config().names = {NameEntry{"Bench Reader"}};
  ui_settings().clock = false;
  MsgBaseInit init;
  init.default_zone = 2;
  msgbase_open(init, scratch_dir(), 0, scratch_dir());
  key_maps().at(kContextMessageReader, kKeyEsc) = cmd_read_leave_area;
  install_reader_hooks();
}

// The path of an area of `count` messages of the format, written once, with its last-read
// pointer on the message in the middle.
std::string area_path(uint16_t format, uint32_t count) {
  static std::map<std::pair<uint16_t, uint32_t>, std::string> made;
  if (auto it = made.find({format, count}); it != made.end()) return it->second;
  // Hudson boards share one base: the smaller area is board 1, the larger board 2.
  const std::string path = format == kAreaHudson ? std::to_string(made.size() % 2 + 1)
                           : format == kAreaMsg  ? scratch_dir() + "/msg" + std::to_string(count)
                                                 : scratch_dir() + "/" + std::to_string(format) +
                                                      "-" + std::to_string(count);
  const uint16_t type = static_cast<uint16_t>(format | kAreaEchomail);
  MsgArea* area = area_open(path, kAreaOpenOrCreate, type);
  if (!area || area_lock(area) != 0) std::abort();
  MsgHeader h;
  h.from = "Bench Writer";
  h.to = "All";
  h.attr = kAttrLocal;
  h.date_written = 1796116500;
  const std::string text = std::string(10, 'x') + "\r" + "A line of text, as echomail has.\r";
  for (uint32_t i = 1; i <= count; ++i) {
    h.subject = "Message " + std::to_string(i);
    MsgHandle* m = msg_open(area, kMsgCreate, 0);
    const auto length = static_cast<uint32_t>(text.size());
    if (!m || msg_write(m, 0, &h, text.data(), length, length, 0, nullptr) != 0 ||
        msg_close(m) != 0)
      std::abort();
  }
  if (area_unlock(area) != 0) std::abort();
  AreaRecord record;
  record.path = path;
  record.base_type = type;
  record.kind = kKindEchomail;
  lastread_save(record, number_to_uid(area, area->num_msg / 2), 0, area);
  area_close(area);
  return made[{format, count}] = path;
}

void BM_EnterAreaAndShowLastRead(benchmark::State& state) {
  open_layer();
  const auto format = static_cast<uint16_t>(state.range(0));
  const auto count = static_cast<uint32_t>(state.range(1));
  AreaRecord area;
  area.tag = "BENCH";
  area.description = "Benchmark area";
  area.path = area_path(format, count);
  area.base_type = static_cast<uint16_t>(format | kAreaEchomail);
  area.kind = kKindEchomail;
  for (auto _ : state) {
    state.PauseTiming();
    ScriptConsole console(80, 25);
    set_active_console(&console);
    screen_init();
    console.add_key(kKeyEsc);
    state.ResumeTiming();
    if (readarea(area) != -3) std::abort();
    state.PauseTiming();
    set_active_console(nullptr);
    state.ResumeTiming();
  }
  if (area.lastread != static_cast<int32_t>(count / 2)) std::abort();
  state.counters["messages"] = count;
}
void BM_OpenArea(benchmark::State& state) {
  open_layer();
  const auto format = static_cast<uint16_t>(state.range(0));
  const auto count = static_cast<uint32_t>(state.range(1));
  const std::string path = area_path(format, count);
  for (auto _ : state) {
    MsgArea* area =
        area_open(path, kAreaOpenOrCreate, static_cast<uint16_t>(format | kAreaEchomail));
    if (!area || area->num_msg != count) std::abort();
    area_close(area);
  }
  state.counters["messages"] = count;
}

void area_sizes(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"format", "messages"})
      ->Args({kAreaSquish, 10000})
      ->Args({kAreaSquish, 100000})
      ->Args({kAreaJam, 10000})
      ->Args({kAreaJam, 100000})
      ->Args({kAreaMsg, 6000})
      ->Args({kAreaMsg, 60000})
      ->Args({kAreaHudson, 2000})
      ->Args({kAreaHudson, 20000})
      ->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_EnterAreaAndShowLastRead)->Apply(area_sizes);
BENCHMARK(BM_OpenArea)->Apply(area_sizes);

}  // namespace
}  // namespace ketlo
