// The JAM index read for the user's mail.
#include "msgbase/jam_addressee_scan.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "core/bytes.h"
#include "msgbase/jam.h"
#include "msgbase/jam_records.h"
#include "msgbase/msgbase.h"
#include "platform/file.h"

namespace ketlo {
namespace {

// The index is read in pieces of this many bytes (2000 records of 8 bytes).
constexpr size_t kPieceBytes = 16000;

bool is_user(std::span<const uint32_t> user_keys, uint32_t crc) {
  return std::find(user_keys.begin(), user_keys.end(), crc) != user_keys.end();
}

}  // namespace

// Walks the index from the first record after lastread to the end of the file, collecting in
// ascending order the uids whose addressee CRC is among user_keys.
AddresseeHits jam_addressee_hits(MsgArea* area, int32_t lastread, int32_t high_msg,
                                 std::span<const uint32_t> user_keys) {
  AddresseeHits out;
  if (lastread >= high_msg) return out;
  const int fd = jam_index_fd(area);
  out.index_handle = fd;
  if (fd < 0) {
    out.failure = AddresseeHits::Failure::no_index;
    return out;
  }
  const uint32_t base = jam_base_number(area);
  // The first record after the last-read message; record d belongs to message base + d.
  int64_t record = std::max<int64_t>(int64_t{lastread} + 1 - base, 0);
  out.length = file_length(fd);
  if (out.length < 0) {
    out.failure = AddresseeHits::Failure::cant_size;
    out.error_number = errno;
    return out;
  }
  // With base 101 and lastread 150, record is 50, so reading starts at byte 400, the entry of
  // message 151.
  out.seek = record * int64_t{kJamIndexRecordSize};
  // Equality counts as beyond the end too: no byte is left to read there.
  if (out.seek >= out.length) {
    out.failure = AddresseeHits::Failure::beyond_end;
    return out;
  }
  std::vector<uint8_t> piece(kPieceBytes);
  for (;;) {
    const long got = file_read_at(fd, record * kJamIndexRecordSize, piece.data(), piece.size());
    if (got < 0) {
      // Uids found in earlier pieces stay in the result beside the failure.
      out.failure = AddresseeHits::Failure::read_error;
      out.error_number = errno;
      break;
    }
    // Rounds down, so a record cut off by a short read is read again whole at the next offset; a
    // lone fragment at the end gives 0 and stops the loop.
    const size_t records = static_cast<size_t>(got) / kJamIndexRecordSize;
    if (records == 0) break;
    for (size_t i = 0; i < records; ++i, ++record) {
      const auto uid = static_cast<uint32_t>(base + record);
      // The CRC comparison comes first, so only matching records cost a uid lookup.
      if (is_user(user_keys, get_u32(&piece[i * kJamIndexRecordSize])) &&
          uid_to_number(area, uid, kUidExact) != 0)
        out.uids.push_back(uid);
    }
  }
  return out;
}

}  // namespace ketlo
