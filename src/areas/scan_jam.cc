// The JAM header scan.
#include "areas/scan_jam.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "config/config.h"
#include "core/bytes.h"
#include "platform/file.h"

namespace ketlo {
namespace {

constexpr size_t kJamLastreadRecord = 16;
constexpr size_t kJamIndexRecord = 8;
constexpr size_t kLastreadPieceRecords = 64;

uint32_t first_name_crc() {
  const std::vector<NameEntry>& names = config().names;
  return names.empty() ? 0 : names.front().jam_crc;
}

// The user's last-read message from "<path>.jlr", or 0 when there is no record. With the
// high-read field chosen the larger of the two counts, as the reader takes it, so that the
// counts do not change when the area is entered.
int64_t read_jam_lastread(const AreaRecord& area) {
  const int fd = file_open(area.path + ".jlr", FileAccess::read);
  if (fd < 0) return 0;
  const uint32_t user = first_name_crc();
  uint8_t piece[kLastreadPieceRecords * kJamLastreadRecord];
  int64_t found = 0;
  for (bool done = false; !done;) {
    const long got = file_read(fd, piece, sizeof piece);
    const size_t records = got > 0 ? static_cast<size_t>(got) / kJamLastreadRecord : 0;
    done = records < kLastreadPieceRecords;
    for (size_t i = 0; i < records; ++i) {
      const uint8_t* record = piece + i * kJamLastreadRecord;
      if (get_u32(record) != user) continue;
      const uint32_t last = get_u32(record + 8);
      const uint32_t highest = get_u32(record + 12);
      found = option_set(opt_jam_lastread_field) ? last : std::max(last, highest);
      done = true;
      break;
    }
  }
  file_close(fd);
  return found;
}

}  // namespace

int scan_jam_header(AreaRecord& area) {
  area.high_msg = area.low_msg = area.msg_count = area.lastread = 0;
  area.scanned = 1;
  uint8_t header[kJamScanHeaderBytes];
  const int fd = file_open(area.path + ".jhr", FileAccess::read);
  if (fd < 0) return 1;
  const long got = file_read(fd, header, sizeof header);
  file_close(fd);
  if (got < static_cast<long>(sizeof header)) return 1;
  const uint32_t active = get_u32(header + kJamActiveOffset);
  // A stored base of 0 counts as 1, as the JAM unit reads it.
  const uint32_t base = std::max<uint32_t>(get_u32(header + kJamBaseOffset), 1);
  if (active == 0) return 1;
  const int64_t index_size = file_size(area.path + ".jdx");
  if (index_size < 0) return 1;
  if (index_size / int64_t{kJamIndexRecord} != active) return 0;

  const int64_t high = int64_t{base} + active - 1;
  // Counters are signed 32-bit; a header with numbers beyond them is damaged.
  if (high > INT32_MAX) return 0;
  area.high_msg = static_cast<int32_t>(high);
  area.low_msg = static_cast<int32_t>(base);
  area.msg_count = static_cast<int32_t>(active);
  // No record reads as 0, which is below the base as well: every message is new, as the layer
  // counts it, rather than high_msg messages.
  const int64_t lastread = std::min(read_jam_lastread(area), high);
  area.lastread = static_cast<int32_t>(lastread < base ? int64_t{base} - 1 : lastread);
  return 1;
}

}  // namespace ketlo
