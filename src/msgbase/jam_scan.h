// A JAM base looked at without opening it, for the new-mail scan: the fields at the start of
// the header file, the size of the index and the last-read records, and nothing else (no lock,
// no index cache, no header beyond its first kJamBaseHeaderFields bytes). The layout is the JAM
// unit's own: msgbase/jam_records.h.
#pragma once
#include <cstdint>
#include <string>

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

}  // namespace ketlo
