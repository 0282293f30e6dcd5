// The Squish new-mail scan over a closed base.
#include "msgbase/squish_scan.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "msgbase/msgbase.h"
#include "msgbase/squish_records.h"
#include "platform/file.h"

namespace ketlo {
namespace {

// The records worth reading: the base header's count must fit the .sqd file, and no more
// records than that file can hold are messages. -1 with the code in `error` otherwise.
int64_t records_to_read(const std::string& base_path, uint16_t& error) {
  const int fd = file_open(base_path + ".sqd", FileAccess::read);
  if (fd < 0) {
    error = kErrCantOpen;
    return -1;
  }
  uint8_t bytes[kSquishBaseHeaderSize];
  const long got = file_read(fd, bytes, sizeof bytes);
  const int64_t capacity = squish_message_capacity(file_length(fd));
  file_close(fd);
  if (got != static_cast<long>(sizeof bytes)) {
    error = kErrBadFile;
    return -1;
  }
  if (SquishBaseHeader::decode(bytes).num_msg > capacity) {
    error = kErrRead;
    return -1;
  }
  return capacity;
}

bool is_user(std::span<const uint32_t> user_hashes, uint32_t hash) {
  return std::find(user_hashes.begin(), user_hashes.end(), hash & ~kSquishHashReceived) !=
         user_hashes.end();
}

}  // namespace

uint16_t squish_index_walk(const std::string& base_path, uint32_t lastread_uid,
                           std::span<const uint32_t> user_hashes, SquishIndexScan& out) {
  out = SquishIndexScan{};
  uint16_t error = kErrNone;
  int64_t left = records_to_read(base_path, error);
  if (left < 0) return error;
  const int fd = file_open(base_path + ".sqi", FileAccess::read);
  if (fd < 0) return kErrCantOpen;
  // Not zeroed: every byte used is read first.
  constexpr size_t kReadBytes = kSquishScanReadRecords * kSquishIndexRecordSize;
  const auto buffer = std::make_unique_for_overwrite<uint8_t[]>(kReadBytes);
  // Counted in locals: stores through `out` could alias the bytes read, which would make the
  // compiler reload them for every record.
  uint32_t greatest = 0;
  int32_t count = 0, lastread = 0;
  while (left > 0) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(left, kSquishScanReadRecords));
    const long got = file_read(fd, buffer.get(), want * kSquishIndexRecordSize);
    const size_t records = got > 0 ? static_cast<size_t>(got) / kSquishIndexRecordSize : 0;
    for (size_t piece = 0; piece < records; piece += kSquishScanPieceRecords) {
      const size_t end = std::min(records, piece + kSquishScanPieceRecords);
      for (size_t i = piece; i < end; ++i) {
        const SquishIndexRecord record =
            SquishIndexRecord::decode(buffer.get() + i * kSquishIndexRecordSize);
        if (record.uid == 0xFFFFFFFF || record.uid <= greatest) break;
        greatest = record.uid;
        ++count;
        if (record.uid <= lastread_uid)
          lastread = count;
        else if (!user_hashes.empty() && is_user(user_hashes, record.hash))
          out.hits.push_back(record.uid);
      }
    }
    if (records < want) break;  // a short read is the end of the file
    left -= static_cast<int64_t>(records);
  }
  out.count = count;
  out.lastread = lastread;
  file_close(fd);
  return kErrNone;
}

IndexCountResult squish_count_from_index(const std::string& path, const IndexReader& reader,
                                         IndexCount& out) {
  out = IndexCount{};
  SquishIndexScan scan;
  if (const uint16_t error = squish_index_walk(path, reader.lastread_uid, reader.user_keys, scan)) {
    set_msgbase_error(error);
    return IndexCountResult::unreadable;
  }
  out.high_msg = out.msg_count = scan.count;
  out.low_msg = 1;
  out.lastread = scan.lastread;
  out.unread = scan.count - scan.lastread;  // positions have no gaps
  out.hits = std::move(scan.hits);
  return IndexCountResult::counted;
}

}  // namespace ketlo
