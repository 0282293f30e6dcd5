// Squish figures: opening a large area and reading its last message (opening reads only the
// base header and the index), listing every header of an area, and writing messages, once
// inside one lock and once with the lock taken and given back for every message as the writer
// does (each release merges the base header and commits it to disk).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench_util.h"
#include "msgbase/msgbase.h"
#include "msgbase/squish.h"

namespace {

using namespace ketlo;

constexpr uint16_t kEcho = kAreaSquish | kAreaEchomail;

class ScratchDir {
 public:
  ScratchDir() {
    path_ = make_scratch_dir("ketlo-bench");
    MsgBaseInit init;
    init.default_zone = 2;
    msgbase_open(init, path_, 0, "");
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

ScratchDir& scratch() {
  static ScratchDir dir;
  return dir;
}

// What every benchmark message shares: addresses and the echomail trailing lines.
const MsgHeader& common_header() {
  static const MsgHeader header = [] {
    MsgHeader h;
    h.orig = {2, 5020, 9999, 0};
    h.dest = {2, 5020, 1, 0};
    strlist_add(h.seenby_list, "5020/1 9999");
    strlist_add(h.path_list, "5020/9999");
    return h;
  }();
  return header;
}

MsgHeader header_for(uint32_t i) {
  MsgHeader h = common_header();
  h.from = "Writer " + std::to_string(i % 97);
  // Every seventh message goes to a person: the index hashes differ as in a real echo.
  h.to = i % 7 ? std::string("All") : "Reader " + std::to_string(i % 13);
  h.subject = "Benchmark message number " + std::to_string(i);
  h.date_written = h.date_arrived = 1796116500 + i;
  return h;
}

const std::string& body() {
  static const std::string text = [] {
    std::string t;
    for (int line = 0; line < 12; ++line)
      t += "A line of text as an echomail message has it, about sixty characters.\r";
    return t + "--- Ketlo\r * Origin: Benchmark (2:5020/9999)";
  }();
  return text;
}

bool write_one(MsgArea* area, uint32_t i) {
  const std::string control = "\x01MSGID: 2:5020/9999 " + std::to_string(i);
  MsgHeader h = header_for(i);
  MsgHandle* m = msg_open(area, kMsgCreate, 0);
  if (!m) return false;
  bool ok = msg_write(m, 0, &h, body().data(), body().size(), body().size(), control.size() + 1,
                      control.c_str()) == 0;
  return msg_close(m) == 0 && ok;
}

// A base of `count` messages, written once per run of the program.
std::string base_of(uint32_t count) {
  static std::vector<std::pair<uint32_t, std::string>> made;
  for (const auto& [n, path] : made)
    if (n == count) return path;
  std::string path = scratch().file("base" + std::to_string(count));
  MsgArea* area = area_open(path, kAreaOpenCreate, kEcho);
  area_lock(area);
  for (uint32_t i = 0; i < count; ++i) write_one(area, i);
  area_unlock(area);
  area_close(area);
  made.emplace_back(count, path);
  return path;
}

void BM_OpenAndReadLast(benchmark::State& state) {
  const std::string base = base_of(static_cast<uint32_t>(state.range(0)));
  std::vector<char> text(64 * 1024);
  for (auto _ : state) {
    MsgArea* area = area_open(base, kAreaOpenExisting, kEcho);
    MsgHandle* m = msg_open(area, kMsgRead, static_cast<int32_t>(area->num_msg));
    MsgHeader h;
    int32_t got = msg_read(m, &h, 0, static_cast<uint32_t>(text.size()), text.data(), 0, nullptr);
    benchmark::DoNotOptimize(got);
    msg_close(m);
    area_close(area);
  }
}
BENCHMARK(BM_OpenAndReadLast)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ListAllHeaders(benchmark::State& state) {
  const std::string base = base_of(static_cast<uint32_t>(state.range(0)));
  MsgArea* area = area_open(base, kAreaOpenExisting, kEcho);
  for (auto _ : state) {
    for (uint32_t n = 1; n <= area->num_msg; ++n) {
      MsgHandle* m = msg_open(area, kMsgHeaderOnly, static_cast<int32_t>(n));
      MsgHeader h;
      msg_read(m, &h, 0, 0, nullptr, 0, nullptr);
      benchmark::DoNotOptimize(h.subject.data());
      msg_close(m);
    }
  }
  state.SetItemsProcessed(state.iterations() * area->num_msg);
  area_close(area);
}
BENCHMARK(BM_ListAllHeaders)->Arg(10000)->Unit(benchmark::kMillisecond);

// Writes state.range(0) messages into an emptied base; range(1) 1: one lock around all of
// them, 0: a lock for every message.
void BM_Write(benchmark::State& state) {
  const uint32_t count = static_cast<uint32_t>(state.range(0));
  const bool one_lock = state.range(1) == 1;
  const std::string base = scratch().file("written");
  for (auto _ : state) {
    MsgArea* area = area_open(base, kAreaOpenCreate, kEcho);
    if (one_lock) area_lock(area);
    for (uint32_t i = 0; i < count; ++i) {
      if (!one_lock) area_lock(area);
      if (!write_one(area, i)) state.SkipWithError("write failed");
      if (!one_lock) area_unlock(area);
    }
    if (one_lock) area_unlock(area);
    area_close(area);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Write)
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
