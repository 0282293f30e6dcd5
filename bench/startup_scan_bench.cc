// Start-up and the start-up scan of a set-up whose bases share one directory, as the peers
// leave them, against reading exactly the files that work needs.
//
// The set-up: N Squish and N JAM areas of 2,000 messages each in one directory, N = 1,000 and
// 10,000 (2,000 and 20,000 areas). In each base one message was deleted, as another reader
// deletes it: Squish drops it from the index, JAM keeps its index record without the
// addressee CRC and its header with the deleted bit, so the JAM index holds one record more
// than the header's active count. The last-read files are either missing (areas never
// opened) or present (the user read up to message 1,500). Each format's area is written once
// through the layer and hard-linked into its copies. The configuration directory is a
// directory of its own (the layer's lock test writes there).
//
// Figures (arguments: areas per format, last-read files present):
//  - StartAndScan: the start-up sequence (configuration with its area lines, key file, layer,
//    tag set 0) and the start-up scan up to the area list, as ket386 runs them.
//  - ReadIndexes: what `cat` of the files would read, in this process: ketlo.cfg and
//    ketkeys.cfg whole, each Squish data header and index whole, each JAM header's start and
//    index whole, and each last-read file (.sql, .jlr) whole or its try when it is missing.
// The scan is meant to stay within 1.5 times ReadIndexes at both sizes, so that its cost grows
// with the number of areas alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/startup.h"
#include "areas/listing_mode.h"
#include "areas/scan.h"
#include "areas/scan_index.h"
#include "config/commands.h"
#include "core/area.h"
#include "core/bytes.h"
#include "core/command_line.h"
#include "msgbase/addressee_keys.h"
#include "msgbase/jam_records.h"
#include "msgbase/msgbase.h"
#include "msgbase/squish.h"
#include "platform/file.h"
#include "platform/script_console.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace ketlo {
namespace {

namespace fs = std::filesystem;

constexpr int kMessages = 2000;
constexpr uint32_t kDeleted = 1000;   // the message another reader deleted
constexpr uint32_t kLastread = 1500;  // the user's last-read message where he has read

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
  if (msg_delete(area, kDeleted) != 0) fail("cannot delete a message");
  if (area_unlock(area) != 0 || area_close(area) != 0) fail("cannot close a template area");
}

// The user's last-read files of the templates: the Squish entry 0 (an identifier) and his JAM
// record, both at kLastread.
void template_lastreads(const std::string& root) {
  uint8_t entry[4];
  put_u32(entry, kLastread);
  std::ofstream(root + "/tsq.sql", std::ios::binary).write(reinterpret_cast<char*>(entry), 4);
  const uint32_t crc = jam_crc("Sysop Test");
  uint8_t record[kJamLastreadSize];
  for (int i = 0; i < 4; ++i) put_u32(record + 4 * i, i < 2 ? crc : kLastread);
  std::ofstream(root + "/tjam.jlr", std::ios::binary)
      .write(reinterpret_cast<char*>(record), sizeof record);
}

void link_file(const std::string& from, const std::string& to) {
  if (link(from.c_str(), to.c_str()) != 0) fail("cannot link");
}

struct Setup {
  int areas_per_format = 0;
  bool lastreads = false;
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
  for (int i = 0; i < s.areas_per_format; ++i) {
    cfg << "ECHOAREA \"Squish " << i << "\" SQ" << i << ' ' << s.bases << '/' << squish_path(i)
        << " -$\n";
    cfg << "ECHOAREA \"JAM " << i << "\" JAM" << i << ' ' << s.bases << '/' << jam_path(i)
        << " -J\n";
  }
  std::ofstream(s.config + "/ketkeys.cfg") << "; the built-in keys are enough here\n";
}

std::vector<std::string>& roots() {
  static auto* made = new std::vector<std::string>;
  return *made;
}

Setup make_setup(int areas_per_format, bool lastreads) {
  Setup s;
  s.areas_per_format = areas_per_format;
  s.lastreads = lastreads;
  char pattern[] = "/tmp/ketlo-startup-bench-XXXXXX";
  if (!mkdtemp(pattern)) fail("no temporary directory");
  s.root = pattern;
  s.bases = s.root + "/bases";
  s.config = s.root + "/config";
  fs::create_directory(s.bases);
  fs::create_directory(s.config);
  if (roots().empty())
    std::atexit([] {
      for (const std::string& root : roots()) fs::remove_all(root);
    });
  roots().push_back(s.root);
  MsgBaseInit init;
  msgbase_open(init, s.config, 0, "");
  template_area(s.root + "/tsq", kAreaSquish | kAreaEchomail);
  template_area(s.root + "/tjam", kAreaJam | kAreaEchomail);
  msgbase_close();
  template_lastreads(s.root);
  std::vector<const char*> squish_files{".sqd", ".sqi"}, jam_files{".jhr", ".jdt", ".jdx"};
  if (lastreads) {
    squish_files.push_back(".sql");
    jam_files.push_back(".jlr");
  }
  for (int i = 0; i < areas_per_format; ++i) {
    for (const char* ext : squish_files)
      link_file(s.root + "/tsq" + ext, s.bases + '/' + squish_path(i) + ext);
    for (const char* ext : jam_files)
      link_file(s.root + "/tjam" + ext, s.bases + '/' + jam_path(i) + ext);
  }
  write_configuration(s);
  // A set-up that has been there a while: its directory has not changed in the last seconds.
  sleep(3);
  return s;
}

// One set-up per pair of arguments, made when first asked for and never destroyed, so that
// the clean-up at exit still finds the directories.
const Setup& setup(const benchmark::State& state) {
  static auto* made = new std::map<std::pair<int, bool>, Setup>;
  const std::pair key{static_cast<int>(state.range(0)), state.range(1) != 0};
  auto found = made->find(key);
  if (found == made->end()) found = made->emplace(key, make_setup(key.first, key.second)).first;
  return found->second;
}

// Squish numbers are positions: the 1,500th identifier is message 1,499 once one below it is
// gone. JAM numbers are the identifiers.
void check_counts(const Setup& s) {
  int areas = 0;
  for (const AreaRecord* a = area_list().head; a; a = a->next, ++areas) {
    const bool squish = a->base_type & kAreaSquish;
    const int32_t high = squish ? kMessages - 1 : kMessages;
    const int32_t lastread = !s.lastreads ? 0 : squish ? int32_t{kLastread} - 1 : kLastread;
    if (!a->scanned || a->msg_count != kMessages - 1 || a->high_msg != high ||
        a->lastread != lastread || a->unread != high - lastread - (lastread == 0 && !squish))
      fail(("wrong counts in " + a->tag).c_str());
  }
  if (areas != 2 * s.areas_per_format) fail("wrong number of areas");
}

void BM_StartAndScan(benchmark::State& state) {
  const Setup& s = setup(state);
  for (auto _ : state) {
    ScriptConsole console(80, 25);
    set_active_console(&console);
    set_scan_done(false);  // as in a new process
    CommandLine command_line;
    command_line.config_dir = s.config;
    start_up(command_line, s.config);
    // The start-up scan that STARTUP_SCAN queued, as the area selection screen runs it.
    if (run_scan_command(get_key(true, kContextAreaSelection)) != 0) fail("no start-up scan");
    check_counts(s);
    msgbase_close();
    set_active_console(nullptr);
  }
  state.counters["areas"] = 2 * s.areas_per_format;
}
BENCHMARK(BM_StartAndScan)
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->ArgNames({"per_format", "lastreads"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);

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
  const Setup& s = setup(state);
  std::vector<char> buffer;
  const size_t whole = SIZE_MAX;
  for (auto _ : state) {
    read_bytes(s.config + "/ketlo.cfg", buffer, whole);
    read_bytes(s.config + "/ketkeys.cfg", buffer, whole);
    for (int i = 0; i < s.areas_per_format; ++i) {
      const std::string sq = s.bases + '/' + squish_path(i), jam = s.bases + '/' + jam_path(i);
      if (read_bytes(sq + ".sqd", buffer, kSquishBaseHeaderSize) <= 0) fail("no Squish data");
      if (read_bytes(sq + ".sqi", buffer, whole) <= 0) fail("no Squish index");
      if ((read_bytes(sq + ".sql", buffer, whole) >= 0) != s.lastreads) fail("Squish last-read");
      if (read_bytes(jam + ".jhr", buffer, kJamBaseHeaderFields) <= 0) fail("no JAM header");
      if (read_bytes(jam + ".jdx", buffer, whole) <= 0) fail("no JAM index");
      if ((read_bytes(jam + ".jlr", buffer, whole) >= 0) != s.lastreads) fail("JAM last-read");
    }
  }
  state.counters["areas"] = 2 * s.areas_per_format;
}
BENCHMARK(BM_ReadIndexes)
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->ArgNames({"per_format", "lastreads"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);

}  // namespace
}  // namespace ketlo
