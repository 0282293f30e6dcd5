// A JAM base looked at without opening it, for the new-mail scan: the fields at the start of
// the header file, the size of the index and the last-read records, and nothing else (no lock,
// no index cache, no header beyond its first kJamBaseHeaderFields bytes). The layout is the JAM
// unit's own: msgbase/jam_records.h.
#pragma once
#include <cstdint>
#include <string>

#include "msgbase/format_ops.h"

namespace ketlo {

struct JamScanCounts {
  uint32_t active = 0;         // active messages, as the header says
  uint32_t base = 1;           // number of the first index record (a stored 0 counts as 1)
  int64_t index_records = -1;  // records in the index file; -1 when it cannot be sized
};

// Reads the counts of the base at path (without extension). False when the header file cannot
// be opened or holds fewer than kJamBaseHeaderFields bytes; the index is sized only when the
// header has active messages.
bool jam_scan_counts(const std::string& path, JamScanCounts& out);

// The user's last-read message from "<path>.jlr", read in pieces of 64 records up to the first
// record of user_crc: its last-read field when which is not 0, else the larger of its last-read
// and highest-read fields. 0 when there is no such record or no readable file.
uint32_t jam_scan_lastread(const std::string& path, uint32_t user_crc, int which);

// The count_from_index slot, from one pass over the index: a record with a header and an
// addressee CRC is a message; one with a header and no CRC is what deleting leaves (settled
// against the header's active count, else by its header's deleted bit, one read each). When
// the index cannot make up the active count (a base being rewritten, deletions marked in the
// header alone), a header that cannot be read, or numbers beyond the signed counters, it says
// open_it. Counted: the lowest and highest message, msg_count = active, lastread the user's
// record (by reader.user_crc and reader.lastread_field) placed as the layer places it (its own
// message, else below the next one, else the highest; low_msg - 1 when the user has no
// record), unread the messages above it. An area without active messages or without an index
// counts as empty (all 0).
IndexCountResult jam_count_from_index(const std::string& path, const IndexReader& reader,
                                      IndexCount& out);

}  // namespace ketlo
