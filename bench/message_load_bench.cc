// Loading one message with a 1 MB body into display lines (read in pieces, wrapped, classified),
// in each format, and wrapping the same body alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench_util.h"
#include "config/config.h"
#include "message/message_load.h"
#include "message/wrap.h"
#include "msgbase/msgbase.h"

namespace ketlo {
namespace {

constexpr size_t kBodyBytes = 1 << 20;

class TempArea {
 public:
  explicit TempArea(uint16_t format) {
    std::string pattern = (std::filesystem::temp_directory_path() / "ketlo-bench-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    MsgBaseInit init;
    init.default_zone = 2;
    msgbase_open(init, dir_, 0, "");
    record_.kind = kKindEchomail;
    record_.base_type = static_cast<uint16_t>(format | kAreaEchomail);
    record_.path = dir_ + (format == kAreaMsg ? "/area" : "/base");
    area_ = area_open(record_.path, kAreaOpenOrCreate, record_.base_type);
  }
  ~TempArea() {
    if (area_) area_close(area_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  MsgArea* area() { return area_; }
  AreaRecord& record() { return record_; }

  uint32_t post(const std::string& text) {
    MsgHeader h;
    h.from = "Writer";
    h.to = "All";
    h.subject = "Long";
    h.orig = h.dest = {2, 5020, 1, 0};
    if (area_lock(area_) != 0) return 0;
    MsgHandle* m = msg_open(area_, kMsgCreate, 0);
    if (!m) return 0;
    const auto n = static_cast<uint32_t>(text.size());
    const std::string control = "\x01MSGID: 2:5020/1 12345678";
    msg_write(m, 0, &h, text.data(), n, n, static_cast<uint32_t>(control.size() + 1),
              control.c_str());
    msg_close(m);
    const uint32_t number = area_->cur_msg;
    area_unlock(area_);
    return number;
  }

 private:
  std::string dir_;
  AreaRecord record_;
  MsgArea* area_ = nullptr;
};

void BM_MessageLoad1MB(benchmark::State& state) {
  config_reset();
  TempArea base(static_cast<uint16_t>(state.range(0)));
  if (!base.area()) {
    state.SkipWithError("area not created");
    return;
  }
  const uint32_t number = base.post(make_body(kBodyBytes));
  size_t lines = 0;
  for (auto _ : state) {
    auto message = message_load(static_cast<int32_t>(number), base.area(), base.record(), 80);
    if (!message) {
      state.SkipWithError("message not loaded");
      return;
    }
    lines = message->lines.size();
    benchmark::DoNotOptimize(message->lines);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodyBytes));
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_MessageLoad1MB)
    ->ArgName("format")
    ->Arg(kAreaMsg)
    ->Arg(kAreaSquish)
    ->Arg(kAreaJam)
    ->Unit(benchmark::kMillisecond);

void BM_WrapAndClassify1MB(benchmark::State& state) {
  const std::string body = make_body(kBodyBytes);
  for (auto _ : state) {
    std::string text = body;
    TextLines lines = wrap_text(text, 80, true, false);
    classify_lines(lines);
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodyBytes));
}
BENCHMARK(BM_WrapAndClassify1MB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ketlo
