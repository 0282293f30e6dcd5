// Search figures: a body search for one item over many areas (KETLO_SEARCH_AREAS, 2,000, of
// KETLO_SEARCH_MESSAGES, 1,000 messages each; Squish and JAM areas by turns) through
// search_area, as the search run walks them (the files read front to back in windows, one
// message held at a time), beside `grep -c` over the same .sqd and .jdt files, and beside a
// walk that opens and reads every message through the layer. Three items: a word found in no
// message, a word in every message, and a pattern of 20 characters found in none.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_util.h"
#include "msgbase/msgbase.h"
#include "search/area_search.h"
#include "search/message_matches.h"

namespace {

using namespace ketlo;

uint32_t setting(const char* name, uint32_t fallback) {
  const char* value = getenv(name);
  return value && *value ? static_cast<uint32_t>(std::strtoul(value, nullptr, 10)) : fallback;
}

struct Area {
  std::string path;
  uint16_t type;
};

// The areas, written once: one base of each format through the layer, copied file by file.
class Bases {
 public:
  Bases() {
    dir_ = make_scratch_dir("ketlo-search-bench");
    MsgBaseInit init;
    init.default_zone = 2;
    msgbase_open(init, dir_, 0, "");
    const uint32_t messages = setting("KETLO_SEARCH_MESSAGES", 1000);
    const uint32_t areas = setting("KETLO_SEARCH_AREAS", 2000);
    const Area templates[] = {{dir_ + "/t_squish", kAreaSquish | kAreaEchomail},
                              {dir_ + "/t_jam", kAreaJam | kAreaEchomail}};
    for (const Area& t : templates) write_base(t, messages);
    for (uint32_t i = 0; i < areas; ++i) {
      const Area& t = templates[i % 2];
      Area copy{dir_ + "/a" + std::to_string(i), t.type};
      for (const char* ext : {".sqd", ".sqi", ".sqb", ".jhr", ".jdt", ".jdx", ".jlr"}) {
        std::error_code ignored;
        std::filesystem::copy_file(t.path + ext, copy.path + ext, ignored);
        if (!ignored && (std::string(ext) == ".sqd" || std::string(ext) == ".jdt"))
          text_files_ += " '" + copy.path + ext + "'";
      }
      areas_.push_back(copy);
    }
  }
  ~Bases() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  const std::vector<Area>& areas() const { return areas_; }
  const std::string& text_files() const { return text_files_; }
  const std::string& dir() const { return dir_; }

 private:
  static void write_base(const Area& area, uint32_t count) {
    MsgArea* a = area_open(area.path, kAreaOpenCreate, area.type);
    area_lock(a);
    const std::string text = make_body(700);
    for (uint32_t i = 0; i < count; ++i) {
      MsgHeader h;
      h.from = "Writer " + std::to_string(i % 97);
      h.to = "All";
      h.subject = "Benchmark message number " + std::to_string(i);
      h.orig = {2, 5020, 9999, 0};
      h.date_written = 1796116500 + i;
      const std::string control = "\x01MSGID: 2:5020/9999 " + std::to_string(i);
      MsgHandle* m = msg_open(a, kMsgCreate, 0);
      msg_write(m, 0, &h, text.data(), static_cast<uint32_t>(text.size()),
                static_cast<uint32_t>(text.size()), static_cast<uint32_t>(control.size() + 1),
                control.c_str());
      msg_close(m);
    }
    area_unlock(a);
    area_close(a);
  }
  std::string dir_;
  std::vector<Area> areas_;
  std::string text_files_;
};

Bases& bases() {
  static Bases b;
  return b;
}

const char* const kPatterns[] = {"zebra", "message", "quantum chromodynami"};

// Every message of every area walked by search_area; the matches counted.
uint64_t search_all(const std::vector<SearchLine>& lines) {
  uint64_t found = 0;
  const AreaSearchCalls calls{[&](FoundMessage&) { ++found; }, [](uint32_t) {}, {}};
  for (const Area& area : bases().areas()) {
    MsgArea* a = area_open(area.path, kAreaOpenExisting, area.type);
    if (!a) continue;
    search_area(a, area.path, lines, 0, calls);
    area_close(a);
  }
  return found;
}

// The same through msg_open and msg_read for every message: the walk search_area replaces.
uint64_t open_each(const std::vector<SearchLine>& lines) {
  uint64_t found = 0;
  std::vector<char> text, control;
  MsgHeader header;
  for (const Area& area : bases().areas()) {
    MsgArea* a = area_open(area.path, kAreaOpenExisting, area.type);
    if (!a) continue;
    for (MsgHandle* m; (m = msg_open(a, kMsgRead, kMsgNext)) != nullptr;) {
      const uint32_t text_length = msg_text_length(m);
      const uint32_t control_length = msg_control_length(m);
      text.resize(text_length + 1);
      control.resize(control_length + 1);
      header_free(header);
      const int32_t got =
          msg_read(m, &header, 0, text_length, text.data(), control_length, control.data());
      msg_close(m);
      if (got < 0) continue;
      const MessageView view{&header,
                             std::string_view(control.data(), control_length),
                             {std::string_view(text.data(), static_cast<size_t>(got))}};
      found += static_cast<uint64_t>(message_matches(view, lines));
    }
    area_close(a);
  }
  return found;
}

std::vector<SearchLine> body_lines(int pattern) {
  SearchItem item;
  item.text = kPatterns[pattern];
  item.places = kPlaceBody;
  std::vector<SearchLine> lines = {{item}};
  prepare_lines(lines, ascii_case_fold());
  return lines;
}

template <uint64_t (*Walk)(const std::vector<SearchLine>&)>
void search_figures(benchmark::State& state) {
  const std::vector<SearchLine> lines = body_lines(static_cast<int>(state.range(0)));
  bases();
  uint64_t found = 0;
  for (auto _ : state) found = Walk(lines);
  state.SetLabel(kPatterns[state.range(0)]);
  state.counters["found"] = static_cast<double>(found);
  state.counters["areas"] = static_cast<double>(bases().areas().size());
}

void BM_SearchBody(benchmark::State& state) {
  search_figures<search_all>(state);
}
BENCHMARK(BM_SearchBody)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SearchBodyOpenEach(benchmark::State& state) {
  search_figures<open_each>(state);
}
BENCHMARK(BM_SearchBodyOpenEach)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GrepCount(benchmark::State& state) {
  const std::string command = std::string("grep -c -i -F '") + kPatterns[state.range(0)] + "'" +
                              bases().text_files() + " >/dev/null";
  for (auto _ : state) benchmark::DoNotOptimize(std::system(command.c_str()));
  state.SetLabel(kPatterns[state.range(0)]);
}
BENCHMARK(BM_GrepCount)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
