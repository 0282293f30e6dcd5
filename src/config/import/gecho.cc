// GEcho: SETUP.GE (own addresses, netmail and local boards and paths) and AREAFILE.GE beside
// it (a head, then area records each followed by its connection entries).
#include <algorithm>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_report.h"
#include "config/import/import_area.h"
#include "config/import/importers.h"
#include "core/area.h"
#include "core/bytes.h"
#include "msgbase/format_ops.h"

namespace ketlo {
namespace {

// SETUP.GE fields.
constexpr size_t kSetupSize = 5605;
// These are byte offsets into the SETUP.GE image loaded by import_gecho. The two-byte value at
// 5495 is the last one read, so kSetupSize must stay at 5497 or more.
constexpr size_t kBadBoard = 10;
constexpr size_t kDupesBoard = 11;
constexpr size_t kRecoveryBoard = 12;
constexpr size_t kOldAddresses = 32;
constexpr size_t kNetmailPath = 665;
constexpr size_t kReceivedPath = 3701;
constexpr size_t kSentPath = 3754;
constexpr size_t kRevisionMark = 3860;
constexpr size_t kLayoutLevel = 3861;
constexpr size_t kBadPath = 3863;
constexpr size_t kPersonalBoard = 4099;
constexpr size_t kReceivedBoard = 4115;
constexpr size_t kSentBoard = 4116;
constexpr size_t kNetmailBoards = 4117;
constexpr size_t kPersonalPath = 4739;
constexpr size_t kNewAddresses = 5067;
constexpr size_t kNewBadBoard = 5495;

constexpr size_t kAddressEntry = 8;
// The tables run up to the next field of the file.
constexpr size_t kOldAddressCount = (kNetmailPath - kOldAddresses) / kAddressEntry;
// Integer division drops a partial last entry: (665 - 32) / 8 gives 79 old addresses, and (5495 -
// 5067) / 8 gives 53 new ones.
constexpr size_t kNewAddressCount = (kNewBadBoard - kNewAddresses) / kAddressEntry;
constexpr int kNetmailBoardCount = 11;
// Text fields of SETUP.GE are read up to their terminator within this many bytes.
constexpr size_t kPathField = 53;

// AREAFILE.GE.
constexpr size_t kAreaHead = 6;
// Only this much of each area record is read; it must reach byte 242, the last one gecho_area
// uses.
constexpr size_t kAreaPart = 244;
constexpr size_t kConnectionSize = 9;

// Borrows a table inside the setup buffer, so it must not outlive that buffer.
struct AddressTable {
  const uint8_t* entries;
  size_t count;
};

// The offset must not exceed setup.size(), since the unsigned subtraction would wrap. Near the end
// the field shrinks: at offset 5580 of 5605 only 25 bytes are offered to get_text.
std::string setup_text(const std::vector<uint8_t>& setup, size_t at) {
  return get_text(setup.data() + at, std::min(kPathField, setup.size() - at));
}

// A result of 0 makes gecho_area skip the record.
uint16_t gecho_format(uint8_t code) {
  switch (code) {
    case 1:
      return kAreaHudson;
    case 2:
      return kAreaMsg;
    case 3:
      return kAreaJam;
    case 5:
      return kAreaSquish;
    default:
      return 0;
  }
}

void gecho_area(const uint8_t* record, const AddressTable& table) {
  const uint16_t format = gecho_format(record[242]);
  if (format == 0) return;
  ImportedArea area;
  area.kind = kind_from_type(record[241]);
  area.private_mail = area.kind == kKindNetmail;
  area.format = format;
  area.group = record[226];
  area.tag = lower_ascii(get_text(record, 51));
  area.description = get_text(record + 51, 61);
  // A board format takes the 16-bit number at byte 224 and ignores the path text; the others take
  // the text at byte 112.
  area.path = format_ops(format).path_is_board ? board_path(get_u16(record + 224))
                                               : imported_path(get_text(record + 112, 112), true);
  area.aka = address_entry(table.entries, table.count, kAddressEntry, record[230]);
  insert_imported_area(area);
}

// A netmail or local area of SETUP.GE on a board, else (when a path is given) a *.MSG one.
void board_or_path_area(const char* tag, uint16_t kind, unsigned board, const std::string& path) {
  ImportedArea area;
  area.tag = tag;
  area.kind = kind;
  // A nonzero board wins even when a path is given; with board 0 and an empty path nothing is
  // inserted.
  if (board != 0) {
    area.format = kAreaHudson;
    area.path = board_path(board);
  } else if (!path.empty()) {
    area.format = kAreaMsg;
    area.path = imported_path(path, false);
  } else {
    return;
  }
  insert_imported_area(area);
}

// Board slot i goes with own address i, and tags follow the slot: if slot 1 is empty, slots 0 and
// 2 still become net0 and net2.
void old_netmail_areas(const std::vector<uint8_t>& setup) {
  const uint8_t* s = setup.data();
  for (int i = 0; i < kNetmailBoardCount; ++i) {
    const unsigned board = s[kNetmailBoards + i];
    if (board == 0) continue;
    // The dereference needs i inside the address table, which holds while kNetmailBoardCount (11)
    // does not exceed kOldAddressCount (79).
    insert_netmail_board(i, board,
                         *address_entry(s + kOldAddresses, kOldAddressCount, kAddressEntry, i));
  }
  board_or_path_area("Received_Netmail", kKindNetmail, s[kReceivedBoard],
                     setup_text(setup, kReceivedPath));
  board_or_path_area("Sent_Netmail", kKindNetmail, s[kSentBoard], setup_text(setup, kSentPath));
}

void old_local_areas(const std::vector<uint8_t>& setup) {
  const uint8_t* s = setup.data();
  board_or_path_area("Bad_Messages", kKindLocal, s[kBadBoard], setup_text(setup, kBadPath));
  board_or_path_area("Dupes", kKindLocal, s[kDupesBoard], {});
  board_or_path_area("Recovery", kKindLocal, s[kRecoveryBoard], {});
  board_or_path_area("Personal_Messages", kKindLocal, s[kPersonalBoard],
                     setup_text(setup, kPersonalPath));
}

// The new layout keeps the bad and recovery boards only when no area of the file uses them.
void new_local_areas(const std::vector<uint8_t>& setup) {
  const unsigned bad = get_u16(setup.data() + kNewBadBoard);
  // The range test is needed because hudson_board_free works modulo 256: board 257 would otherwise
  // be looked up as board 1.
  if (bad >= 1 && bad <= 200 && hudson_board_free(bad))
    board_or_path_area("Bad_Messages", kKindLocal, bad, {});
  const unsigned recovery = setup[kRecoveryBoard];
  if (recovery != 0 && hudson_board_free(recovery))
    board_or_path_area("Recovery", kKindLocal, recovery, {});
}

}  // namespace

// Loads and checks SETUP.GE, opens AREAFILE.GE beside it, then inserts areas. Every check that
// reports an error comes before the first insertion, so a reported failure adds no areas.
void import_gecho() {
  // The reference names SETUP.GE at first and is overwritten with the AREAFILE.GE path below, so
  // setup_path must be taken before that.
  std::string& slot = config().import_paths[slot_gecho];
  const std::string setup_path = config_file_name(slot);
  // A short read is accepted, so the zeros matter: fields past the end of the file read as 0, and
  // a file that ends before kRevisionMark fails the revision test.
  std::vector<uint8_t> setup(kSetupSize, 0);
  {
    BinaryFile file(setup_path);
    if (!file.is_open()) {
      report_formatted("Unable to open SETUP.GE");
      return;
    }
    if (file.read(setup.data(), kSetupSize) < 0) {
      report_formatted("Error reading SETUP.GE");
      return;
    }
  }
  if (get_u16(setup.data()) != 2 || setup[kRevisionMark] != 1) {
    report_formatted("System file revision level mismatch");
    return;
  }
  const unsigned level = setup[kLayoutLevel];
  if (level == 0) {
    report_formatted("This is an older, unsupported version of GEcho.");
    return;
  }
  const bool old_layout = level < 3;

  slot = import_file_name("areafile.ge", directory_of(setup_path));
  BinaryFile areas(slot);
  if (!areas.is_open()) {
    report_formatted("Unable to open AREAFILE.GE");
    return;
  }
  uint8_t head[kAreaHead];
  if (areas.read(head, sizeof head) != long(sizeof head)) {
    report_formatted("Error reading AREAFILE header");
    return;
  }
  ImportProgress progress = ImportProgress::tosser_row();
  progress.opened(slot);

  ImportedArea netmail;
  netmail.tag = "Netmail";
  netmail.path = imported_path(setup_text(setup, kNetmailPath), false);
  netmail.format = kAreaMsg;
  netmail.kind = kKindNetmail;
  netmail.private_mail = true;
  insert_imported_area(netmail);
  if (old_layout && option_set(opt_import_netmail)) old_netmail_areas(setup);
  if (old_layout && option_set(opt_import_local)) old_local_areas(setup);

  const uint16_t head_size = get_u16(head);
  // The head gives the record size and the number of connections per area. With a record size of
  // 300 and 20 connections the stride is 300 + 20 * 9 = 480.
  const uint16_t stride =
      static_cast<uint16_t>(get_u16(head + 2) + get_u16(head + 4) * kConnectionSize);
  const int64_t length = areas.length();
  // A damaged head (no record size) holds no records.
  const int64_t count = stride == 0 || length < head_size ? 0 : (length - head_size) / stride;
  const AddressTable table = old_layout
                                 ? AddressTable{setup.data() + kOldAddresses, kOldAddressCount}
                                 : AddressTable{setup.data() + kNewAddresses, kNewAddressCount};
  uint8_t record[kAreaPart];
  for (int64_t i = 0; i < count; ++i) {
    // Reading at an absolute offset passes over the connection entries. A short read ends the loop
    // but keeps the areas already inserted.
    if (areas.read_at(head_size + i * stride, record, kAreaPart) != long(kAreaPart)) break;
    progress.step();
    if (record[227] & 0x10) continue;
    gecho_area(record, table);
  }
  // This has to follow the loop, because hudson_board_free searches the area list and must see the
  // areas of the file.
  if (!old_layout && option_set(opt_import_local)) new_local_areas(setup);
  progress.done();
}

}  // namespace ketlo
