// The nodelist look-ups on a nodelist of the size of the weekly world list: ketnl's compile of
// a generated raw nodelist of 40,000 entries (zones, regions, hosts, hubs, private, down and
// held nodes, points in both forms, and the two private lists beside it), then look-ups in the
// index it wrote, by address and by name, each reading the entry's line as the pick list does.
//
// Figures: the time of one compile; µs per look-up; "blocks" = index blocks read per look-up
// (one per level of the B-tree, against the file's "index_blocks").
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/config.h"
#include "nodelist/fdx.h"
#include "nodelist/fdx_compile.h"
#include "nodelist/nodelist.h"
#include "platform/file.h"

namespace ketlo {
namespace {

constexpr int kEntries = 40000;

const char* const kFirst[] = {"Anna", "Bernd", "Carla", "Dirk",  "Elena", "Frank", "Greta",
                              "Hans", "Ines",  "Jan",   "Karin", "Lars",  "Mona",  "Nils"};
const char* const kLast[] = {"Meyer",  "Schmidt", "Novak",    "Smith",  "Jones", "Rossi",
                             "Dubois", "Jansen",  "Kowalski", "Ivanov", "Olsen", "Garcia"};

// The raw nodelist and what was put into it.
struct Generated {
  std::string dir;
  std::string raw;
  std::vector<NetAddress> addresses;
  std::vector<std::string> names;  // "First Last" as a user types them
  size_t index_blocks = 0;
};

std::string person(int i) {
  return std::string(kFirst[i % 14]) + "_" + kLast[(i / 14) % 12] + std::to_string(i / 168);
}

void add(Generated& g, std::string& text, const std::string& keyword, int number,
         const NetAddress& address, int i) {
  const std::string sysop = person(i);
  text += keyword + "," + std::to_string(number) + ",System_" + std::to_string(i) + ",Some_Town_" +
          std::to_string(i % 97) + "," + sysop + ",49-" + std::to_string(i) +
          ",33600,CM,XA,V34,INA:host" + std::to_string(i) + ".example.org,IBN\r\n";
  g.addresses.push_back(address);
  std::string typed = sysop;
  for (char& c : typed) c = c == '_' ? ' ' : c;
  g.names.push_back(typed);
}

Generated generate(const std::string& dir) {
  Generated g;
  g.dir = dir;
  std::string text = ";A Generated nodelist for the benchmark\r\n";
  int i = 0;
  for (uint16_t zone = 1; zone <= 4 && i < kEntries; ++zone) {
    add(g, text, "Zone", zone, {zone, zone, 0, 0}, i++);
    for (uint16_t net = 100; i < kEntries * zone / 4; ++net) {
      add(g, text, net % 10 == 0 ? "Region" : "Host", net, {zone, net, 0, 0}, i++);
      for (uint16_t node = 1; node <= 60 && i < kEntries * zone / 4; ++node) {
        const char* keyword = node % 20 == 0   ? "Hub"
                              : node % 13 == 0 ? "Pvt"
                              : node % 17 == 0 ? "Down"
                              : node % 19 == 0 ? "Hold"
                                               : "";
        add(g, text, keyword, node, {zone, net, node, 0}, i++);
        for (uint16_t point = 1; node % 7 == 0 && point <= 3; ++point)
          add(g, text, "Point", point, {zone, net, node, point}, i++);
      }
    }
  }
  g.raw = dir + "/NODELIST.359";
  std::ofstream(g.raw, std::ios::binary) << text;
  // The private lists: a net of friends and points of a boss that the weekly list lacks.
  std::string net = "Host,9000,Friends,Here,Friend_Host,1-1,9600,CM\r\n";
  for (uint16_t node = 1; node <= 100; ++node)
    net += "," + std::to_string(node) + ",Friend,Here,Friend_" + std::to_string(node) +
           ",1-1,9600\r\n";
  std::ofstream(dir + "/fdnet.pvt", std::ios::binary) << net;
  std::string points = "Boss,2:" + std::to_string(g.addresses[10001].net) + "/1\r\n";
  for (uint16_t point = 100; point < 200; ++point)
    points +=
        "," + std::to_string(point) + ",Mine,Here,My_Point" + std::to_string(point) + ",-,9600\r\n";
  std::ofstream(dir + "/fdpoint.pvt", std::ios::binary) << points;
  return g;
}

// The scratch directory goes with the program's static objects at exit.
struct Scratch {
  std::string path;
  Scratch() {
    path = (std::filesystem::temp_directory_path() / "ketlo-nodelist-bench-XXXXXX").string();
    if (!::mkdtemp(path.data())) std::abort();
  }
  ~Scratch() { std::filesystem::remove_all(path); }
};

const Generated& nodelist() {
  static Scratch scratch;
  static const Generated g = [] {
    Generated made = generate(scratch.path);
    std::filesystem::create_directory(scratch.path + "/index");
    if (!fdx_compile(made.raw, scratch.path + "/index", 0).error.empty()) std::abort();
    made.index_blocks =
        static_cast<size_t>(file_size(scratch.path + "/index/nodelist.fdx") / 741 - 1);
    config().fd_nodelist_dir = scratch.path + "/index";
    return made;
  }();
  return g;
}

void BM_Compile(benchmark::State& state) {
  const Generated& g = nodelist();
  const std::string out = g.dir + "/compiled";
  std::filesystem::create_directory(out);
  CompileResult result;
  for (auto _ : state) {
    result = fdx_compile(g.raw, out, 0);
    if (!result.error.empty()) state.SkipWithError(result.error.c_str());
  }
  state.counters["entries"] = static_cast<double>(result.entries);
  state.counters["names"] = static_cast<double>(result.names);
  state.counters["height"] = result.height;
}
BENCHMARK(BM_Compile)->Unit(benchmark::kMillisecond);

// Look-ups spread over the whole list, each with the entry's line read.
void run_lookups(benchmark::State& state, bool by_name) {
  const Generated& g = nodelist();
  std::optional<NodelistHandle> handle = nodelist_open(by_name);
  if (!handle) {
    state.SkipWithError("no index");
    return;
  }
  size_t i = 0;
  int64_t found = 0;
  const uint64_t blocks_before = fdx_blocks_read();
  for (auto _ : state) {
    NodelistEntry entry;
    const size_t pick = (i++ * 7919) % g.addresses.size();
    found += nodelist_find(*handle, g.addresses[pick], g.names[pick], &entry) == kNodelistFound;
    benchmark::DoNotOptimize(entry);
  }
  nodelist_close(*handle);
  const double n = static_cast<double>(state.iterations());
  state.counters["blocks"] = static_cast<double>(fdx_blocks_read() - blocks_before) / n;
  state.counters["found"] = static_cast<double>(found) / n;
  state.counters["index_blocks"] = static_cast<double>(g.index_blocks);
}

void BM_FindAddress(benchmark::State& state) {
  run_lookups(state, false);
}
void BM_FindName(benchmark::State& state) {
  run_lookups(state, true);
}
BENCHMARK(BM_FindAddress)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindName)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ketlo
