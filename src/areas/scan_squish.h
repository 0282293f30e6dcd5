// Counting a Squish area from its index file alone: opening the base through the layer reads
// far more than the new-mail counts need, so the scanner walks "<path>.sqi" (12-byte records:
// frame offset, identifier, addressee hash) and the last-read file, and nothing else. The
// same walk picks out the unread messages whose addressee hash is one of the user's names.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/area.h"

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

// Walks "<base_path>.sqi". Inside each piece the identifiers must rise: a record of
// 0xFFFFFFFF or one not above the greatest identifier seen so far ends the piece (the next
// piece is read all the same), as a damaged or half-rewritten index looks like that. With
// personal, the hashes of records above lastread_uid are compared with the user's names (a
// received message's hash carries bit 31). False when the file cannot be opened.
bool squish_index_walk(const std::string& base_path, uint32_t lastread_uid, bool personal,
                       SquishIndexScan& out);

// Counts the area from its index (scanned = 1; high_msg = msg_count = the count, low_msg = 1,
// lastread from the last-read file; all 0 when the index cannot be read) and, with personal,
// shows the messages found for the user in the personal-mail view. 1 when the user left that
// view with ESC, else 0.
int scan_squish_index(AreaRecord& area, int personal);

}  // namespace ketlo
