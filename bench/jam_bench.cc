// JAM bases of the sizes a busy echo area reaches: opening one of 100,000 messages with gaps
// from deletions and reading its highest message, and walking every header of 10,000 messages.
// The counters show how often the index cache went to the disk: a walk reads each index record
// once (index_bytes_per_walk equals the index size).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench_util.h"
#include "msgbase/jam.h"
#include "msgbase/msgbase.h"

namespace ketlo {
namespace {

constexpr uint16_t kType = kAreaJam | kAreaEchomail;

std::string scratch_dir() {
  static const std::string dir = make_scratch_dir("ketlo-jam-bench");
  return dir;
}

// Writes count messages in one locked session (as a tosser does), then deletes every seventh
// message and the last fifty, so that numbers have gaps and the highest number is no message.
std::string build_area(const std::string& name, uint32_t count) {
  std::string base = scratch_dir() + "/" + name;
  if (std::filesystem::exists(base + ".jhr")) return base;
  msgbase_settings().share_ok = 1;
  MsgArea* area = area_open(base, kAreaOpenOrCreate, kType);
  area_lock(area);
  MsgHeader h;
  h.from = "Tosser Test";
  h.to = "All";
  h.attr = kAttrLocal;
  strlist_add(h.seenby_list, "5020/1 9999");
  strlist_add(h.path_list, "5020/1");
  const std::string control = "\x01MSGID: 2:5020/1 12345678\x01PID: bench";
  for (uint32_t i = 1; i <= count; ++i) {
    h.subject = "Message number " + std::to_string(i);
    std::string text = "Line one of message " + std::to_string(i) + "\rLine two\r--- bench\r";
    MsgHandle* m = msg_open(area, kMsgCreate, 0);
    msg_write(m, 0, &h, text.data(), static_cast<uint32_t>(text.size()),
              static_cast<uint32_t>(text.size()), static_cast<uint32_t>(control.size() + 1),
              control.c_str());
    msg_close(m);
  }
  for (uint32_t n = 7; n <= count; n += 7) msg_delete(area, n);
  for (uint32_t n = count - 49; n <= count; ++n) msg_delete(area, n);
  area_unlock(area);
  area_close(area);
  return base;
}

void BM_OpenLargeAreaAndReadHighest(benchmark::State& state) {
  std::string base = build_area("large", 100000);
  uint32_t high = 0;
  JamIndexStats stats;
  for (auto _ : state) {
    MsgArea* area = area_open(base, kAreaOpenExisting, kType);
    MsgHandle* m = msg_open(area, kMsgRead, static_cast<int32_t>(area->high_msg));
    char text[256];
    MsgHeader header;
    benchmark::DoNotOptimize(msg_read(m, &header, 0, sizeof text, text, 0, nullptr));
    msg_close(m);
    high = area->high_msg;
    stats = jam_index_stats(area);
    area_close(area);
  }
  state.counters["high_msg"] = high;
  state.counters["index_loads"] = static_cast<double>(stats.loads);
  state.counters["index_bytes"] = static_cast<double>(stats.bytes);
}
BENCHMARK(BM_OpenLargeAreaAndReadHighest)->Unit(benchmark::kMillisecond);

void BM_WalkAllHeaders(benchmark::State& state) {
  std::string base = build_area("walk", 10000);
  uint64_t headers = 0;
  JamIndexStats walk;
  for (auto _ : state) {
    MsgArea* area = area_open(base, kAreaOpenExisting, kType);
    JamIndexStats at_open = jam_index_stats(area);
    headers = 0;
    while (MsgHandle* m = msg_open(area, kMsgHeaderOnly, kMsgNext)) {
      MsgHeader header;
      msg_read(m, &header, 0, 0, nullptr, 0, nullptr);
      benchmark::DoNotOptimize(header.subject.data());
      msg_close(m);
      ++headers;
    }
    JamIndexStats end = jam_index_stats(area);
    walk = {end.loads - at_open.loads, end.bytes - at_open.bytes};
    area_close(area);
  }
  state.counters["headers"] = static_cast<double>(headers);
  state.counters["index_loads_per_walk"] = static_cast<double>(walk.loads);
  state.counters["index_bytes_per_walk"] = static_cast<double>(walk.bytes);
  state.counters["index_size"] = static_cast<double>(std::filesystem::file_size(base + ".jdx"));
  state.counters["headers_per_s"] = benchmark::Counter(
      static_cast<double>(headers), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WalkAllHeaders)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ketlo
