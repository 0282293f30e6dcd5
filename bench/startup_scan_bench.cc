// Start-up and the start-up scan of a new set-up whose bases share one directory, against
// reading exactly the files that work needs.
//
// The set-up: 1,000 Squish and 1,000 JAM areas of 2,000 messages each in one directory (5,000
// entries), no last-read files yet, as after installing or for every area never opened.
// Each format's area is written once through the layer and hard-linked into its copies. The
// configuration directory is a directory of its own (the layer's lock test writes there).
//
// Figures:
//  - StartAndScan: the start-up sequence (configuration with its 2,000 area lines, key file,
//    layer, tag set 0) and the start-up scan up to the area list, as ket386 runs them.
//  - ReadIndexes: what `cat` of the files would read, in this process: ketlo.cfg and
//    ketkeys.cfg whole, each Squish index whole, the start of each JAM header and the size of
//    its index, and a try of each last-read file (.sql, .jlr), which does not exist.
// The scan is meant to stay within 1.5 times ReadIndexes: a missing last-read file must not
// cost a reading of the whole directory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "areas/listing_mode.h"
#include "areas/scan.h"
#include "areas/scan_index.h"
#include "config/commands.h"
#include "core/area.h"
#include "core/command_line.h"
#include "msgbase/jam_records.h"
#include "msgbase/msgbase.h"
#include "platform/file.h"
#include "platform/script_console.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace ketlo {
namespace {

namespace fs = std::filesystem;

constexpr int kAreasPerFormat = 1000;
constexpr int kMessages = 2000;

void fail(const char* what) {
  std::fprintf(stderr, "startup_scan_bench: %s\n", what);
  std::abort();
}

void post(MsgArea* area, int n) {
  MsgHeader h;
  h.from = "Writer " + std::to_string(n);
  h.to = "All";
  h.subject = "Message " + std::to_string(n);
  h.date_written = 1796116500;
  const std::string text(200, 'x');
  MsgHandle* m = msg_open(area, kMsgCreate, 0);
  if (!m || msg_write(m, 0, &h, text.data(), 200, 200, 0, nullptr) != 0 || msg_close(m) != 0)
    fail("cannot write a message");
}

void template_area(const std::string& path, uint16_t type) {
  MsgArea* area = area_open(path, kAreaOpenOrCreate, type);
  if (!area || area_lock(area) != 0) fail("cannot create a template area");
  for (int n = 1; n <= kMessages; ++n) post(area, n);
  if (area_unlock(area) != 0 || area_close(area) != 0) fail("cannot close a template area");
}

void link_file(const std::string& from, const std::string& to) {
  if (link(from.c_str(), to.c_str()) != 0) fail("cannot link");
}

struct Setup {
  std::string root, bases, config;
};

std::string squish_path(int i) {
  return "sq" + std::to_string(i);
}
std::string jam_path(int i) {
  return "jam" + std::to_string(i);
}

void write_configuration(const Setup& s) {
  std::ofstream cfg(s.config + "/ketlo.cfg");
  cfg << "NAME \"Sysop Test\"\nADDRESS 2:5020/1\nSTARTUP_SCAN yes\n";
  for (int i = 0; i < kAreasPerFormat; ++i) {
    cfg << "ECHOAREA \"Squish " << i << "\" SQ" << i << ' ' << s.bases << '/' << squish_path(i)
        << " -$\n";
    cfg << "ECHOAREA \"JAM " << i << "\" JAM" << i << ' ' << s.bases << '/' << jam_path(i)
        << " -J\n";
  }
  std::ofstream(s.config + "/ketkeys.cfg") << "; the built-in keys are enough here\n";
}

// Never destroyed, so that the clean-up at exit still finds the directory.
const Setup& setup() {
  static const Setup* made = new Setup([] {
    Setup s;
    char pattern[] = "/tmp/ketlo-startup-bench-XXXXXX";
    if (!mkdtemp(pattern)) fail("no temporary directory");
    s.root = pattern;
    s.bases = s.root + "/bases";
    s.config = s.root + "/config";
    fs::create_directory(s.bases);
    fs::create_directory(s.config);
    std::atexit([] { fs::remove_all(setup().root); });
    MsgBaseInit init;
    msgbase_open(init, s.config, 0, "");
    template_area(s.root + "/tsq", kAreaSquish | kAreaEchomail);
    template_area(s.root + "/tjam", kAreaJam | kAreaEchomail);
    msgbase_close();
    for (int i = 0; i < kAreasPerFormat; ++i) {
      for (const char* ext : {".sqd", ".sqi"})
        link_file(s.root + "/tsq" + ext, s.bases + '/' + squish_path(i) + ext);
      for (const char* ext : {".jhr", ".jdt", ".jdx"})
        link_file(s.root + "/tjam" + ext, s.bases + '/' + jam_path(i) + ext);
    }
    write_configuration(s);
    // A set-up that has been there a while: its directory has not changed in the last seconds.
    sleep(3);
    return s;
  }());
  return *made;
}

void check_counts() {
  int areas = 0;
  for (const AreaRecord* a = area_list().head; a; a = a->next, ++areas)
    if (!a->scanned || a->msg_count != kMessages || a->lastread != 0)
      fail(("wrong counts in " + a->tag).c_str());
  if (areas != 2 * kAreasPerFormat) fail("wrong number of areas");
}

void BM_StartAndScan(benchmark::State& state) {
  const Setup& s = setup();
  for (auto _ : state) {
    ScriptConsole console(80, 25);
    set_active_console(&console);
    set_scan_done(false);  // as in a new process
    CommandLine command_line;
    command_line.config_dir = s.config;
    start_up(command_line, s.config);
    // The start-up scan that STARTUP_SCAN queued, as the area selection screen runs it.
    if (run_scan_command(get_key(true, kContextAreaSelection)) != 0) fail("no start-up scan");
    check_counts();
    msgbase_close();
    set_active_console(nullptr);
  }
  state.counters["areas"] = 2 * kAreasPerFormat;
}
BENCHMARK(BM_StartAndScan)->Unit(benchmark::kMillisecond)->MinTime(3);

long read_bytes(const std::string& path, std::vector<char>& buffer, size_t limit) {
  const int fd = file_open(path, FileAccess::read, kFileExactName);
  if (fd < 0) return -1;
  const int64_t length = file_length(fd);
  buffer.resize(std::min(static_cast<size_t>(length), limit));
  const long got = file_read(fd, buffer.data(), buffer.size());
  file_close(fd);
  return got;
}

void BM_ReadIndexes(benchmark::State& state) {
  const Setup& s = setup();
  std::vector<char> buffer;
  const size_t whole = SIZE_MAX;
  for (auto _ : state) {
    read_bytes(s.config + "/ketlo.cfg", buffer, whole);
    read_bytes(s.config + "/ketkeys.cfg", buffer, whole);
    for (int i = 0; i < kAreasPerFormat; ++i) {
      const std::string sq = s.bases + '/' + squish_path(i), jam = s.bases + '/' + jam_path(i);
      if (read_bytes(sq + ".sqi", buffer, whole) <= 0) fail("no Squish index");
      if (read_bytes(sq + ".sql", buffer, whole) >= 0) fail("a Squish last-read file");
      if (read_bytes(jam + ".jhr", buffer, kJamBaseHeaderFields) <= 0) fail("no JAM header");
      benchmark::DoNotOptimize(file_size(jam + ".jdx"));
      if (read_bytes(jam + ".jlr", buffer, whole) >= 0) fail("a JAM last-read file");
    }
  }
  state.counters["areas"] = 2 * kAreasPerFormat;
}
BENCHMARK(BM_ReadIndexes)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
}  // namespace ketlo
