// Reading a closed JAM base's counts and a last-read record with the JAM records' layout.
#include "msgbase/jam_scan.h"

#include <algorithm>
#include <climits>

#include "msgbase/jam_records.h"
#include "platform/file.h"

namespace ketlo {
namespace {

// Answers two questions about a closed base straight from its files: how many messages it holds
// and where one user stopped reading. Each function opens its file, closes it again before
// returning and keeps nothing between calls.
constexpr size_t kLastreadPieceRecords = 64;

}  // namespace

bool jam_scan_counts(const std::string& path, JamScanCounts& out) {
  out = JamScanCounts{};
  uint8_t header[kJamBaseHeaderFields];
  const int fd = file_open(path + ".jhr", FileAccess::read);
  if (fd < 0) return false;
  const long got = file_read(fd, header, sizeof header);
  file_close(fd);
  // The cast keeps the comparison signed; a negative result would otherwise turn into a huge
  // unsigned number and pass.
  if (got < static_cast<long>(sizeof header)) return false;
  const JamBaseHeader base_header = decode_jam_base_header(header);
  out.active = base_header.active_msgs;
  // A stored base of 0 counts as 1, as the JAM unit reads it.
  out.base = std::max<uint32_t>(base_header.base_msg_num, 1);
  if (out.active == 0) return true;
  const int64_t size = file_size(path + ".jdx");
  // Whole records only: 20 bytes count as 2.
  out.index_records = size < 0 ? -1 : size / int64_t{kJamIndexRecordSize};
  return true;
}

uint32_t jam_scan_lastread(const std::string& path, uint32_t user_crc, int which) {
  const int fd = file_open(path + ".jlr", FileAccess::read);
  if (fd < 0) return 0;
  uint8_t piece[kLastreadPieceRecords * kJamLastreadSize];
  uint32_t found = 0;
  for (bool done = false; !done;) {
    const long got = file_read(fd, piece, sizeof piece);
    const size_t records = got > 0 ? static_cast<size_t>(got) / kJamLastreadSize : 0;
    // A piece with fewer than 64 whole records is the last, so a file of exactly 64 takes a
    // second, empty read.
    done = records < kLastreadPieceRecords;
    for (size_t i = 0; i < records; ++i) {
      const JamLastread record = decode_jam_lastread(piece + i * kJamLastreadSize);
      if (record.user_crc != user_crc) continue;
      found = record.value(which);
      done = true;
      break;
    }
  }
  file_close(fd);
  return found;
}

IndexCountResult jam_count_from_index(const std::string& path, const IndexReader& reader,
                                      IndexCount& out) {
  out = IndexCount{};
  // The header alone cannot tell which messages the user may see, nor where his are.
  if (reader.personal || !reader.all_visible) return IndexCountResult::open_it;
  JamScanCounts counts;
  // A header that cannot be read is left to the open, which says why.
  if (!jam_scan_counts(path, counts)) return IndexCountResult::open_it;
  if (counts.active == 0 || counts.index_records < 0) return IndexCountResult::counted;
  if (counts.index_records != counts.active) return IndexCountResult::open_it;

  const uint32_t base = counts.base;
  const int64_t high = int64_t{base} + counts.active - 1;
  // Counters are signed 32-bit; a header with numbers beyond them is damaged.
  if (high > INT32_MAX) return IndexCountResult::open_it;
  out.high_msg = static_cast<int32_t>(high);
  out.low_msg = static_cast<int32_t>(base);
  out.msg_count = static_cast<int32_t>(counts.active);
  // With the high-read field chosen the larger of the two counts, as the reader takes it, so
  // that the counts do not change when the area is entered. No record reads as 0, which is
  // below the base as well: every message is new, as the layer counts it, rather than high_msg
  // messages.
  const uint32_t read = jam_scan_lastread(path, reader.user_crc, reader.lastread_field);
  const int64_t lastread = std::min<int64_t>(read, high);
  out.lastread = static_cast<int32_t>(lastread < base ? int64_t{base} - 1 : lastread);
  return IndexCountResult::counted;
}

}  // namespace ketlo
