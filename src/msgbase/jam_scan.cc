// Reading a closed JAM base's counts and a last-read record with the JAM records' layout.
#include "msgbase/jam_scan.h"

#include <algorithm>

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

}  // namespace ketlo
