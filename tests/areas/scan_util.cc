/*
 * Puts the program's global state and a directory of small base files into a known condition, so a
 * scan can be run and its counts compared with expected ones. A test resets the state first, then
 * fills the directory with copied or generated files and describes them with area records. Records
 * either join the global area list or stand alone as uncounted twins, which lets one base be
 * counted by two routes.
 */
#include "scan_util.h"

#include <filesystem>

#include "app/command_words.h"
#include "areas/listing_mode.h"
#include "config/config.h"
#include "config/keyfile.h"
#include "core/bytes.h"
#include "core/report.h"
#include "message/lastread.h"
#include "msgbase/jam.h"
#include "msgbase/msgbase.h"
#include "msgbase/squish.h"
#include "report_capture.h"
#include "ui/screen_stack.h"
#include "ui/ui_settings.h"
#include "writer/identity.h"

namespace ketlo::testing {
namespace {

namespace fs = std::filesystem;

}  // namespace

void reset_scan_state(const std::string& dir, const std::vector<std::string>& names) {
  config_reset();
  lastread_reset();
  reset_current_identity();
  set_scan_done(false);
  // Names go in after config_reset and in the given order; an empty one is kept as an entry, so
  // {"", "Boris"} starts with an empty name.
  for (const std::string& name : names) config().names.push_back(NameEntry{name, jam_crc(name)});
  capture_reports();
  MsgBaseInit init;
  init.default_zone = 2;
  msgbase_open(init, dir, 0, dir);
}

const std::vector<std::string>& scan_reports() {
  return captured_reports();
}

std::string copy_fixture(const std::string& folder, const std::string& dir) {
  for (const auto& entry : fs::directory_iterator(fs::path(KETLO_TEST_DATA) / folder)) {
    if (!entry.is_regular_file()) continue;
    const fs::path to = fs::path(dir) / entry.path().filename();
    fs::copy_file(entry.path(), to, fs::copy_options::overwrite_existing);
    // copy_file carries the source's mode over, so a read-only fixture would otherwise give a copy
    // that tests cannot rewrite.
    fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
  }
  return dir;
}

AreaRecord& add_area(const std::string& tag, const std::string& path, uint16_t format) {
  std::unique_ptr<AreaRecord> area = area_new();
  area->tag = tag;
  area->description = tag + " area";
  area->path = path;
  area->kind = kKindEchomail;
  area->base_type = static_cast<uint16_t>(format | kAreaEchomail);
  AreaRecord* last = area_list().head;
  while (last && last->next) last = last->next;
  // The list's raw links hold the record from here on; in an empty list last is null and the
  // record becomes the head.
  AreaRecord* added = area.release();
  added->prev = last;
  (last ? last->next : area_list().head) = added;
  return *added;
}

AreaRecord same_base(const AreaRecord& area) {
  AreaRecord copy;
  copy.tag = area.tag;
  copy.path = area.path;
  copy.base_type = area.base_type;
  copy.kind = area.kind;
  return copy;
}

void write_squish_data(const TempDir& dir, const std::string& base, uint32_t count, uint64_t room) {
  SquishBaseHeader header;
  header.num_msg = header.high_msg = count;
  std::string bytes(kSquishBaseHeaderSize, '\0');
  header.encode(reinterpret_cast<uint8_t*>(bytes.data()));
  const std::string path = dir.write(base + ".sqd", bytes);
  // Room is counted in messages without text, a frame header plus a message header each. A count
  // of 1,000,000,000 with room 3 gives a header claiming far more than the file can hold.
  std::filesystem::resize_file(
      path, kSquishBaseHeaderSize + room * (kSquishFrameHeaderSize + kSquishMessageHeaderSize));
}

std::string u32s(const std::vector<uint32_t>& values) {
  std::string bytes(values.size() * 4, '\0');
  for (size_t i = 0; i < values.size(); ++i)
    put_u32(reinterpret_cast<uint8_t*>(&bytes[i * 4]), values[i]);
  return bytes;
}

void ScanScreenTest::SetUp() {
  ScreenTest::SetUp();
  reset_scan_state(dir_.path());
  // A running clock would make captured screens depend on the time.
  ui_settings().clock = false;
  ASSERT_EQ(read_key_file(std::string(KETLO_SOURCE_DIR) + "/share", nullptr, command_words()), 0);
}

void ScanScreenTest::TearDown() {
  set_report_handler(nullptr);
  ScreenTest::TearDown();
}

}  // namespace ketlo::testing
