// The new-mail scan of a large area list against the raw cost of reading the same bytes.
//
// The list: 600 Squish, 600 JAM and 600 *.MSG areas of 1,000 messages each, and the 200
// boards of one Hudson base (its signed 16-bit message numbers allow 32,767 messages, so each
// board holds 163). Half of every area has been read. Each format's area is written once
// through the layer and hard-linked into its copies, so that the list costs little disk.
//
// Figures: the scans (full and personal) and, beside each, a loop that reads exactly the files
// the scan is meant to read and nothing else — the Squish .sqi/.sql, the start of the JAM .jhr,
// the size of its .jdx and its .jlr, the *.MSG directories (names and sizes) and last-read
// files, the Hudson msgidx.bbs and lastread.bbs; the personal scan adds the JAM index after the
// last-read message, the *.MSG headers after it and the Hudson msgtoidx.bbs. "read_bytes" is
// what the process read per iteration (rchar of /proc/self/io), so the two can be compared
// byte for byte.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "areas/listing_mode.h"
#include "areas/scan.h"
#include "config/config.h"
#include "core/area.h"
#include "core/bytes.h"
#include "msgbase/hudson.h"
#include "msgbase/jam.h"
#include "msgbase/msgbase.h"
#include "msgbase/squish.h"
#include "platform/file.h"
#include "platform/script_console.h"
#include "ui/screen.h"

namespace ketlo {
namespace {

namespace fs = std::filesystem;

constexpr int kAreasPerFormat = 600;
constexpr int kMessages = 1000;
constexpr int kBoards = 200;
constexpr int kPerBoard = 163;
constexpr const char* kUser = "Sysop Test";

// Bytes this process has read so far.
uint64_t bytes_read() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

void fail(const char* what) {
  std::fprintf(stderr, "scan_bench: %s\n", what);
  std::abort();
}

// A message to "All", except every tenth of the read half, which is the user's.
void post(MsgArea* area, int n, int read_half) {
  MsgHeader h;
  h.from = "Writer " + std::to_string(n);
  h.to = n <= read_half && n % 10 == 0 ? kUser : "All";
  h.subject = "Message " + std::to_string(n);
  h.date_written = 1796116500;
  const std::string text(200, 'x');
  MsgHandle* m = msg_open(area, kMsgCreate, 0);
  if (!m || msg_write(m, 0, &h, text.data(), 200, 200, 0, nullptr) != 0 || msg_close(m) != 0)
    fail("cannot write a message");
}

// One area of `type` at path with kMessages messages, written under one lock.
MsgArea* template_area(const std::string& path, uint16_t type) {
  MsgArea* area = area_open(path, kAreaOpenOrCreate, type);
  if (!area || area_lock(area) != 0) fail("cannot create a template area");
  for (int n = 1; n <= kMessages; ++n) post(area, n, kMessages / 2);
  if (area_unlock(area) != 0) fail("cannot unlock");
  return area;
}

void link_file(const fs::path& from, const fs::path& to) {
  if (link(from.c_str(), to.c_str()) != 0) fail("cannot link");
}

struct Bench {
  std::string dir;
  std::unique_ptr<ScriptConsole> console;
};

void add_area(const std::string& tag, const std::string& path, uint16_t type) {
  std::unique_ptr<AreaRecord> area = area_new();
  area->tag = tag;
  area->description = tag;
  area->path = path;
  area->base_type = type;
  area->kind = type & kAreaLocal ? kKindLocal : kKindEchomail;
  area_insert(std::move(area));
}

void build_squish_and_jam(const std::string& dir) {
  const uint16_t squish = kAreaSquish | kAreaEchomail, jam = kAreaJam | kAreaEchomail;
  area_close(template_area(dir + "/tsq", squish));
  uint8_t sql[4];
  put_u32(sql, kMessages / 2);
  std::ofstream(dir + "/tsq.sql", std::ios::binary).write(reinterpret_cast<char*>(sql), 4);
  MsgArea* t = template_area(dir + "/tjam", jam);
  if (jam_lastread_set(t, kMessages / 2, kMessages / 2, jam_crc(kUser)) != 0) fail("jam lastread");
  area_close(t);
  for (int i = 0; i < kAreasPerFormat; ++i) {
    const std::string sq = dir + "/sq" + std::to_string(i), jm = dir + "/jam" + std::to_string(i);
    for (const char* ext : {".sqd", ".sqi", ".sql"}) link_file(dir + "/tsq" + ext, sq + ext);
    for (const char* ext : {".jhr", ".jdt", ".jdx", ".jlr"})
      link_file(dir + "/tjam" + ext, jm + ext);
    add_area("SQ" + std::to_string(i), sq, squish);
    add_area("JAM" + std::to_string(i), jm, jam);
  }
}

void build_msg(const std::string& dir) {
  const uint16_t type = kAreaMsg | kAreaLocal;
  area_close(template_area(dir + "/tmsg", type));
  const uint8_t lastread[2] = {kMessages / 2 & 0xFF, kMessages / 2 >> 8};
  std::ofstream(dir + "/tmsg/lastread", std::ios::binary)
      .write(reinterpret_cast<const char*>(lastread), 2);
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir + "/tmsg")) files.push_back(entry.path());
  for (int i = 0; i < kAreasPerFormat; ++i) {
    const fs::path area = dir + "/msg" + std::to_string(i);
    fs::create_directory(area);
    for (const fs::path& file : files) link_file(file, area / file.filename());
    add_area("MSG" + std::to_string(i), area.string(), type);
  }
}

// The boards' messages interleave, as a tosser leaves them: board b holds b, b + 200, ….
void build_hudson() {
  MsgArea* boards[kBoards];
  for (int b = 0; b < kBoards; ++b) {
    boards[b] = area_open(std::to_string(b + 1), kAreaOpenOrCreate, kAreaHudson | kAreaEchomail);
    if (!boards[b] || area_lock(boards[b]) != 0) fail("cannot open a board");
  }
  for (int i = 0; i < kBoards * kPerBoard; ++i) post(boards[i % kBoards], i + 1, 0);
  HudsonLastread record{};
  for (int b = 0; b < kBoards; ++b) {
    if (area_unlock(boards[b]) != 0 || area_close(boards[b]) != 0) fail("cannot close a board");
    record[b] = static_cast<uint16_t>(b + 1 + kBoards * (kPerBoard / 2));
    add_area("HUD" + std::to_string(b + 1), std::to_string(b + 1), kAreaHudson | kAreaEchomail);
  }
  if (hudson_lastread_write(0, record) != 0) fail("cannot write lastread.bbs");
}

// Never destroyed, so that the clean-up at exit still finds the directory.
const Bench& bench() {
  static const Bench* made = new Bench([] {
    Bench b;
    char pattern[] = "/tmp/ketlo-scan-bench-XXXXXX";
    if (!mkdtemp(pattern)) fail("no temporary directory");
    b.dir = pattern;
    std::atexit([] { fs::remove_all(bench().dir); });
    config_reset();
    config().names = {NameEntry{kUser, jam_crc(kUser)}};
    MsgBaseInit init;
    msgbase_open(init, b.dir, 0, b.dir);
    build_squish_and_jam(b.dir);
    build_msg(b.dir);
    build_hudson();
    b.console = std::make_unique<ScriptConsole>(80, 25);
    set_active_console(b.console.get());
    screen_init();
    return b;
  }());
  return *made;
}

// The counts every scan must arrive at.
void check_counts() {
  for (const AreaRecord* a = area_list().head; a; a = a->next) {
    const bool hudson = a->base_type & kAreaHudson;
    const int32_t count = hudson ? kPerBoard : kMessages;
    const int32_t read = hudson ? kPerBoard / 2 + 1 : kMessages / 2;
    if (!a->scanned || a->msg_count != count || a->high_msg != count || a->lastread != read)
      fail(("wrong counts in " + a->tag).c_str());
  }
}

long read_whole(const std::string& path, std::vector<uint8_t>& buffer, int64_t limit = INT64_MAX) {
  const int fd = file_open(path, FileAccess::read);
  if (fd < 0) return -1;
  const int64_t length = file_length(fd);
  buffer.resize(static_cast<size_t>(std::min<int64_t>(length, limit)));
  const long got = file_read(fd, buffer.data(), buffer.size());
  file_close(fd);
  return got;
}

// A *.MSG directory as the layer lists it: every name and its size.
void list_directory(const std::string& path, bool headers, std::vector<uint8_t>& buffer) {
  DIR* dir = opendir(path.c_str());
  if (!dir) fail("cannot list");
  while (dirent* entry = readdir(dir)) {
    struct stat info;
    const std::string file = path + "/" + entry->d_name;
    if (stat(file.c_str(), &info) != 0) continue;
    // The personal search reads the header of each message after the last-read one.
    if (headers && atoi(entry->d_name) > kMessages / 2) read_whole(file, buffer, 190);
  }
  closedir(dir);
}

// Reading exactly what the scans are meant to read.
void read_scan_files(bool personal) {
  std::vector<uint8_t> buffer;
  const std::string& dir = bench().dir;
  for (int i = 0; i < kAreasPerFormat; ++i) {
    const std::string n = std::to_string(i);
    read_whole(dir + "/sq" + n + ".sqi", buffer);
    read_whole(dir + "/sq" + n + ".sql", buffer);
    read_whole(dir + "/jam" + n + ".jhr", buffer, 24);
    benchmark::DoNotOptimize(file_size(dir + "/jam" + n + ".jdx"));
    read_whole(dir + "/jam" + n + ".jlr", buffer);
    if (personal) {
      const int fd = file_open(dir + "/jam" + n + ".jdx", FileAccess::read);
      buffer.resize(kMessages * 8 / 2);
      file_read_at(fd, kMessages * 8 / 2, buffer.data(), buffer.size());
      file_close(fd);
    }
    list_directory(dir + "/msg" + n, personal, buffer);
    read_whole(dir + "/msg" + n + "/lastread", buffer);
  }
  read_whole(hudson_file_path(kHudsonIndexName), buffer);
  read_whole(hudson_file_path(kHudsonLastreadName), buffer, 400);
  if (personal) read_whole(hudson_file_path(kHudsonToIndexName), buffer);
}

void run(benchmark::State& state, const std::function<void()>& body) {
  bench();
  uint64_t bytes = 0;
  for (auto _ : state) {
    const uint64_t before = bytes_read();
    body();
    bytes += bytes_read() - before;
  }
  state.counters["areas"] = 3 * kAreasPerFormat + kBoards;
  state.counters["read_bytes"] =
      static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

// The scan: personal 0 is the full rescan of the area list, 1 the personal scan.
void BM_Scan(benchmark::State& state, int personal) {
  run(state, [personal] {
    scan_areas(area_list().head, personal, 0);
    check_counts();
  });
}
BENCHMARK_CAPTURE(BM_Scan, Full, 0)->Unit(benchmark::kMillisecond)->MinTime(5);
BENCHMARK_CAPTURE(BM_Scan, Personal, 1)->Unit(benchmark::kMillisecond)->MinTime(5);

void BM_RawReads(benchmark::State& state, bool personal) {
  run(state, [personal] { read_scan_files(personal); });
}
BENCHMARK_CAPTURE(BM_RawReads, Full, false)->Unit(benchmark::kMillisecond)->MinTime(5);
BENCHMARK_CAPTURE(BM_RawReads, Personal, true)->Unit(benchmark::kMillisecond)->MinTime(5);

}  // namespace
}  // namespace ketlo
