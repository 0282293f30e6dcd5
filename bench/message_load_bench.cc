// Loading one message with a 1 MB body into display lines (read in pieces, wrapped, classified),
// in each format, and wrapping the same body alone; and the same load with the body translated
// from an 8-bit set and decoded from UTF-8 into the display page, beside the load without.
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

// Times the path from a stored message to display lines, and the wrapping step by itself. Each
// load benchmark resets the configuration, opens a fresh area in a scratch directory and posts one
// message before its timed loop, so writing is not in the figure; every iteration then loads that
// same message number again. The wrapping benchmark touches no area and works on the body in
// memory.
constexpr size_t kBodyBytes = 1 << 20;

// Holds a scratch directory, the area opened in it and the record that describes it to
// message_load. area() is null when the open failed, and callers must test it before post(), which
// uses the area unchecked.
class TempArea {
 public:
  explicit TempArea(uint16_t format) {
    dir_ = make_scratch_dir("ketlo-bench");
    MsgBaseInit init;
    init.default_zone = 2;
    msgbase_open(init, dir_, 0, "");
    record_.kind = kKindEchomail;
    record_.base_type = static_cast<uint16_t>(format | kAreaEchomail);
    // A *.MSG area is a directory of message files, while Squish and JAM take a base name to which
    // extensions are added.
    record_.path = dir_ + (format == kAreaMsg ? "/area" : "/base");
    area_ = area_open(record_.path, kAreaOpenOrCreate, record_.base_type);
  }
  // The area is closed before its files are removed. The error_code form keeps a failed removal
  // from throwing out of the destructor.
  ~TempArea() {
    if (area_) area_close(area_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  MsgArea* area() { return area_; }
  AreaRecord& record() { return record_; }

  uint32_t post(const std::string& text, const std::string& set_line = "") {
    MsgHeader h;
    h.from = "Writer";
    h.to = "All";
    h.subject = "Long";
    h.orig = h.dest = {2, 5020, 1, 0};
    if (area_lock(area_) != 0) return 0;
    MsgHandle* m = msg_open(area_, kMsgCreate, 0);
    if (!m) return 0;
    const auto n = static_cast<uint32_t>(text.size());
    // set_line is appended without a separator, because each control line starts with its own
    // \x01. The length passed below is size() + 1, so it counts the closing NUL.
    const std::string control = "\x01MSGID: 2:5020/1 12345678" + set_line;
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

// The body with one letter in ten made a-umlaut, as LATIN-1 (one byte) or UTF-8 (two).
std::string accented_body(bool utf8) {
  std::string body;
  const std::string plain = make_body(kBodyBytes);
  // Stops on output size: each UTF-8 letter adds a byte, so less of the plain text fits. A
  // two-byte letter added at kBodyBytes - 1 ends one byte over the limit.
  for (size_t i = 0; i < plain.size() && body.size() < kBodyBytes; ++i) {
    if (i % 10 == 5 && plain[i] >= 'a' && plain[i] <= 'z')
      body += utf8 ? "\xC3\xA4" : "\xE4";
    else
      body += plain[i];
  }
  return body;
}

// Argument 0: no CHRS line (no translation), 1: LATIN-1 through its map, 2: UTF-8 decoded.
void BM_MessageLoadTranslated1MB(benchmark::State& state) {
  config_reset();
  TempArea base(kAreaSquish);
  if (!base.area()) {
    state.SkipWithError("area not created");
    return;
  }
  const int64_t set = state.range(0);
  // The literals are split after \x01 because C is a hex digit: "\x01CHRS" would be read as the
  // single character 0x1C followed by "HRS".
  const char* lines[] = {"",
                         "\x01"
                         "CHRS: LATIN-1 2",
                         "\x01"
                         "CHRS: UTF-8 4"};
  const std::string body = set == 0 ? make_body(kBodyBytes) : accented_body(set == 2);
  const uint32_t number = base.post(body, lines[set]);
  for (auto _ : state) {
    auto message = message_load(static_cast<int32_t>(number), base.area(), base.record(), 80);
    if (!message) {
      state.SkipWithError("message not loaded");
      return;
    }
    benchmark::DoNotOptimize(message->lines);
  }
  // Uses the real body size, since an accented body need not be exactly kBodyBytes long.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_MessageLoadTranslated1MB)
    ->ArgName("set")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

void BM_WrapAndClassify1MB(benchmark::State& state) {
  const std::string body = make_body(kBodyBytes);
  for (auto _ : state) {
    // A new copy gives each run the same input whatever wrap_text does to its argument; the
    // copying is part of the measured time.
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
