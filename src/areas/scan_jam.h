// Counting a JAM area from the start of its header file, the size of its index and its
// last-read file, without opening the base:
//
//   "<path>.jhr" bytes 0-23   signature, creation date, modification counter, active messages,
//                             password CRC, base message number (u32 each, little-endian)
//   "<path>.jdx"              8 bytes per message number from the base number on
//   "<path>.jlr"              16-byte records: user CRC, user id, last read, highest read
//
// The counts hold only while the index has exactly one record per active message; otherwise
// (deleted messages still indexed, a base being rewritten) the caller opens the area instead.
#pragma once

#include "core/area.h"

namespace ketlo {

// The bytes of the header file's start that the scan reads, and where its fields are.
inline constexpr size_t kJamScanHeaderBytes = 24;
inline constexpr size_t kJamActiveOffset = 12;
inline constexpr size_t kJamBaseOffset = 20;

// Sets scanned = 1 and the counters: high_msg = base + active - 1, low_msg = base, msg_count
// = active, lastread from the user's last-read record (found by the JAM CRC of the first user
// name), at most high_msg, and low_msg - 1 when below low_msg or when the user has no record.
// 1 when the counts are done (an area without a readable header, without active messages or
// without an index counts as empty), 0 when the index size disagrees with the header and the area
// must be opened instead.
int scan_jam_header(AreaRecord& area);

}  // namespace ketlo
