// *.MSG figures: listing every header of a 10,000-message area (header only, as the message list
// does, and with kludges and trailing lines, as ketmsg list does) and writing 10,000 messages
// inside one lock.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench_util.h"
#include "msgbase/msgbase.h"

namespace {

using namespace ketlo;

// Measures reading and writing of *.MSG areas through the message layer. fill() does the writing
// for all the benchmarks: once for the area that both listing benchmarks share, and once per
// iteration, into a new directory, for the write benchmark. The listings differ only in the open
// mode they hand to list_headers().
constexpr uint16_t kEcho = kAreaMsg | kAreaEchomail;
constexpr int kMessages = 10000;

void open_layer(const std::string& dir) {
  MsgBaseInit init;
  init.default_zone = 2;
  msgbase_open(init, dir, 0, "");
}

MsgHeader header_for(int i) {
  MsgHeader h;
  h.from = "Writer " + std::to_string(i % 97);
  h.to = "All";
  h.subject = "Benchmark message number " + std::to_string(i);
  h.orig = {2, 5020, 9999, 0};
  h.dest = {2, 5020, 1, 0};
  h.attr = kAttrLocal;
  // Both dates get the same value, one higher per message: i = 3 gives 0x6A000003.
  h.date_written = h.date_arrived = 0x6A000000u + static_cast<uint32_t>(i);
  strlist_add(h.seenby_list, "5020/1 9999");
  strlist_add(h.path_list, "5020/9999");
  return h;
}

// Writes count messages into the area at dir; false when the layer refuses one.
bool fill(const std::string& dir, int count) {
  MsgArea* area = area_open(dir, kAreaOpenOrCreate, kEcho);
  if (!area || area_lock(area) != 0) return false;
  const std::string text =
      "Hello,\r\rthis is a benchmark message of a few lines.\r\r--- Ketlo\r"
      " * Origin: Bench (2:5020/9999)\r";
  const std::string control = "\x01MSGID: 2:5020/9999 12345678\x01PID: Ketlo";
  // Once false, ok ends the loop, so the first failure stops the writing.
  bool ok = true;
  for (int i = 0; i < count && ok; ++i) {
    MsgHeader h = header_for(i);
    MsgHandle* m = msg_open(area, kMsgCreate, 0);
    const uint32_t n = static_cast<uint32_t>(text.size());
    // The test of m keeps msg_write from a null handle. A handle whose write failed is still
    // closed below.
    ok = m && msg_write(m, 0, &h, text.data(), n, n, static_cast<uint32_t>(control.size() + 1),
                        control.c_str()) == 0;
    if (m && msg_close(m) != 0) ok = false;
  }
  area_unlock(area);
  // area_close stands first so that it runs even when ok is already false.
  return area_close(area) == 0 && ok;
}

// The area listed by the benchmarks below, written once.
const std::string& listed_area() {
  // The static initializer runs on the first call only. The result of fill() is not looked at
  // here; a short area shows up in the count check of list_headers().
  static const std::string dir = [] {
    std::string made = make_scratch_dir("ketlo-msg-bench");
    open_layer(made);
    fill(made + "/area", kMessages);
    return made + "/area";
  }();
  return dir;
}

void list_headers(benchmark::State& state, int mode) {
  // Fetched before the loop, so that writing the area on first use is not timed.
  const std::string& dir = listed_area();
  for (auto _ : state) {
    MsgArea* area = area_open(dir, kAreaOpenExisting, kEcho);
    if (!area) {
      state.SkipWithError("area does not open");
      return;
    }
    uint32_t listed = 0;
    // Each pass opens the area anew and steps with kMsgNext until msg_open returns null. Opening
    // and closing the area are therefore in the figure.
    while (MsgHandle* m = msg_open(area, mode, kMsgNext)) {
      MsgHeader h;
      msg_read(m, &h, 0, 0, nullptr, 0, nullptr);
      benchmark::DoNotOptimize(h.subject.data());
      msg_close(m);
      ++listed;
    }
    area_close(area);
    if (listed != kMessages) state.SkipWithError("not every message was listed");
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}

void BM_MsgListHeaders(benchmark::State& state) {
  list_headers(state, kMsgHeaderOnly);
}
BENCHMARK(BM_MsgListHeaders)->Unit(benchmark::kMillisecond);

void BM_MsgListHeadersWithKludges(benchmark::State& state) {
  list_headers(state, kMsgRead);
}
BENCHMARK(BM_MsgListHeadersWithKludges)->Unit(benchmark::kMillisecond);

void BM_MsgWrite(benchmark::State& state) {
  for (auto _ : state) {
    // Making and removing the directory are kept out of the time, while fill() is timed whole,
    // with opening, locking and closing the area.
    state.PauseTiming();
    const std::string dir = make_scratch_dir("ketlo-msg-bench");
    open_layer(dir);
    state.ResumeTiming();
    if (!fill(dir + "/area", kMessages)) state.SkipWithError("a write failed");
    state.PauseTiming();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
// The fixed count limits the run to 3 times 10,000 messages instead of letting the library choose
// the number of iterations.
BENCHMARK(BM_MsgWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
