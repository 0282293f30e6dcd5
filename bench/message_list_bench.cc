// The message list of a 100,000-message area, Squish and JAM: opening it and drawing its first
// page must read only that page's headers, whatever the size of the area. The area is wrapped
// in a counting layer that forwards every operation to the real one and counts the header
// reads; the figure per run is printed as the counter "header_reads" next to the time.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "bench_util.h"
#include "config/commands.h"
#include "config/config.h"
#include "core/area.h"
#include "msgbase/msgbase.h"
#include "platform/console.h"
#include "platform/script_console.h"
#include "reader/message_list.h"
#include "ui/keys.h"
#include "ui/screen.h"
#include "ui/ui_settings.h"

namespace ketlo {
namespace {

constexpr uint32_t kMessages = 100000;

// An open area that counts what the list asks of it. Every slot forwards to the real area;
// afterwards the area fields the callers read are copied back.
class CountingArea final : public MsgArea {
 public:
  explicit CountingArea(MsgArea* inner) : inner_(inner) { sync(); }
  ~CountingArea() override { area_close(inner_); }

  uint64_t header_reads = 0;

  int op_area_close() override { return 0; }
  MsgHandle* op_msg_open(int mode, int32_t number) override {
    return after(inner_->op_msg_open(mode, number));
  }
  int op_msg_close(MsgHandle* message) override { return after(inner_->op_msg_close(message)); }
  int32_t op_msg_read(MsgHandle* message, MsgHeader* header_out, uint32_t offset, uint32_t bytes,
                      char* text_out, uint32_t control_bytes, char* control_out) override {
    if (header_out) ++header_reads;
    return after(inner_->op_msg_read(message, header_out, offset, bytes, text_out, control_bytes,
                                     control_out));
  }
  int op_msg_write(MsgHandle* message, int append, const MsgHeader* header, const char* text,
                   uint32_t text_bytes, uint32_t total_bytes, uint32_t control_bytes,
                   const char* control) override {
    return after(inner_->op_msg_write(message, append, header, text, text_bytes, total_bytes,
                                      control_bytes, control));
  }
  int op_msg_delete(uint32_t number) override { return after(inner_->op_msg_delete(number)); }
  int op_area_lock() override { return after(inner_->op_area_lock()); }
  int op_area_unlock() override { return after(inner_->op_area_unlock()); }
  int op_msg_set_pos(MsgHandle* message, uint32_t position) override {
    return after(inner_->op_msg_set_pos(message, position));
  }
  int32_t op_msg_get_pos(MsgHandle* message) override {
    return after(inner_->op_msg_get_pos(message));
  }
  uint32_t op_number_to_uid(uint32_t number) override {
    return after(inner_->op_number_to_uid(number));
  }
  uint32_t op_uid_to_number(uint32_t uid, int direction) override {
    return after(inner_->op_uid_to_number(uid, direction));
  }
  uint32_t op_high_water_get() override { return after(inner_->op_high_water_get()); }
  int op_high_water_set(uint32_t number) override {
    return after(inner_->op_high_water_set(number));
  }
  uint32_t op_msg_text_length(MsgHandle* message) override {
    return after(inner_->op_msg_text_length(message));
  }
  uint32_t op_msg_control_length(MsgHandle* message) override {
    return after(inner_->op_msg_control_length(message));
  }

 private:
  template <typename T>
  T after(T result) {
    sync();
    return result;
  }
  void sync() {
    type = inner_->type;
    num_msg = inner_->num_msg;
    cur_msg = inner_->cur_msg;
    high_msg = inner_->high_msg;
    high_water = inner_->high_water;
    locked = inner_->locked;
    is_echo = inner_->is_echo;
  }

  MsgArea* inner_;
};

class Bench {
 public:
  Bench() : console_(80, 25) {
    dir_ = make_scratch_dir("ketlo-bench");
    config_reset();
    MsgBaseInit init;
    init.default_zone = 2;
    msgbase_open(init, dir_, 0, "");
    set_active_console(&console_);
    screen_init();
    ui_settings().clock = false;
  }
  ~Bench() {
    set_active_console(nullptr);
    reset_screen();
    reset_key_tables();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // A base of kMessages messages in the format, written once per run of the program.
  std::string base(uint16_t format) {
    const std::string path = dir_ + "/base" + std::to_string(format);
    if (std::filesystem::exists(path + (format == kAreaJam ? ".jhr" : ".sqd"))) return path;
    MsgArea* area = area_open(path, kAreaOpenCreate, format | kAreaEchomail);
    area_lock(area);
    for (uint32_t i = 0; i < kMessages; ++i) {
      MsgHeader h;
      h.from = "Writer " + std::to_string(i % 97);
      h.to = "All";
      h.subject = "Benchmark message number " + std::to_string(i);
      h.orig = h.dest = {2, 5020, 1, 0};
      h.date_written = 1796116500 + i;
      const std::string text = "A short text.\r";
      MsgHandle* m = msg_open(area, kMsgCreate, 0);
      msg_write(m, 0, &h, text.data(), text.size(), text.size(), 1, "");
      msg_close(m);
    }
    area_unlock(area);
    area_close(area);
    return path;
  }

 private:
  ScriptConsole console_;
  std::string dir_;
};

Bench& bench() {
  static Bench instance;
  return instance;
}

void BM_MessageListFirstPage(benchmark::State& state, uint16_t format) {
  const std::string path = bench().base(format);
  AreaRecord record;
  record.tag = "BENCH";
  record.kind = kKindEchomail;
  record.base_type = format | kAreaEchomail;
  record.path = path;
  CountingArea area(area_open(path, kAreaOpenExisting, record.base_type));
  if (area.num_msg != kMessages) state.SkipWithError("the base was not written whole");
  uint64_t runs = 0;
  for (auto _ : state) {
    // Leaves at once: the list draws its first page before it reads the command.
    push_key(cmd_list_leave);
    // Opened in the middle of the area, so that neither end helps.
    benchmark::DoNotOptimize(message_list(&area, record, kMessages / 2, false));
    ++runs;
  }
  state.counters["header_reads"] =
      static_cast<double>(area.header_reads) / static_cast<double>(std::max<uint64_t>(runs, 1));
}
BENCHMARK_CAPTURE(BM_MessageListFirstPage, Squish, kAreaSquish)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MessageListFirstPage, Jam, kAreaJam)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ketlo
