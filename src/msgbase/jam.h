// What the rest of the program needs of an open JAM base beyond the sixteen operations: the
// last-read records of .jlr, the index file and base number (the personal-mail scan reads the
// index directly), the modification counter, and the JAM CRC of names and MSGIDs.
//
// Every function here takes an area opened as a JAM base (type 0x0004); given any other area
// it fails with code 1 ("Bad handle").
#pragma once
#include <cstdint>
#include <string_view>

#include "msgbase/addressee_keys.h"

namespace ketlo {

class MsgArea;

// jam_crc, the CRC of names and MSGIDs: msgbase/addressee_keys.h.

// The user's last-read record: reads .jlr from its start for the first record whose user CRC
// is user_crc and remembers it for jam_lastread_set. Returns its last-read message when which
// is not 0, else the larger of its last-read and highest-read messages. A user without a
// record gets {crc, crc, 0, 0} appended (and 0 back). -1 on a partial record or a failed seek
// or write.
int64_t jam_lastread_get(MsgArea* area, uint32_t user_crc, int which);

// Writes {crc, crc, last_read, highest_read} over the user's record (found as above when
// jam_lastread_get has not found it yet). 0, or -1. The caller holds the area lock, as the
// record is shared with other readers.
int jam_lastread_set(MsgArea* area, uint32_t last_read, uint32_t highest_read, uint32_t user_crc);

// The open .jdx descriptor (index record i belongs to message base number + i), or -1.
int jam_index_fd(MsgArea* area);
// The number of the first index record (a stored 0 counts as 1), or 0.
uint32_t jam_base_number(MsgArea* area);
// The base header's modification counter as this program last read or wrote it, or 0.
uint32_t jam_mod_counter(MsgArea* area);

// How often the index cache went to the disk, and how many index bytes it read: a walk
// through an area reads each index record once.
struct JamIndexStats {
  uint64_t loads = 0;
  uint64_t bytes = 0;
};
JamIndexStats jam_index_stats(MsgArea* area);

}  // namespace ketlo
