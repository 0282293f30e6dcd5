// Storing one composed message (save_message: conversion, lock, write-aside, close) in an area
// that already holds 1,000 and 100,000 messages, in each format (Hudson: 1,000 and 15,000, as
// its text file's 16-bit block numbers hold some 16 MB of text in all; *.MSG: 1,000 and 10,000
// files, as a directory of 100,000 takes far longer to fill than the run may). The time per store
// must not grow with the area.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench_util.h"
#include "message/message.h"
#include "msgbase/msgbase.h"
#include "writer/save_message.h"

namespace ketlo {
namespace {

class FilledArea {
 public:
  FilledArea(uint16_t format, int messages) {
    dir_ = make_scratch_dir("ketlo-bench");
    MsgBaseInit init;
    init.default_zone = 2;
    msgbase_open(init, dir_, 0, dir_);
    record_.kind = kKindEchomail;
    record_.base_type = static_cast<uint16_t>(format | kAreaEchomail);
    record_.path = format == kAreaHudson ? "1" : dir_ + (format == kAreaMsg ? "/area" : "/base");
    area_ = area_open(record_.path, kAreaOpenOrCreate, record_.base_type);
    if (!area_ || area_lock(area_) != 0) return;
    const std::string text = make_body(600);
    const MsgHeader h = header();
    for (int i = 0; i < messages; ++i) {
      MsgHandle* m = msg_open(area_, kMsgCreate, 0);
      if (!m) break;
      msg_write(m, 0, &h, text.data(), static_cast<uint32_t>(text.size()),
                static_cast<uint32_t>(text.size()), 0, nullptr);
      msg_close(m);
    }
    area_unlock(area_);
  }
  ~FilledArea() {
    if (area_) area_close(area_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  static MsgHeader header() {
    MsgHeader h;
    h.from = "Writer";
    h.to = "All";
    h.subject = "Stored";
    h.orig = h.dest = {2, 5020, 1, 0};
    h.attr = kAttrLocal;
    h.date_written = 0x5A000000;
    return h;
  }
  MsgArea* area() { return area_; }
  AreaRecord& record() { return record_; }

 private:
  std::string dir_;
  AreaRecord record_;
  MsgArea* area_ = nullptr;
};

// One filled area per format and size for the whole run: filling costs far more than the
// measured stores.
FilledArea& area_of(uint16_t format, int messages) {
  static std::map<std::pair<uint16_t, int>, std::unique_ptr<FilledArea>> areas;
  auto& slot = areas[{format, messages}];
  if (!slot) slot = std::make_unique<FilledArea>(format, messages);
  return *slot;
}

void BM_SaveMessage(benchmark::State& state) {
  const uint16_t format = static_cast<uint16_t>(state.range(0));
  const int messages = static_cast<int>(state.range(1));
  FilledArea& filled = area_of(format, messages);
  if (!filled.area()) {
    state.SkipWithError("area not made");
    return;
  }
  MessageRecord record;
  header_copy(FilledArea::header(), record.header);
  TextBlocks body(4096, 1024, 8192);
  body.append(make_body(2000).c_str());
  const std::string control = "\x01MSGID: 2:5020/1 12345678";
  for (auto _ : state) {
    if (save_message(filled.area(), filled.record(), record, body, control, 0, kSaveNormal) != 0) {
      state.SkipWithError("store failed");
      break;
    }
  }
  state.counters["messages"] = static_cast<double>(filled.area()->num_msg);
}

BENCHMARK(BM_SaveMessage)
    ->ArgNames({"format", "messages"})
    ->Args({kAreaMsg, 1000})
    ->Args({kAreaMsg, 10000})
    ->Args({kAreaSquish, 1000})
    ->Args({kAreaSquish, 100000})
    ->Args({kAreaJam, 1000})
    ->Args({kAreaJam, 100000})
    ->Args({kAreaHudson, 1000})
    ->Args({kAreaHudson, 15000})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(500);

}  // namespace
}  // namespace ketlo
