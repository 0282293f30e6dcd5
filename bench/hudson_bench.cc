// Walking the headers of one board of a Hudson base: 10,000 messages in board 2 of a base
// whose three boards hold 30,000 messages between them, interleaved as a tosser leaves them.
// Texts are one record each: the base's 16-bit record numbers hold 65,536 text records, and
// its signed message numbers 32,767 messages.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "msgbase/msgbase.h"

namespace ketlo {
namespace {

constexpr int kBoards = 3;
constexpr int kPerBoard = 10000;

// Builds the base once, under one lock, in a directory removed when the program ends. The
// path is never destroyed, so that the clean-up at exit still finds it.
const std::string& base_directory() {
  static const std::string* dir = [] {
    char pattern[] = "/tmp/ketlo-hudson-bench-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    const std::string made = pattern;
    std::atexit([] { std::filesystem::remove_all(base_directory()); });
    MsgBaseInit init;
    msgbase_open(init, made, 0, made);
    MsgArea* areas[kBoards];
    for (int b = 0; b < kBoards; ++b) {
      areas[b] = area_open(std::to_string(b + 1), kAreaOpenOrCreate, kAreaHudson | kAreaEchomail);
      if (!areas[b] || area_lock(areas[b]) != 0) std::abort();
    }
    std::string text(200, 'x');
    for (int i = 0; i < kPerBoard * kBoards; ++i) {
      MsgHeader h;
      h.from = "Sender " + std::to_string(i);
      h.to = "All";
      h.subject = "Message " + std::to_string(i);
      h.attr = kAttrLocal;
      h.date_written = 1796116500;
      MsgHandle* m = msg_open(areas[i % kBoards], kMsgCreate, 0);
      if (!m || msg_write(m, 0, &h, text.data(), 200, 200, 0, nullptr) != 0 || msg_close(m) != 0)
        std::abort();
    }
    for (MsgArea* area : areas)
      if (area_unlock(area) != 0 || area_close(area) != 0) std::abort();
    return new std::string(made);
  }();
  return *dir;
}

void BM_HudsonWalkBoardHeaders(benchmark::State& state) {
  base_directory();
  uint64_t walked = 0;
  for (auto _ : state) {
    MsgArea* area = area_open("2", kAreaOpenExisting, kAreaHudson | kAreaEchomail);
    if (!area || area->num_msg != kPerBoard) std::abort();
    for (uint32_t n = 1; n <= area->num_msg; ++n) {
      MsgHeader header;
      MsgHandle* m = msg_open(area, kMsgHeaderOnly, static_cast<int32_t>(n));
      if (!m || msg_read(m, &header, 0, 0, nullptr, 0, nullptr) != 0) std::abort();
      benchmark::DoNotOptimize(header.subject.data());
      msg_close(m);
      ++walked;
    }
    area_close(area);
  }
  state.SetItemsProcessed(static_cast<int64_t>(walked));
  state.counters["headers"] = kPerBoard;
}
BENCHMARK(BM_HudsonWalkBoardHeaders)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ketlo
