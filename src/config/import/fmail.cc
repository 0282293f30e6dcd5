// Fmail: its configuration (own addresses, netmail and local boards and paths) and fmail.ar
// beside it, in the old layout (768-byte records from the start) or the new one (a head that
// begins with "fmail", then records of the size it gives).
#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_report.h"
#include "config/import/import_area.h"
#include "config/import/importers.h"
#include "config/line_scan.h"
#include "core/area.h"
#include "core/bytes.h"

namespace ketlo {
namespace {

constexpr size_t kConfigSize = 8192;
constexpr size_t kLongConfigSize = 18432;

// Configuration fields.
constexpr size_t kAddresses = 46;
constexpr size_t kNetmailBoards = 206;
constexpr size_t kRecoveryBoard = 474;
constexpr size_t kBadBoard = 476;
constexpr size_t kDupesBoard = 478;
constexpr size_t kNetmailPath = 560;
constexpr size_t kSentPath = 608;
constexpr size_t kReceivedPath = 656;
constexpr size_t kPersonalPath = 992;
constexpr size_t kPathField = 48;
constexpr size_t kAddressEntry = 10;
// The table fills the space up to the netmail boards: (206 - 46) / 10 = 16 entries.
constexpr size_t kAddressCount = (kNetmailBoards - kAddresses) / kAddressEntry;
// The longer configuration of newer versions keeps a larger table near its end.
constexpr size_t kLongAddresses = 17792;
// From its start to the end of the configuration: (18432 - 17792) / 10 = 64 entries.
constexpr size_t kLongAddressCount = (kLongConfigSize - kLongAddresses) / kAddressEntry;
constexpr int kNetmailBoardCount = 11;

// fmail.ar.
constexpr size_t kAreaHead = 50;
constexpr size_t kOldRecord = 768;
// The number of bytes read of each new record. The distance from one record to the next is the
// size given in the head of fmail.ar.
constexpr size_t kNewRecordPart = 830;

// Points into the settings buffer of import_fmail and owns nothing, so that buffer must outlive
// it.
struct AddressTable {
  const uint8_t* entries;
  size_t count;
};

void fill_kind(ImportedArea& area, uint8_t flags) {
  const bool local = flags & 0x01;
  area.kind = local ? kKindLocal : kKindEchomail;
}

// An area counts when bit 0 of the first byte is set and bit 1 of the second is clear: 0x01 with
// 0x01 is taken, 0x01 with 0x03 is not.
bool record_taken(uint8_t active, uint8_t flags) {
  return (active & 0x01) && !(flags & 0x02);
}

// The old layout is read for Hudson boards only, so a record with board 0 has nothing to insert.
void fmail_area_old(const uint8_t* record, const AddressTable& table) {
  const unsigned board = get_u16(record + 80);
  if (board == 0 || !record_taken(record[94], record[95])) return;
  ImportedArea area;
  fill_kind(area, record[95]);
  area.format = kAreaHudson;
  area.path = board_path(board);
  area.tag = lower_ascii(get_text(record + 129, kOldRecord - 129));
  area.description = get_text(record + 25, 51);
  area.group = record[76];
  area.aka = address_entry(table.entries, table.count, kAddressEntry, get_u16(record + 82));
  insert_imported_area(area);
}

void fmail_area_new(const uint8_t* record, const AddressTable& table) {
  if (!record_taken(record[106], record[107])) return;
  const unsigned board = get_u16(record + 172);
  // The field ends at 172, where the board number begins. A record with neither a path nor a board
  // is skipped, and when both are present the Jam path wins.
  const std::string jam_path = get_text(record + 111, 61);
  if (board == 0 && jam_path.empty()) return;
  ImportedArea area;
  fill_kind(area, record[107]);
  if (!jam_path.empty()) {
    area.format = kAreaJam;
    area.path = imported_path(jam_path, false);
  } else {
    area.format = kAreaHudson;
    area.path = board_path(board);
  }
  area.tag = lower_ascii(get_text(record + 4, 51));
  area.description = get_text(record + 55, 51);
  area.group = record[235];
  area.aka = address_entry(table.entries, table.count, kAddressEntry, get_u16(record + 233));
  insert_imported_area(area);
}

// An empty path means that the area is not configured, and nothing is inserted. The kind and the
// private flag are separate because received and sent netmail have the netmail kind without the
// flag.
void path_area(const char* tag, uint16_t kind, bool private_mail, const std::string& path) {
  if (path.empty()) return;
  ImportedArea area;
  area.tag = tag;
  area.kind = kind;
  area.private_mail = private_mail;
  area.format = kAreaMsg;
  area.path = imported_path(path, false);
  insert_imported_area(area);
}

void board_area(const char* tag, unsigned board) {
  if (board == 0) return;
  ImportedArea area;
  area.tag = tag;
  area.kind = kKindLocal;
  area.format = kAreaHudson;
  area.path = board_path(board);
  insert_imported_area(area);
}

void netmail_areas(const uint8_t* c) {
  path_area("Netmail", kKindNetmail, true, get_text(c + kNetmailPath, kPathField));
  for (int i = 0; i < kNetmailBoardCount; ++i) {
    const unsigned board = get_u16(c + kNetmailBoards + 2 * i);
    if (board == 0) continue;
    // Board i goes with own address i. With 11 boards the index reaches 10 at most, which stays
    // inside the 16-entry table; a larger board count would have to respect that limit.
    insert_netmail_board(i, board, *address_entry(c + kAddresses, kAddressCount, kAddressEntry, i));
  }
  path_area("Received_Netmail", kKindNetmail, false, get_text(c + kReceivedPath, kPathField));
  path_area("Sent_Netmail", kKindNetmail, false, get_text(c + kSentPath, kPathField));
}

void local_areas(const uint8_t* c) {
  path_area("Personal_Mail", kKindLocal, false, get_text(c + kPersonalPath, kPathField));
  board_area("Recovery", get_u16(c + kRecoveryBoard));
  board_area("Bad_Messages", get_u16(c + kBadBoard));
  board_area("Dupes", get_u16(c + kDupesBoard));
}

}  // namespace

// Inserts the netmail and local areas from the configuration first, then the areas of fmail.ar, so
// the former remain even when fmail.ar cannot be read.
void import_fmail() {
  // A reference, not a copy: the slot is later overwritten with the path of fmail.ar, and messages
  // from then on name that file. The configuration's own path is therefore kept in config_path.
  std::string& slot = config().import_paths[slot_fmail];
  const std::string config_path = config_file_name(slot);
  std::vector<uint8_t> settings(kLongConfigSize, 0);
  bool long_config = false;
  {
    BinaryFile file(config_path);
    if (!file.is_open()) {
      report_formatted("Can't open %s!", slot.c_str());
      return;
    }
    ImportProgress::tosser_row().opened(slot);
    // Anything longer than 8192 bytes must hold the full long configuration: a file of 10000 bytes
    // is reported as a read error, not read as a short one.
    long_config = file.length() > int64_t(kConfigSize);
    const size_t wanted = long_config ? kLongConfigSize : kConfigSize;
    if (file.read(settings.data(), wanted) != long(wanted)) {
      report_formatted("Error reading %s!", slot.c_str());
      return;
    }
  }
  const uint8_t* c = settings.data();
  if (option_set(opt_import_netmail)) netmail_areas(c);
  if (option_set(opt_import_local)) local_areas(c);

  slot = import_file_name("fmail.ar", directory_of(config_path));
  BinaryFile areas(slot);
  if (!areas.is_open()) {
    report_formatted("Can't open %s!", slot.c_str());
    return;
  }
  uint8_t head[kAreaHead];
  // These 50 bytes decide the layout. They are needed for the old one too, although there they are
  // already part of the first record.
  if (areas.read(head, sizeof head) != long(sizeof head)) {
    report_formatted("Error reading %s!", slot.c_str());
    return;
  }
  ImportProgress progress = ImportProgress::tosser_row();
  if (!starts_with_nocase(std::string_view(reinterpret_cast<const char*>(head), 5), "fmail")) {
    const AddressTable table{c + kAddresses, kAddressCount};
    std::vector<uint8_t> record(kOldRecord);
    // The old layout is read without a record count: reading begins again at 0 and ends at the
    // first record that is not complete, which is no error.
    for (int64_t at = 0; areas.read_at(at, record.data(), kOldRecord) == long(kOldRecord);
         at += kOldRecord) {
      progress.step();
      fmail_area_old(record.data(), table);
    }
  } else {
    const AddressTable table = long_config ? AddressTable{c + kLongAddresses, kLongAddressCount}
                                           : AddressTable{c + kAddresses, kAddressCount};
    // The last four bytes of the head hold the count and the record size. Record i starts at 50 +
    // i * size, so with a size of 1000 the third one is at 2050.
    const unsigned count = get_u16(head + 46);
    const unsigned size = get_u16(head + 48);
    std::vector<uint8_t> record(kNewRecordPart);
    for (unsigned i = 0; i < count; ++i) {
      if (areas.read_at(int64_t(kAreaHead) + int64_t(i) * size, record.data(), kNewRecordPart) !=
          long(kNewRecordPart)) {
        report_formatted("Error reading Fmail area file!");
        // Leaves only the loop: the areas inserted so far are kept and the progress row is still
        // finished.
        break;
      }
      progress.step();
      fmail_area_new(record.data(), table);
    }
  }
  progress.done();
}

}  // namespace ketlo
