// Reading a closed JAM base's counts and a last-read record with the JAM records' layout.
#include "msgbase/jam_scan.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "core/bytes.h"

#include "msgbase/jam_records.h"
#include "platform/file.h"

namespace ketlo {
namespace {

constexpr size_t kLastreadPieceRecords = 64;
// Index records read at a time: one pass over the .jdx in pieces of 32 KB.
constexpr size_t kIndexPieceRecords = 4096;

// The messages an index walk found, as the counters need them: the span, how many lie above
// the user's last-read identifier, and the lowest of those.
struct LiveMessages {
  uint32_t read_uid = 0;
  int64_t count = 0;
  uint64_t low = 0, high = 0;  // 0: none yet
  int64_t above = 0;
  uint64_t next_above = 0;
  bool read_is_live = false;

  // In any order: the candidates found to be messages come after the walk.
  void add(uint64_t number) {
    ++count;
    low = low == 0 ? number : std::min(low, number);
    high = std::max(high, number);
    if (number == read_uid) read_is_live = true;
    if (number <= read_uid) return;
    next_above = above++ == 0 ? number : std::min(next_above, number);
  }
};

// An index record with a header but no addressee CRC: what a reader that deletes a message
// leaves of it (its header keeps the deleted bit). A message to an empty name has that CRC as
// well, so such a record is only a candidate.
struct Candidate {
  uint64_t number;
  uint32_t header_offset;
};

// Walks the index of the base at path once: every record that names a header with an
// addressee CRC is a message (added to `live`), the candidates are collected
// apart, free records are skipped. False when the index cannot be read.
bool walk_index(const std::string& path, uint32_t base, LiveMessages& live,
                std::vector<Candidate>& candidates) {
  const int fd = file_open(path + ".jdx", FileAccess::read);
  if (fd < 0) return false;
  const auto buffer =
      std::make_unique_for_overwrite<uint8_t[]>(kIndexPieceRecords * kJamIndexRecordSize);
  uint64_t number = base;
  bool ok = true;
  for (;;) {
    const long got = file_read(fd, buffer.get(), kIndexPieceRecords * kJamIndexRecordSize);
    if (got < 0) ok = false;
    const size_t records = got > 0 ? static_cast<size_t>(got) / kJamIndexRecordSize : 0;
    for (size_t i = 0; i < records; ++i, ++number) {
      const uint8_t* record = buffer.get() + i * kJamIndexRecordSize;
      const uint32_t to_crc = get_u32(record), offset = get_u32(record + 4);
      if (offset == kJamNoCrc) continue;  // free, or a message whose writing failed
      if (to_crc == kJamNoCrc)
        candidates.push_back({number, offset});
      else
        live.add(number);
    }
    if (records < kIndexPieceRecords) break;
  }
  file_close(fd);
  return ok;
}

// Settles the candidates against the header's active count: when the messages with a CRC make
// it up, every candidate is deleted; when all of them are needed, none is; otherwise each
// candidate's header says (one read each). False when the index cannot make up the count (a
// base being written, a program that marks deletions in the header alone): the layer counts it.
bool settle_candidates(const std::string& path, uint32_t active,
                       const std::vector<Candidate>& candidates, LiveMessages& live) {
  const int64_t with_crc = live.count;
  if (with_crc == active) return true;
  if (with_crc > active || with_crc + static_cast<int64_t>(candidates.size()) < active)
    return false;
  if (with_crc + static_cast<int64_t>(candidates.size()) == active) {
    for (const Candidate& c : candidates) live.add(c.number);
    return true;
  }
  const int fd = file_open(path + ".jhr", FileAccess::read);
  if (fd < 0) return false;
  bool ok = true;
  for (const Candidate& c : candidates) {
    uint8_t header[kJamMsgHeaderSize];
    if (file_read_at(fd, c.header_offset, header, sizeof header) !=
        static_cast<long>(sizeof header)) {
      ok = false;
      break;
    }
    if (!(decode_jam_msg_header(header).attributes & kJamDeleted)) live.add(c.number);
  }
  file_close(fd);
  return ok && live.count == active;
}

// The last-read position as the layer counts it: the record's own message, else the one
// below the next message above it, else the highest; below the first message when nothing
// was read.
int64_t lastread_position(const LiveMessages& live) {
  if (live.read_uid == 0) return static_cast<int64_t>(live.low) - 1;
  if (live.read_is_live) return live.read_uid;
  if (live.above > 0) return static_cast<int64_t>(live.next_above) - 1;
  return static_cast<int64_t>(live.high);
}

}  // namespace

bool jam_scan_counts(const std::string& path, JamScanCounts& out) {
  out = JamScanCounts{};
  uint8_t header[kJamBaseHeaderFields];
  const int fd = file_open(path + ".jhr", FileAccess::read);
  if (fd < 0) return false;
  const long got = file_read(fd, header, sizeof header);
  file_close(fd);
  if (got < static_cast<long>(sizeof header)) return false;
  const JamBaseHeader base_header = decode_jam_base_header(header);
  out.active = base_header.active_msgs;
  // A stored base of 0 counts as 1, as the JAM unit reads it.
  out.base = std::max<uint32_t>(base_header.base_msg_num, 1);
  if (out.active == 0) return true;
  const int64_t size = file_size(path + ".jdx");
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
  // With the high-read field chosen the larger of the two counts, as the reader takes it, so
  // that the counts do not change when the area is entered. No record reads as 0: every
  // message is new, as the layer counts it.
  LiveMessages live;
  live.read_uid = jam_scan_lastread(path, reader.user_crc, reader.lastread_field);
  std::vector<Candidate> candidates;
  if (!walk_index(path, counts.base, live, candidates) ||
      !settle_candidates(path, counts.active, candidates, live))
    return IndexCountResult::open_it;
  // Counters are signed 32-bit; a header with numbers beyond them is damaged.
  if (live.high > INT32_MAX) return IndexCountResult::open_it;
  out.high_msg = static_cast<int32_t>(live.high);
  out.low_msg = static_cast<int32_t>(live.low);
  out.msg_count = static_cast<int32_t>(live.count);
  out.lastread = static_cast<int32_t>(lastread_position(live));
  out.unread = static_cast<int32_t>(live.above);
  return IndexCountResult::counted;
}

}  // namespace ketlo
