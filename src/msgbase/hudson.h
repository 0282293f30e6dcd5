// The Hudson message base: one set of five files in the directory hudson_path of the layer
// settings, shared by boards 1-200. An area is one board, opened through area_open with the
// board number as decimal text (hudson_area_open in formats.h); its message numbers are the
// positions 1..num_msg of the board's messages in msgidx.bbs order, its identifiers the
// Hudson message numbers.
//
// This header holds what the rest of the program needs from the base beside the sixteen
// operations: the board of an open area, the shared files read directly (the area scanner
// counts every board from msgidx.bbs at once), the user's lastread.bbs record and touch_file.
// The records themselves are in hudson_records.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "msgbase/hudson_records.h"

namespace ketlo {

class MsgArea;

// The board (1-200) of an open Hudson area; 0 for any other area.
int hudson_board(const MsgArea* area);

// Opens the file for update, creating it when missing, sets its date and time to now and
// closes it. 0, or -1 when the file cannot be opened or dated.
int touch_file(const std::string& path);

// The path of one of the base's files (a name of hudson_records.h) in hudson_path; an existing
// file whose name differs only in case is the one meant.
std::string hudson_file_path(const char* name);

// Outcome of reading a base file directly.
enum class HudsonRead { ok, missing, error };

// The whole of msgidx.bbs, one entry per header record in file order (a partial record at
// the end is left out). missing: no Hudson directory set or no msgidx.bbs; error: it exists
// but cannot be read. Takes no lock, as the readers of the base do.
HudsonRead hudson_read_index(std::vector<HudsonIndex>& out);

// msginfo.bbs as it is on disk. missing as above; error when it is shorter than 406 bytes
// or cannot be read. The counts of boards open in this program may be newer in memory until
// the base is unlocked.
HudsonRead hudson_read_info(HudsonInfo& out);

// Record `slot` (byte offset slot x 400) of lastread.bbs. ok fills out; missing when the file
// does not exist or ends before the record is complete (out is then all zero); error when it
// cannot be read.
HudsonRead hudson_lastread_read(uint16_t slot, HudsonLastread& out);

// Writes record `slot` of lastread.bbs, creating the file when missing; a file that ends
// before the slot grows with zero records. 0, or -1.
int hudson_lastread_write(uint16_t slot, const HudsonLastread& record);

}  // namespace ketlo
