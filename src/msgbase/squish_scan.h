// A Squish base counted from its index without opening it, for the new-mail scan: the base
// header's count (judged against the size of the .sqd file, as the open judges it) and then
// "<path>.sqi" (12-byte records: frame offset, identifier, addressee hash), nothing else.
// The same walk picks out the unread messages whose addressee hash is one of the user's.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "msgbase/format_ops.h"

namespace ketlo {

// The index is judged in pieces of this many records (a damaged record ends its piece)...
inline constexpr size_t kSquishScanPieceRecords = 100;
// ...and read this many at a time (48 KB, most areas in one read).
inline constexpr size_t kSquishScanReadRecords = 41 * kSquishScanPieceRecords;

// What one walk of the index found.
struct SquishIndexScan {
  int32_t count = 0;           // messages counted
  int32_t lastread = 0;        // how many of them are at or below the last-read identifier
  std::vector<uint32_t> hits;  // identifiers above it addressed to one of the user's names
};

// Walks the index of the base at base_path (without extension). Inside each piece the
// identifiers must rise: a record of 0xFFFFFFFF or one not above the greatest identifier seen
// so far ends the piece (the next piece is read all the same), as a damaged or half-rewritten
// index looks like that. Records beyond what the .sqd file can hold are not read. The hashes
// of records above lastread_uid are compared with user_hashes (squish_hash values; a received
// message's hash carries bit 31); none given, no hits are looked for.
// 0, or the code the open would fail with: kErrCantOpen when a file cannot be opened,
// kErrBadFile when the base header cannot be read, kErrRead when its count is more than the
// .sqd file can hold.
uint16_t squish_index_walk(const std::string& base_path, uint32_t lastread_uid,
                           std::span<const uint32_t> user_hashes, SquishIndexScan& out);

// The count_from_index slot: the walk as the area's counters (low_msg 1, positions without
// gaps); unreadable with the walk's code.
IndexCountResult squish_count_from_index(const std::string& path, const IndexReader& reader,
                                         IndexCount& out);

}  // namespace ketlo
