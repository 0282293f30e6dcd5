// The Squish index scan.
#include "areas/scan_squish.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "areas/personal.h"
#include "message/lastread.h"
#include "msgbase/msgbase.h"
#include "msgbase/squish.h"
#include "platform/file.h"
#include "reader/personal_view.h"

namespace ketlo {

bool squish_index_walk(const std::string& base_path, uint32_t lastread_uid, bool personal,
                       SquishIndexScan& out) {
  out = SquishIndexScan{};
  const int fd = file_open(base_path + ".sqi", FileAccess::read);
  if (fd < 0) return false;
  // Not zeroed: every byte used is read first.
  constexpr size_t kReadBytes = kSquishScanReadRecords * kSquishIndexRecordSize;
  const auto buffer = std::make_unique_for_overwrite<uint8_t[]>(kReadBytes);
  // Counted in locals: stores through `out` could alias the bytes read, which would make the
  // compiler reload them for every record.
  uint32_t greatest = 0;
  int32_t count = 0, lastread = 0;
  for (;;) {
    const long got = file_read(fd, buffer.get(), kReadBytes);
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
        else if (personal && squish_hash_is_user(record.hash))
          out.hits.push_back(record.uid);
      }
    }
    if (records < kSquishScanReadRecords) break;  // a short read is the end of the file
  }
  out.count = count;
  out.lastread = lastread;
  file_close(fd);
  return true;
}

int scan_squish_index(AreaRecord& area, int personal) {
  area.scanned = 1;
  area.high_msg = area.low_msg = area.msg_count = area.lastread = area.unread = 0;
  area.unreadable = 0;
  SquishIndexScan scan;
  if (!squish_index_walk(area.path, lastread_load(area, nullptr), personal != 0, scan)) {
    area.unreadable = kErrCantOpen;
    return 0;
  }
  area.high_msg = area.msg_count = scan.count;
  area.low_msg = 1;
  area.lastread = scan.lastread;
  area.unread = scan.count - scan.lastread;  // positions have no gaps
  if (scan.hits.empty()) return 0;
  MsgArea* handle = area_open(area.path, kAreaOpenOrCreate, area.base_type);
  if (!handle) return 0;
  const bool stopped = show_personal_hits(handle, area, scan.hits);
  area_close(handle);
  return stopped ? 1 : 0;
}

}  // namespace ketlo
