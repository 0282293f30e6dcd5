// The Fastecho configuration file: a 4644-byte header, extension blocks (block 7 holds the own
// addresses), the node records, then the area records (revisions 4, 5 and 6).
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

// Header fields.
constexpr size_t kHeaderSize = 4644;
constexpr size_t kNodeCount = 6;
constexpr size_t kAreaCount = 8;
constexpr size_t kNetmailPath = 12;
constexpr size_t kMainAddress = 2134;
constexpr size_t kAddressCount = 3250;
constexpr size_t kNodeSize = 4638;
constexpr size_t kExtensionLength = 4640;

constexpr size_t kAddressEntry = 42;
constexpr uint16_t kAddressBlock = 7;
constexpr size_t kBlockHead = 6;
constexpr size_t kBatch = 25;

// Storage codes of the area records.
constexpr unsigned kStorageHudson = 0;
constexpr unsigned kStorageMsg = 1;
constexpr unsigned kStorageSquish = 2;
constexpr unsigned kStorageJam = 3;
constexpr unsigned kStoragePassThrough = 7;

// Byte offsets inside one area record. The path field ends where the description starts, and the
// description runs to the end of the record, so path < description < area_size must hold. Revision
// 4 thus has 114 - 58 = 56 bytes of path and 160 - 114 = 46 of description.
struct Layout {
  size_t node_size;  // 0: the header gives it
  size_t area_size;
  size_t path;
  size_t description;
};
const Layout kRevision4 = {282, 160, 58, 114};
const Layout kRevision5 = {306, 164, 66, 122};
const Layout kRevision6 = {0, 190, 82, 138};

// Sized from the header's address count before the extension blocks are read; entries that no
// block fills stay zero.
struct AddressTable {
  std::vector<uint8_t> bytes;
  size_t count() const { return bytes.size() / kAddressEntry; }
};

// The format of a storage code; 0 for a record that is skipped.
uint16_t storage_format(unsigned storage, int revision) {
  switch (storage) {
    case kStorageHudson:
      return kAreaHudson;
    case kStorageMsg:
      return kAreaMsg;
    case kStorageSquish:
      return kAreaSquish;
    case kStorageJam:
      return kAreaJam;
    case kStoragePassThrough:
      return 0;
    default:
      // Three bits hold the code before revision 6, so 4, 5 and 6 end here and are read as *.MSG.
      // Revision 6 has four bits, and an unlisted code there is reported and its area skipped.
      if (revision < 6) return kAreaMsg;
      report_formatted("Unknown storage type found in Fastecho area!");
      return 0;
  }
}

void fastecho_area(const uint8_t* record, int revision, const AddressTable& table) {
  const Layout& layout = revision == 4 ? kRevision4 : revision == 5 ? kRevision5 : kRevision6;
  unsigned storage, type, group, aka, board;
  if (revision < 6) {
    // One word packs three values: flags 0x2318 gives group 3 (bits 3 to 7), storage 3, which is
    // JAM (bits 8 to 10), and own address 2 (top four bits).
    const uint16_t flags = get_u16(record + 46);
    type = record[41];
    board = get_u16(record + 42);
    group = (flags >> 3) & 0x1F;
    storage = (flags >> 8) & 0x07;
    aka = flags >> 12;
  } else {
    // Here the own address has the low byte and the group the high one: 0x0305 is address 5, group
    // 3.
    const uint16_t aka_group = get_u16(record + 60);
    const uint16_t bits = get_u16(record + 62);
    board = get_u16(record + 52);
    aka = aka_group & 0xFF;
    group = aka_group >> 8;
    storage = bits & 0x0F;
    type = (bits >> 4) & 0x0F;
  }
  const uint16_t format = storage_format(storage, revision);
  if (format == 0) return;
  ImportedArea area;
  area.kind = kind_from_type(static_cast<uint8_t>(type));
  area.private_mail = area.kind == kKindNetmail;
  area.format = format;
  area.group = static_cast<uint8_t>(group);
  // The tag field starts the record and is bounded by the next field read: the type byte at 41, or
  // the board number at 52 in revision 6.
  area.tag = lower_ascii(get_text(record, revision < 6 ? 41 : 52));
  area.description = get_text(record + layout.description, layout.area_size - layout.description);
  // A format whose path is a board gets it from the board number; the record's path text is then
  // not looked at.
  area.path =
      format_ops(format).path_is_board
          ? board_path(board)
          : imported_path(get_text(record + layout.path, layout.description - layout.path), true);
  // The index is passed on as stored, counted from 0, with the table's size beside it because a
  // record can name a higher entry than the table holds.
  area.aka = address_entry(table.bytes.data(), table.count(), kAddressEntry, aka);
  insert_imported_area(area);
}

// Reads the extension blocks up to the address block; false after a short read.
bool read_address_block(BinaryFile& file, uint32_t remaining, AddressTable& table) {
  // Expects the file to stand right behind the header, since blocks are read and skipped from the
  // current position.
  while (remaining > 0) {
    uint8_t head[kBlockHead];
    if (file.read(head, sizeof head) != long(sizeof head)) return false;
    const uint16_t number = get_u16(head);
    const uint32_t length = get_u32(head + 2);
    if (number == kAddressBlock) {
      // A block longer than the header's count is read as far as the table goes.
      const size_t wanted = std::min<size_t>(length, table.bytes.size());
      return file.read(table.bytes.data(), wanted) >= 0;
    }
    if (!file.skip(length)) return false;
    // Clamped because the count is unsigned: with 10 left and a block of 40 it becomes 0 and ends
    // the loop instead of wrapping round.
    remaining -= std::min(remaining, length);
  }
  // Blocks without an address block are no error; the table keeps what the caller put in it.
  return true;
}

}  // namespace

void import_fastecho() {
  const std::string path = config().import_paths[slot_fastecho];
  BinaryFile file(config_file_name(path));
  if (!file.is_open()) {
    report_formatted("Can't open %s!", path.c_str());
    report_formatted("Errno is: %d", file.open_error());
    return;
  }
  ImportProgress progress = ImportProgress::tosser_row();
  progress.opened(path);
  uint8_t revision_bytes[2];
  if (file.read(revision_bytes, 2) != 2) {
    report_formatted("Error reading %s!", path.c_str());
    return;
  }
  const int revision = get_u16(revision_bytes);
  if (revision < 4 || revision > 6) {
    report_formatted("Unsupported Fastecho version!");
    return;
  }
  std::vector<uint8_t> header(kHeaderSize);
  // Back to the start, because the revision check has moved two bytes on and the header offsets
  // count from the file's first byte.
  if (!file.seek(0) || file.read(header.data(), kHeaderSize) != long(kHeaderSize)) {
    report_formatted("Error reading %s!", path.c_str());
    return;
  }
  const uint8_t* h = header.data();
  size_t addresses = get_u16(h + kAddressCount);
  // Keeps room for one entry, so the main address below has somewhere to go.
  if (addresses == 0) addresses = 1;
  AddressTable table;
  table.bytes.assign(addresses * kAddressEntry, 0);
  if (revision < 6 && addresses == 1)
    std::copy(h + kMainAddress, h + kMainAddress + kAddressEntry, table.bytes.begin());
  const uint32_t extension = get_u32(h + kExtensionLength);
  if (!read_address_block(file, extension, table)) {
    report_formatted("Error reading %s!", path.c_str());
    return;
  }

  // The netmail area has no record of its own in the list; its path comes from the header. It
  // stays inserted even when reading the areas fails later.
  ImportedArea netmail;
  netmail.tag = "Netmail";
  netmail.path = imported_path(get_text(h + kNetmailPath, kMainAddress - kNetmailPath), false);
  netmail.format = kAreaMsg;
  netmail.kind = kKindNetmail;
  netmail.private_mail = true;
  insert_imported_area(netmail);

  const Layout& layout = revision == 4 ? kRevision4 : revision == 5 ? kRevision5 : kRevision6;
  const size_t node_size = layout.node_size ? layout.node_size : get_u16(h + kNodeSize);
  // Computed from the header alone, so it doesn't matter at which block the address search
  // stopped. Revision 5 with 1000 extension bytes and 10 nodes: 4644 + 1000 + 10 * 306 = 8704.
  const int64_t areas_at =
      int64_t(kHeaderSize) + extension + int64_t(get_u16(h + kNodeCount)) * node_size;
  if (!file.seek(areas_at)) {
    report_formatted("Error reading %s!", path.c_str());
    return;
  }
  std::vector<uint8_t> batch(kBatch * layout.area_size);
  // Sixty areas are read as 25, 25 and 10 records.
  for (size_t left = get_u16(h + kAreaCount); left > 0;) {
    const size_t records = std::min(left, kBatch);
    const long wanted = long(records * layout.area_size);
    const long got = file.read(batch.data(), size_t(wanted));
    // A short batch is dropped whole, while the areas of earlier batches remain.
    if (got != wanted) {
      if (revision == 4)
        report_formatted("Error reading %s!", path.c_str());
      else
        report_formatted("Error reading %s! (got %ld, wanted %ld)", path.c_str(), got, wanted);
      return;
    }
    progress.restart();
    for (size_t i = 0; i < records; ++i) {
      progress.step();
      fastecho_area(batch.data() + i * layout.area_size, revision, table);
    }
    left -= records;
  }
  progress.done();
}

}  // namespace ketlo
