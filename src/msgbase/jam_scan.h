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

// The count_from_index slot. The counts hold only while the index has exactly one record per
// active message; otherwise (deleted messages still indexed, a base being rewritten, a header
// that cannot be read, numbers beyond the signed counters) it says open_it. Counted: high_msg
// = base + active - 1, low_msg = base, msg_count = active, lastread the user's record (by
// reader.user_crc and reader.lastread_field), at most high_msg, and low_msg - 1 when below
// low_msg or when the user has no record. An area without active messages or without an
// index counts as empty (all 0).
IndexCountResult jam_count_from_index(const std::string& path, const IndexReader& reader,
                                      IndexCount& out);

}  // namespace ketlo
