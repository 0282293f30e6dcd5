// Moving 10,000 marked messages (mass_move_copy) between two Squish areas and from *.MSG into
// JAM, in areas that hold only those messages and in areas that hold many more besides. The
// figure is the time per message moved ("per_message"); it must not grow with the areas.
// Each run moves the marked messages over and then back, so that both areas keep their size.
//
// What the move does per message is bounded: one look-up by identifier (a binary search in the
// layer's identifier list), one load and one store; the originals go at the end in one delete,
// which in a Squish source rewrites the index once from the lowest of them. A store into a
// Squish free frame checks it against the message frames in an ordered set, and a store into a
// *.MSG directory whose list matches it looks at the directory once, not at eight spellings of
// the new name (missing names cost a search of the directory each).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_util.h"
#include "core/area.h"
#include "message/message_lookup.h"
#include "msgbase/msgbase.h"
#include "msgbase/uid_list.h"
#include "platform/script_console.h"
#include "ui/screen.h"
#include "writer/mass_move_copy.h"

namespace ketlo {
namespace {

constexpr int kMoved = 10000;

MsgHeader header(int i) {
  MsgHeader h;
  h.from = "Writer";
  h.to = "All";
  h.subject = "Message " + std::to_string(i);
  h.orig = h.dest = {2, 5020, 1, 0};
  h.attr = kAttrLocal;
  h.date_written = 0x5A000000;
  strlist_add(h.seenby_list, "5020/1 2 3");
  strlist_add(h.path_list, "5020/1");
  return h;
}

// `count` messages of 600 bytes with a MSGID each; the identifiers of the new messages when
// `uids` is given.
void fill(MsgArea* area, int count, std::vector<uint32_t>* uids) {
  if (area_lock(area) != 0) return;
  const std::string text = make_body(600);
  for (int i = 0; i < count; ++i) {
    const MsgHeader h = header(i);
    const std::string control = "\x01MSGID: 2:5020/1 " + std::to_string(10000000 + i);
    MsgHandle* m = msg_open(area, kMsgCreate, 0);
    if (!m) break;
    msg_write(m, 0, &h, text.data(), static_cast<uint32_t>(text.size()),
              static_cast<uint32_t>(text.size()), static_cast<uint32_t>(control.size() + 1),
              control.c_str());
    if (msg_close(m) != 0) break;
    if (uids) uids->push_back(number_to_uid(area, area->cur_msg));
  }
  area_unlock(area);
}

class TwoAreas {
 public:
  TwoAreas(uint16_t from, uint16_t to, int others) {
    dir_ = make_scratch_dir("ketlo-bench");
    MsgBaseInit init;
    init.default_zone = 2;
    msgbase_open(init, dir_, 0, dir_);
    console_ = std::make_unique<ScriptConsole>(80, 25);
    set_active_console(console_.get());
    screen_init();
    a_ = open(record_a_, from, "/a");
    b_ = open(record_b_, to, "/b");
    if (!a_ || !b_) return;
    // The other messages lie on both sides of the marked ones.
    fill(a_, others / 2, nullptr);
    fill(a_, kMoved, &marked_);
    fill(a_, others - others / 2, nullptr);
    fill(b_, others, nullptr);
  }
  ~TwoAreas() {
    if (a_) area_close(a_);
    if (b_) area_close(b_);
    set_active_console(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  bool ready() const { return a_ && b_ && marked_.size() == static_cast<size_t>(kMoved); }

  // Marks the messages of `from` that the last move put there (the first time: those filled to
  // be marked) and moves them to the other area; the count moved.
  int move(bool forth) {
    AreaRecord& from = forth ? record_a_ : record_b_;
    from.marks = std::make_unique<MarkList>();
    for (uint32_t uid : marked_) from.marks->add(uid);
    return mass_move_copy(from, forth ? record_b_ : record_a_, forth ? a_ : b_, forth ? b_ : a_,
                          true);
  }
  // The identifiers of the messages that came last into the target: higher than every one
  // it held before.
  void take_marks(bool forth, uint32_t highest_before) {
    marked_.clear();
    for (uint32_t uid : area_uid_list(forth ? b_ : a_))
      if (uid > highest_before) marked_.push_back(uid);
  }
  uint32_t highest_uid(bool forth) {
    MsgArea* target = forth ? b_ : a_;
    return target->high_msg ? number_to_uid(target, target->high_msg) : 0;
  }
  uint32_t size_a() const { return a_->num_msg; }
  uint32_t size_b() const { return b_->num_msg; }

 private:
  MsgArea* open(AreaRecord& record, uint16_t format, const char* name) {
    record.kind = kKindEchomail;
    record.base_type = static_cast<uint16_t>(format | kAreaEchomail);
    record.tag = name + 1;
    record.path = dir_ + name;
    return area_open(record.path, kAreaOpenOrCreate, record.base_type);
  }

  std::string dir_;
  std::unique_ptr<ScriptConsole> console_;
  AreaRecord record_a_, record_b_;
  MsgArea* a_ = nullptr;
  MsgArea* b_ = nullptr;
  std::vector<uint32_t> marked_;
};

void BM_MassMove(benchmark::State& state) {
  TwoAreas areas(static_cast<uint16_t>(state.range(0)), static_cast<uint16_t>(state.range(1)),
                 static_cast<int>(state.range(2)));
  if (!areas.ready()) {
    state.SkipWithError("areas not made");
    return;
  }
  int64_t moved = 0;
  bool forth = true;
  for (auto _ : state) {
    state.PauseTiming();
    const uint32_t highest = areas.highest_uid(forth);
    state.ResumeTiming();
    const int count = areas.move(forth);
    state.PauseTiming();
    areas.take_marks(forth, highest);
    state.ResumeTiming();
    if (count != kMoved) {
      state.SkipWithError("not every marked message was moved");
      break;
    }
    moved += count;
    forth = !forth;
  }
  state.counters["per_message"] = benchmark::Counter(
      static_cast<double>(moved), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["area_a"] = areas.size_a();
  state.counters["area_b"] = areas.size_b();
}

// Squish to Squish, and *.MSG to JAM and back; with no other messages, and with 40,000
// (Squish) or 20,000 (*.MSG and JAM, a directory of files filling far more slowly) besides.
BENCHMARK(BM_MassMove)
    ->ArgNames({"from", "to", "others"})
    ->Args({kAreaSquish, kAreaSquish, 0})
    ->Args({kAreaSquish, kAreaSquish, 40000})
    ->Args({kAreaMsg, kAreaJam, 0})
    ->Args({kAreaMsg, kAreaJam, 20000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
}  // namespace ketlo
