// A tosser's area file of 400-byte area records with length-prefixed texts; a Hudson area's
// board is the record's position in the file.
#include <string>

#include "config/config.h"
#include "config/config_report.h"
#include "config/import/import_area.h"
#include "config/import/importers.h"
#include "core/area.h"
#include "core/bytes.h"
#include "msgbase/format_ops.h"

namespace ketlo {
namespace {

constexpr size_t kRecordSize = 400;

// The format code; 0 for a record that is skipped. Codes above 4 name no format this reader
// knows, so such records are skipped too rather than becoming areas without a format.
uint16_t record_format(uint8_t code) {
  switch (code) {
    case 0:
      return kAreaHudson;
    case 1:
      return kAreaMsg;
    case 3:
      return kAreaSquish;
    case 4:
      return kAreaJam;
    default:
      return 0;
  }
}

void record_area(const uint8_t* record, unsigned position) {
  const uint16_t format = record_format(record[103]);
  if (record[0] == 0 || format == 0) return;
  ImportedArea area;
  area.kind = kind_from_type(record[102]);
  area.private_mail = area.kind == kKindNetmail;
  area.format = format;
  area.group = record[238];
  area.tag = lower_ascii(counted_text(record, 41));
  area.description = counted_text(record + 41, 61);
  area.path = format_ops(format).path_is_board
                  ? board_path(position)
                  : imported_path(counted_text(record + 104, 126), false);
  area.aka = NetAddress{get_u16(record + 230), get_u16(record + 232), get_u16(record + 234),
                        get_u16(record + 236)};
  insert_imported_area(area);
}

}  // namespace

void import_record_area_file() {
  const std::string path = config().import_paths[slot_record_areas];
  BinaryFile file(config_file_name(path));
  if (!file.is_open()) {
    report_formatted("Can't open %s!", path.c_str());
    return;
  }
  ImportProgress progress = ImportProgress::tosser_row();
  progress.opened(path);
  uint8_t record[kRecordSize];
  for (unsigned position = 1; file.read(record, kRecordSize) == long(kRecordSize); ++position) {
    progress.step();
    record_area(record, position);
  }
  progress.done();
}

}  // namespace ketlo
