// areabase.tdb: the area records of a tosser whose main configuration (with its table of own
// addresses) lies beside it.
#include <string>

#include "config/config.h"
#include "config/config_report.h"
#include "config/import/import_area.h"
#include "config/import/importers.h"
#include "core/area.h"
#include "core/bytes.h"

namespace ketlo {
namespace {

constexpr size_t kAddressTable = 333;
constexpr size_t kAddressEntry = 34;
constexpr size_t kAddressCount = 20;
constexpr size_t kFirstRecord = 26;
constexpr size_t kRecordSize = 396;

// The format code; 0 for a record that is skipped. Codes above 3 name no format this reader
// knows and are skipped too.
uint16_t areabase_format(uint8_t code) {
  switch (code) {
    case 1:
      return kAreaMsg;
    case 2:
      return kAreaSquish;
    case 3:
      return kAreaJam;
    default:
      return 0;
  }
}

void areabase_area(const uint8_t* record, const uint8_t* table) {
  const uint16_t format = areabase_format(record[259]);
  if (record[0] != 0 || record[63] == 0 || format == 0) return;
  ImportedArea area;
  area.kind = kind_from_type(record[1]);
  area.private_mail = area.kind == kKindNetmail;
  area.format = format;
  area.group = record[185];
  area.tag = lower_ascii(counted_text(record + 63, 61));
  area.description = counted_text(record + 124, 61);
  area.path = imported_path(counted_text(record + 260, kRecordSize - 260), false);
  // Counted from 1; 0 names no entry and keeps the main address.
  const unsigned number = record[191];
  if (number > 0) area.aka = address_entry(table, kAddressCount, kAddressEntry, number - 1);
  insert_imported_area(area);
}

}  // namespace

void import_areabase() {
  std::string& slot = config().import_paths[slot_areabase];
  const std::string config_path = config_file_name(slot);
  uint8_t table[kAddressCount * kAddressEntry];
  {
    BinaryFile file(config_path);
    if (!file.is_open()) {
      report_formatted("Can't open %s!", slot.c_str());
      return;
    }
    ImportProgress::tosser_row().opened(slot);
    if (file.read_at(kAddressTable, table, sizeof table) != long(sizeof table)) {
      report_formatted("Error reading %s!", slot.c_str());
      return;
    }
  }
  slot = import_file_name("areabase.tdb", directory_of(config_path));
  BinaryFile areas(slot);
  if (!areas.is_open()) {
    report_formatted("Can't open %s!", slot.c_str());
    return;
  }
  ImportProgress progress = ImportProgress::tosser_row();
  uint8_t record[kRecordSize];
  for (int64_t at = kFirstRecord; areas.read_at(at, record, kRecordSize) == long(kRecordSize);
       at += kRecordSize) {
    progress.step();
    areabase_area(record, table);
  }
  progress.done();
}

}  // namespace ketlo
