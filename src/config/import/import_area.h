// What every tosser reader shares: its progress on the start-up check list, the new area
// record it fills, the kinds of area it may take, the own address of an area, the tags that
// squish.cfg excludes, and reading the fields of binary area files.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/startup_checklist.h"
#include "core/address.h"

namespace ketlo {

// What the readers use while run_tosser_imports runs: the check list they draw on (null:
// nothing is drawn) and the number of the last line read from the configuration files.
void set_import_context(StartupChecklist* checklist, int config_line);

// One reader's progress: the file's name in brackets once it is open, a spinner step before
// the 1st, 6th, 11th … line or record, and the check mark when the reader is done.
class ImportProgress {
 public:
  // The tosser row of the check list, and the row of the areas.bbs reader.
  static ImportProgress tosser_row();
  static ImportProgress areas_bbs_row();

  // Draws "(" text ")"; a text longer than the row allows is cut and ends in "..".
  void opened(const std::string& text) const;
  // Counts a line or record and turns the spinner before every fifth one.
  void step();
  // Starts counting from 0 again (a reader that reads its records in batches).
  void restart() { count_ = 0; }
  void done() const;

 private:
  ImportProgress(int row, int column, size_t width) : row_(row), column_(column), width_(width) {}
  int row_;
  int column_;
  size_t width_;  // longest text shown whole
  int count_ = 0;
};

// An area found in a tosser file, before it becomes an AreaRecord.
struct ImportedArea {
  std::string tag;
  std::string description;  // empty: the tag stands in
  std::string path;         // already expanded (or the Hudson board number)
  uint16_t format = 0;      // kAreaMsg, kAreaSquish, kAreaJam or kAreaHudson
  uint16_t kind = 0;        // kKindNetmail … kKindMail
  bool private_mail = false;
  uint8_t group = 0;
  // The own address the tosser names for the area; none, or 0:0/0.0, keeps the main address.
  std::optional<NetAddress> aka;
  // Options of an area line that area_option_string reads (the -P of squish.cfg, areas.bbs).
  std::string options;
};

// True when areas of this kind are imported: netmail only with opt_import_netmail, local only
// with opt_import_local, every other kind always.
bool import_kind_taken(uint16_t kind);

// The kind of a binary record's type byte: 0 echomail, 1 netmail, any other value local.
uint16_t kind_from_type(uint8_t type);

// Makes the AreaRecord and hands it to area_insert; nothing happens for a kind not taken.
// The character sets are the defaults ketlo.cfg left, as for an area defined after its last
// line.
void insert_imported_area(const ImportedArea& found);

// A path word of a tosser file: one trailing separator removed when asked, then expand_path.
std::string imported_path(std::string_view word, bool remove_trailing_separator);

// The tag of a binary record: A-Z lower-cased, the rest as it stands.
std::string lower_ascii(std::string_view text);

// The path of a Hudson area: its board number as decimal text.
std::string board_path(unsigned board);

// The netmail area on Hudson board `board` that the binary tosser files number `index`
// ("net0" …), private, with its own address in its description.
void insert_netmail_board(int index, unsigned board, const NetAddress& own);

// A file name met in a tosser file (an include, an area file): DOS separators become "/",
// and a relative name is taken from base_dir.
std::string import_file_name(std::string_view name, const std::string& base_dir);

// A file named in ketlo.cfg: a relative name is taken from the configuration directory.
std::string config_file_name(std::string_view name);

// The directory part of a path ("" when it has none).
std::string directory_of(const std::string& path);

// The tags of squish.cfg areas that carry -0; areas.bbs lines with such a tag add nothing.
std::vector<std::string>& excluded_tags();
bool tag_excluded(std::string_view tag);

// True when no Hudson area of the area list uses this board (taken modulo 256).
bool hudson_board_free(unsigned board);

// ---- Binary area files (little-endian) -----------------------------------------------------

// A tosser file opened read-only; closed when it goes out of scope.
class BinaryFile {
 public:
  explicit BinaryFile(const std::string& path);
  ~BinaryFile();
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;

  bool is_open() const { return fd_ >= 0; }
  // errno of a failed open.
  int open_error() const { return open_errno_; }
  // Bytes read (fewer at the end of the file), or -1; reading goes on from there.
  long read(void* buffer, size_t size);
  // The same at an absolute offset.
  long read_at(int64_t offset, void* buffer, size_t size);
  bool seek(int64_t offset);
  // Moves on by this many bytes.
  bool skip(int64_t bytes);
  int64_t length();

 private:
  int fd_ = -1;
  int open_errno_ = 0;
};

// Own-address entry `index` of a table of `count` entries of `entry_size` bytes (each begins
// with zone, net, node, point as unsigned 16-bit values); none when the index is beyond the
// table, so such an area keeps the main address.
std::optional<NetAddress> address_entry(const uint8_t* table, size_t count, size_t entry_size,
                                        size_t index);

// A length-prefixed text: one length byte and that many characters, kept inside its field of
// field_size bytes (length byte included).
std::string counted_text(const uint8_t* field, size_t field_size);

}  // namespace ketlo
