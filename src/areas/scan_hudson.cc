// The Hudson analysis and the search of its addressee index.
#include "areas/scan_hudson.h"

#include <charconv>
#include <cstdio>
#include <string>

#include "areas/open_and_count.h"
#include "areas/personal.h"
#include "areas/scan.h"
#include "config/config.h"
#include "core/report.h"
#include "message/lastread.h"
#include "message/visibility.h"
#include "msgbase/format_ops.h"
#include "msgbase/hudson.h"
#include "msgbase/lastread_records.h"
#include "platform/file.h"

namespace ketlo {
namespace {

// The addressee index is read in pieces of this many records.
constexpr size_t kToIndexPieceRecords = 300;

void report_illegal_board(const HudsonIndex& entry, size_t record) {
  char text[100];
  std::snprintf(text, sizeof text, "Illegal Hudson board number %d (msgnum: %d, recno: %d)!",
                entry.board, static_cast<int16_t>(entry.number), static_cast<int>(record));
  report_box(text);
}

// Counts one message of a board. The index runs in ascending message numbers, so the
// last-read message is found where the numbers reach the board's last-read number R; when R
// itself is gone, the messages below it count as read. The first message above R settles the
// place even when nothing lies below R, so that the messages after it stay unread.
void count_message(HudsonBoardCount& board, int number, int lastread) {
  ++board.count;
  if (board.settled || lastread == 0) return;
  if (number < lastread) {
    board.below = board.count;
    return;
  }
  board.position = number == lastread ? board.count : board.below;
  board.settled = true;
}

void set_counts(AreaRecord& area, const HudsonBoardCount& board) {
  area.scanned = 1;
  area.msg_count = area.high_msg = board.count;
  area.low_msg = board.count != 0 ? 1 : 0;
  const int32_t read = board.position != 0 ? board.position : board.below;
  area.lastread = read > 0 ? read : 0;
  area.unread = area.high_msg - area.lastread;  // positions have no gaps
}

}  // namespace

HudsonBoardTable hudson_board_table(const std::vector<HudsonIndex>& index,
                                    const HudsonLastread& lastread) {
  HudsonBoardTable table{};
  for (size_t i = 0; i < index.size(); ++i) {
    const HudsonIndex& entry = index[i];
    if (entry.deleted()) continue;
    if (entry.board < 1 || entry.board > kHudsonBoards) {
      report_illegal_board(entry, i + 1);
      continue;
    }
    count_message(table[entry.board - 1], static_cast<int16_t>(entry.number),
                  lastread[entry.board - 1]);
  }
  return table;
}

int hudson_area_board(const AreaRecord& area) {
  const char* end = area.path.data() + area.path.size();
  int board = 0;
  const std::from_chars_result parsed = std::from_chars(area.path.data(), end, board);
  const bool whole = parsed.ec == std::errc() && parsed.ptr == end;
  return whole && board >= 1 && board <= kHudsonBoards ? board : 0;
}

void analyse_hudson(AreaRecord* head) {
  const int64_t size = file_size(hudson_file_path(kHudsonIndexName));
  if (size < 0) {
    report_box("HMB index not found!");
    return;
  }
  if (size < static_cast<int64_t>(kHudsonIndexSize)) return;
  // A record that cannot be read counts as nothing read.
  LastreadFailure failure = LastreadFailure::none;
  hudson_lastread_load(config().hudson_lastread_offset, failure);
  if (failure != LastreadFailure::none) report_box(lastread_failure_text(failure));
  std::vector<HudsonIndex> index;
  if (hudson_read_index(index) != HudsonRead::ok) {
    report_box("Error reading HMB index!");
    return;
  }
  const HudsonBoardTable table = hudson_board_table(index, hudson_lastread_cache());
  for (AreaRecord* area = head; area; area = area->next) {
    if (!format_ops(area->base_type).path_is_board) continue;
    const int board = hudson_area_board(*area);
    if (board == 0) continue;
    set_counts(*area, table[board - 1]);
    // The index cannot tell who may see a private message: such boards are counted by
    // reading their headers, as entering them counts, so that the count does not change.
    if (hiding_applies(*area)) open_and_count(*area);
  }
}

std::vector<HudsonHit> collect_hudson_hits() {
  std::vector<HudsonHit> hits;
  const int names = file_open(hudson_file_path(kHudsonToIndexName), FileAccess::read);
  const int index = file_open(hudson_file_path(kHudsonIndexName), FileAccess::read);
  std::vector<uint8_t> piece(kToIndexPieceRecords * kHudsonToIndexSize);
  bool failed = false;
  for (int64_t first = 0; names >= 0 && index >= 0 && !failed;) {
    const long got = file_read(names, piece.data(), piece.size());
    const size_t records = got > 0 ? static_cast<size_t>(got) / kHudsonToIndexSize : 0;
    failed = got < 0;
    if (records == 0) break;
    for (size_t i = 0; i < records && !failed; ++i) {
      if (!name_begins_with_user(hudson_to_index_decode(&piece[i * kHudsonToIndexSize]))) continue;
      uint8_t bytes[kHudsonIndexSize] = {};
      const int64_t at = (first + static_cast<int64_t>(i)) * int64_t{kHudsonIndexSize};
      failed = file_read_at(index, at, bytes, sizeof bytes) != static_cast<long>(sizeof bytes);
      const HudsonIndex entry = hudson_index_decode(bytes);
      if (!failed && !entry.deleted()) hits.push_back({entry.number, entry.board});
    }
    first += static_cast<int64_t>(records);
  }
  if (failed) report_box("Error reading Hudson index!");
  if (names >= 0) file_close(names);
  if (index >= 0) file_close(index);
  return hits;
}

}  // namespace ketlo
