// Counting the Hudson message base: all its boards share msgidx.bbs (3 bytes per header
// record: signed 16-bit message number, -1 when deleted, and the board 1-200), so one pass
// over that file counts every board at once, against the user's record of lastread.bbs. The
// personal scan finds the user's mail in msgtoidx.bbs (the addressee of each header record).
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "core/area.h"
#include "msgbase/hudson_records.h"

namespace ketlo {

// One board as the analysis counts it (positions are 1-based, 0 = not found yet).
struct HudsonBoardCount {
  int32_t below = 0;     // position of the last message below the board's last-read number
  int32_t position = 0;  // position of the last-read message (or where it would have been)
  int32_t count = 0;     // messages of the board
  bool settled = false;  // the messages from here on are all above the last-read number
};
using HudsonBoardTable = std::array<HudsonBoardCount, kHudsonBoards>;  // [board - 1]

// The table for the index and the user's last-read record. A record with a board outside
// 1-200 shows "Illegal Hudson board number %d (msgnum: %d, recno: %d)!" and is skipped.
HudsonBoardTable hudson_board_table(const std::vector<HudsonIndex>& index,
                                    const HudsonLastread& lastread);

// The board of a Hudson area (its path is the board number), or 0 when that is not 1-200.
int hudson_area_board(const AreaRecord& area);

// Counts every Hudson area of the list whose board is 1-200 from msgidx.bbs: scanned = 1,
// msg_count = high_msg = the board's count, low_msg 1 (0 when empty), lastread the position
// of the last message read. "HMB index not found!" when the index is missing, "Error reading
// HMB index!" when it cannot be read; the areas are then left as they were.
void analyse_hudson(AreaRecord* head);

// A message addressed to the user, in index order.
struct HudsonHit {
  uint16_t number = 0;  // the Hudson message number (the area's identifier)
  uint8_t board = 0;
};

// The header records whose addressee begins with one of the user's names. Received and deleted
// messages never match, as their addressee entry is replaced by "* Received *" or
// "* Deleted *". "Error reading Hudson index!" when the files cannot be read.
std::vector<HudsonHit> collect_hudson_hits();

}  // namespace ketlo
