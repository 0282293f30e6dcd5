/*
 * Turns what the tosser readers find into area records, and gives them shared help with paths,
 * binary fields and progress drawing. A reader fills an ImportedArea and passes it to
 * insert_imported_area, which drops kinds switched off by the options, builds the record and hands
 * it to area_insert. The progress methods and the option parsing share one context, so
 * set_import_context has to run before a reader starts. Board lookups search the area list as it
 * stands, so their answer depends on which areas went in earlier.
 */
#include "config/import/import_area.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "config/config.h"
#include "config/config_reader.h"
#include "config/import/expand_path.h"
#include "config/line_scan.h"
#include "core/area.h"
#include "core/bytes.h"
#include "msgbase/format_ops.h"
#include "platform/file.h"

namespace ketlo {
namespace {

// What the running import was handed: the check list it draws on and the last line read from
// the configuration files, which the reports on an area's -P option name.
struct ImportContext {
  StartupChecklist* checklist = nullptr;
  int config_line = 0;
};
// Until set_import_context runs, the check list is null and progress is counted but not drawn.
ImportContext g_import;

constexpr uint8_t kProgressAttribute = 0x07;

}  // namespace

// The check list is borrowed, so it must stay valid while readers draw on it.
void set_import_context(StartupChecklist* checklist, int config_line) {
  g_import = {checklist, config_line};
}

// ---- Progress ------------------------------------------------------------------------------

ImportProgress ImportProgress::tosser_row() {
  return ImportProgress(kChecklistTosserRow, 36, 33);
}

ImportProgress ImportProgress::areas_bbs_row() {
  return ImportProgress(kChecklistAreasBbsRow, 25, 44);
}

void ImportProgress::opened(const std::string& text) const {
  if (!g_import.checklist) return;
  // The two dots count towards the width: with a width of 33, a 40-character name keeps 31
  // characters plus the dots. The brackets then add two more columns.
  std::string shown = text.size() > width_ ? text.substr(0, width_ - 2) + ".." : text;
  g_import.checklist->write(row_, column_, kProgressAttribute, "(" + shown + ")");
}

void ImportProgress::step() {
  if (g_import.checklist && count_ % 5 == 0)
    g_import.checklist->spin(row_, kChecklistMarkColumn, kProgressAttribute);
  ++count_;
}

void ImportProgress::done() const {
  if (g_import.checklist)
    g_import.checklist->write(row_, kChecklistMarkColumn, kCheckMarkAttribute,
                              std::string(1, kCheckMark));
}

// ---- The new area --------------------------------------------------------------------------

bool import_kind_taken(uint16_t kind) {
  if (kind == kKindNetmail) return option_set(opt_import_netmail);
  if (kind == kKindLocal) return option_set(opt_import_local);
  return true;
}

uint16_t kind_from_type(uint8_t type) {
  if (type == 0) return kKindEchomail;
  if (type == 1) return kKindNetmail;
  return kKindLocal;
}

void insert_imported_area(const ImportedArea& found) {
  if (!import_kind_taken(found.kind)) return;
  const Config& settings = config();
  std::unique_ptr<AreaRecord> area = area_new();
  area->charset_in = settings.default_assume_charset;
  area->charset_out = settings.default_output_charset;
  area->tag = found.tag;
  area->description = cut(found.description.empty() ? found.tag : found.description, 59);
  area->group = found.group;
  area->path = found.path;
  area->kind = found.kind;
  // The storage format and the bit for the kind share this one field.
  area->base_type = static_cast<uint16_t>(found.format | kind_base_bit(found.kind));
  if (found.private_mail) area->default_attr |= 0x1;
  if (!found.options.empty()) area_option_string(*area, found.options, g_import.config_line);
  if (found.aka && !(*found.aka == NetAddress{})) {
    // The longest text, -P65535:65535/65535.65535, takes 25 characters and a terminator, so it
    // fits.
    char option[40];
    std::snprintf(option, sizeof option, "-P%hu:%hu/%hu.%hu", found.aka->zone, found.aka->net,
                  found.aka->node, found.aka->point);
    area_option_string(*area, option, g_import.config_line);
  }
  // Ownership passes to area_insert, so area must not be used after this.
  area_insert(std::move(area));
}

std::string imported_path(std::string_view word, bool remove_trailing_separator) {
  if (remove_trailing_separator) return expand_path(without_trailing_separator(word));
  return expand_path(word);
}

std::string lower_ascii(std::string_view text) {
  std::string lower(text);
  // Bytes outside A-Z keep their value whatever the locale, so tags with 8-bit characters are not
  // altered.
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

std::string board_path(unsigned board) {
  return std::to_string(board);
}

void insert_netmail_board(int index, unsigned board, const NetAddress& own) {
  char description[60];
  std::snprintf(description, sizeof description, "Netmail (%hu:%hu/%hu.%hu)", own.zone, own.net,
                own.node, own.point);
  ImportedArea area;
  area.tag = "net" + std::to_string(index);
  area.description = description;
  area.kind = kKindNetmail;
  area.private_mail = true;
  area.format = kAreaHudson;
  area.path = board_path(board);
  area.aka = own;
  insert_imported_area(area);
}

std::string import_file_name(std::string_view name, const std::string& base_dir) {
  std::string file(name);
  // Separators are converted before the absolute test, so \ge\areafile.ge becomes /ge/areafile.ge
  // and is not joined to base_dir.
  for (char& c : file)
    if (c == '\\') c = '/';
  if (file.empty() || file[0] == '/' || base_dir.empty()) return file;
  return path_join(base_dir, file);
}

std::string config_file_name(std::string_view name) {
  return import_file_name(name, config().config_dir);
}

std::string directory_of(const std::string& path) {
  // For example, ge/setup.ge gives ge, /setup.ge gives /, and setup.ge gives an empty text, which
  // import_file_name treats as no base directory.
  size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// ---- Excluded tags and Hudson boards -------------------------------------------------------

std::vector<std::string>& excluded_tags() {
  // One list serves all callers; it is created on the first call and can be changed through the
  // returned reference.
  static std::vector<std::string> tags;
  return tags;
}

bool tag_excluded(std::string_view tag) {
  for (const std::string& excluded : excluded_tags())
    if (equals_nocase(excluded, tag)) return true;
  return false;
}

bool hudson_board_free(unsigned board) {
  // Board 300 is looked up as 44. The comparison is on text, so it relies on Hudson paths having
  // no leading zeros, as board_path writes them.
  const std::string number = board_path(board % 256);
  for (const AreaRecord* area = area_list().head; area; area = area->next)
    if (format_ops(area->base_type).path_is_board && equals_nocase(area->path, number))
      return false;
  return true;
}

// ---- Binary files --------------------------------------------------------------------------

BinaryFile::BinaryFile(const std::string& path) : fd_(file_open(path, FileAccess::read)) {
  // errno is copied at once, before another call can change it.
  if (fd_ < 0) open_errno_ = errno;
}

BinaryFile::~BinaryFile() {
  if (fd_ >= 0) file_close(fd_);
}

long BinaryFile::read(void* buffer, size_t size) {
  return file_read(fd_, buffer, size);
}

long BinaryFile::read_at(int64_t offset, void* buffer, size_t size) {
  return file_read_at(fd_, offset, buffer, size);
}

bool BinaryFile::seek(int64_t offset) {
  return file_seek(fd_, offset, SEEK_SET) == offset;
}

bool BinaryFile::skip(int64_t bytes) {
  return file_seek(fd_, bytes, SEEK_CUR) >= 0;
}

int64_t BinaryFile::length() {
  return file_length(fd_);
}

std::optional<NetAddress> address_entry(const uint8_t* table, size_t count, size_t entry_size,
                                        size_t index) {
  // The index is checked before the pointer is formed. With 8-byte entries, index 2 reads bytes 16
  // to 23.
  if (index >= count) return std::nullopt;
  const uint8_t* entry = table + index * entry_size;
  return NetAddress{get_u16(entry), get_u16(entry + 2), get_u16(entry + 4), get_u16(entry + 6)};
}

std::string counted_text(const uint8_t* field, size_t field_size) {
  size_t length = field[0];
  // The field size must be at least 1, or the subtraction wraps. In a 41-byte field a length byte
  // of 200 is cut to 40.
  if (length > field_size - 1) length = field_size - 1;
  return std::string(reinterpret_cast<const char*>(field + 1), length);
}

}  // namespace ketlo
