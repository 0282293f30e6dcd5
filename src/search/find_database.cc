// The find database: profiles by name hash, one live record per name.
#include "search/find_database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "config/config.h"
#include "core/crc32.h"
#include "core/report.h"
#include "search/fdb_format.h"
#include "search/search.h"

namespace ketlo {
namespace {

// A short read counts as failure, so a record cut off by the end of the file is never decoded. The
// position is given on each call and the descriptor's own offset is neither used nor moved.
bool read_at(int fd, void* buffer, size_t size, int64_t offset) {
  return pread(fd, buffer, size, offset) == static_cast<ssize_t>(size);
}

// A short write is a failure too, though part of the bytes may already be in the file.
bool write_at(int fd, const void* buffer, size_t size, int64_t offset) {
  return pwrite(fd, buffer, size, offset) == static_cast<ssize_t>(size);
}

// Names of different length are unequal, because both ends are given to std::equal. The casts keep
// bytes above 0x7F from reaching toupper as negative values.
bool same_name(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) ==
           std::toupper(static_cast<unsigned char>(y));
  });
}

// Both files of the database, closed on leaving. The index carries the lock that stands for
// the pair. A pair that cannot be opened whole is closed again.
class FdbFiles {
 public:
  // Opening for writing creates missing files, while opening for reading fails on them. The lock
  // is waited for, shared for a load and exclusive for a save, and is tried only when both files
  // are open. Callers must ask ok() before using the descriptors.
  explicit FdbFiles(bool write) {
    const std::string dir = config().config_dir.empty() ? "." : config().config_dir;
    const int flags = write ? O_RDWR | O_CREAT : O_RDONLY;
    index_ = open((dir + "/fdb.idx").c_str(), flags | O_CLOEXEC, 0666);
    if (index_ >= 0) data_ = open((dir + "/fdb.dat").c_str(), flags | O_CLOEXEC, 0666);
    if (data_ < 0 || fdb_lock(index_, write, true) != 0) close_both();
  }
  ~FdbFiles() { close_both(); }
  FdbFiles(const FdbFiles&) = delete;
  FdbFiles& operator=(const FdbFiles&) = delete;

  bool ok() const { return index_ >= 0 && data_ >= 0; }
  int index() const { return index_; }
  int data() const { return data_; }

 private:
  // The index goes last because closing it gives up the lock, which thus covers the data file
  // until that is closed. Resetting both to -1 makes ok() false after a failed opening and keeps
  // the destructor from closing the same numbers twice.
  void close_both() {
    if (data_ >= 0) close(data_);
    if (index_ >= 0) close(index_);
    index_ = data_ = -1;
  }
  int index_ = -1;
  int data_ = -1;
};

int64_t file_size(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

int fail(const char* text) {
  report_box(text);
  return -1;
}

int64_t damaged(const char* text) {
  report_box(text);
  return kFdbDamaged;
}

// The items of the current lines, each with the code of what follows it.
std::vector<FdbItem> items_of(const SearchSettings& settings) {
  std::vector<FdbItem> items;
  for (const SearchLine& line : settings.lines) {
    for (const SearchItem& item : line)
      items.push_back({item.text, item.options, item.places, kFdbNextSameLine});
    // An empty line has no item to carry the code and so leaves no trace in the file; without the
    // test, back() would touch the previous line's item or an empty vector.
    if (!line.empty()) items.back().next = kFdbNextNewLine;
  }
  // The very last item ends the record instead of starting a line: lines {a, b}, {}, {c} are
  // stored as a with 1, b with 2 and c with 0xFF, and load back as two lines.
  if (!items.empty()) items.back().next = kFdbLastItem;
  return items;
}

// Reads the items that follow a header at `at` into the settings' lines.
int load_items(int data_fd, int64_t at, SearchSettings& settings) {
  // Items are added to the last line, so one must exist before the first item is read.
  settings.lines.emplace_back();
  for (;;) {
    FdbItemBytes bytes;
    if (!read_at(data_fd, bytes.data(), bytes.size(), at))
      return fail("Error reading find database!");
    at += kFdbItemSize;
    FdbItem stored = fdb_decode_item(bytes.data());
    SearchItem item;
    item.text = stored.text;
    item.options = stored.options;
    item.places = stored.places;
    settings.lines.back().push_back(std::move(item));
    // No item count is stored: this code alone ends the list, and a record without it runs on
    // until a read fails or an unknown code turns up.
    if (stored.next == kFdbLastItem) return 0;
    if (stored.next == kFdbNextNewLine)
      settings.lines.emplace_back();
    else if (stored.next != kFdbNextSameLine)
      return fail("Unknown 'next' field in find database!");
  }
}

}  // namespace

// The hash covers up to 119 characters while the record keeps 59, so long names that agree in
// their first 59 can still be told apart by their keys.
uint32_t fdb_name_hash(const std::string& name) {
  return keyword_crc(std::string_view(name).substr(0, kFdbHashNameMax));
}

// Scans the whole index in file order and reads a record only where the hash agrees; the name in
// the record then settles whether two names merely share a hash. The caller must hold the lock on
// the index. *entry_at is left alone unless a live record is found.
int64_t fdb_find(int index_fd, int data_fd, uint32_t hash, const std::string& name,
                 int64_t* entry_at) {
  const int64_t size = file_size(index_fd);
  if (size <= 0) return -1;
  // A partial entry at the end means the index is not whole, so the lookup stops before trusting
  // any of it.
  if (size % kFdbEntrySize != 0) return damaged("Find Index corrupt!");
  std::vector<uint8_t> index(static_cast<size_t>(size));
  if (!read_at(index_fd, index.data(), index.size(), 0))
    return damaged("Error reading find index!");
  for (size_t at = 0; at < index.size(); at += kFdbEntrySize) {
    const FdbEntry entry = fdb_decode_entry(index.data() + at);
    if (entry.hash != hash) continue;
    FdbHeaderBytes bytes;
    if (!read_at(data_fd, bytes.data(), bytes.size(), entry.offset))
      return damaged("Error reading find database!");
    // A bad record under a matching hash ends the lookup instead of being skipped; reporting "not
    // found" would let fdb_save append a second entry for the profile.
    switch (fdb_check_header(bytes.data())) {
      case FdbCheck::kBadSignature:
        return damaged("Invalid signature in find database!");
      case FdbCheck::kBadVersion:
        return damaged("Invalid version number in find database!");
      case FdbCheck::kGood:
        break;
    }
    const FdbHeader header = fdb_decode_header(bytes.data());
    // The record keeps the name cut to its field: a longer name is found by that much of it.
    if (header.deleted || !same_name(header.name, name.substr(0, kFdbNameMax))) continue;
    if (entry_at) *entry_at = static_cast<int64_t>(at);
    return entry.offset;
  }
  return -1;
}

int fdb_load(const std::string& name) {
  FdbFiles files(false);
  if (!files.ok()) return -1;
  // A negative result covers both a missing profile and damage; only damage has been shown by
  // then.
  const int64_t offset = fdb_find(files.index(), files.data(), fdb_name_hash(name), name, nullptr);
  if (offset < 0) return -1;
  // The header needs no second check, since fdb_find tested this same record under the lock still
  // held here.
  FdbHeaderBytes bytes;
  if (!read_at(files.data(), bytes.data(), bytes.size(), offset))
    return fail("Error reading find database!");
  // The reset waits until the header has been read, so a failure up to this point leaves the
  // current settings as they were.
  reset_search();
  SearchSettings& settings = search_settings();
  const FdbHeader header = fdb_decode_header(bytes.data());
  settings.scope = header.scope;
  settings.direction = header.direction;
  settings.action = header.action;
  settings.write_file = header.write_file;
  if (!header.target_tag.empty()) settings.target_area = find_area_by_tag(header.target_tag);
  // Copying and moving need a target. When the record names none, or its tag leads to no area, the
  // profile falls back to reading.
  if ((settings.action & (kActionCopy | kActionMove)) && !settings.target_area)
    settings.action = kActionRead;
  if (!header.has_items) return 0;
  return load_items(files.data(), offset + static_cast<int64_t>(kFdbHeaderSize), settings);
}

// The new record goes to the end of fdb.dat before the index entry is pointed at it, and the
// old record is retired last: a save cut short by a full disk or a crash leaves the profile
// as it was rather than an index entry pointing at nothing.
int fdb_save(const std::string& name) {
  // The exclusive lock is held until return, so the end positions measured below stay valid
  // against other programs that take the lock.
  FdbFiles files(true);
  if (!files.ok()) return fail("Error opening datafiles for write!");
  const SearchSettings& settings = search_settings();
  const uint32_t hash = fdb_name_hash(name);
  int64_t entry_at = -1;
  const int64_t old_offset = fdb_find(files.index(), files.data(), hash, name, &entry_at);
  // Nothing has been written yet, so a damaged database is left untouched.
  if (old_offset == kFdbDamaged) return -1;
  // A new profile gets an entry at the end of the index; a known one keeps its entry, which is
  // overwritten in place below, so saving again does not lengthen the index.
  if (old_offset < 0) {
    entry_at = file_size(files.index());
    if (entry_at < 0) return fail("Error seeking index!");
    entry_at -= entry_at % static_cast<int64_t>(kFdbEntrySize);
  }
  const int64_t offset = file_size(files.data());
  // Index entries hold the offset in 32 bits, so a record starting beyond that range could not be
  // addressed.
  if (offset < 0 || offset > UINT32_MAX) return fail("Error seeking datafile!");

  const std::vector<FdbItem> items = items_of(settings);
  FdbHeader header;
  header.name = name.substr(0, kFdbNameMax);
  header.scope = settings.scope;
  header.direction = settings.direction;
  header.action = settings.action;
  header.write_file = settings.write_file;
  if (settings.target_area) header.target_tag = settings.target_area->tag;
  header.has_items = items.empty() ? 0 : 1;
  const FdbHeaderBytes header_bytes = fdb_encode_header(header);
  if (!write_at(files.data(), header_bytes.data(), header_bytes.size(), offset))
    return fail("Error writing datafile!");
  // Items follow the header directly: with the record at 1000, three items go to 1253, 1279 and
  // 1305, and the record ends at 1331.
  int64_t at = offset + static_cast<int64_t>(kFdbHeaderSize);
  for (const FdbItem& item : items) {
    const FdbItemBytes bytes = fdb_encode_item(item);
    if (!write_at(files.data(), bytes.data(), bytes.size(), at))
      return fail("Error writing find database!");
    at += kFdbItemSize;
  }

  // Until this entry is written, no index entry leads to the new record; from then on a lookup
  // finds it.
  const FdbEntryBytes entry = fdb_encode_entry({hash, static_cast<uint32_t>(offset)});
  if (!write_at(files.index(), entry.data(), entry.size(), entry_at))
    return fail("Error writing index!");
  // Only the flag byte of the old record changes, at its offset plus 5. The offset was taken
  // before the index entry was overwritten, which no longer holds it.
  if (old_offset >= 0) {
    const uint8_t deleted = 1;
    if (!write_at(files.data(), &deleted, 1, old_offset + static_cast<int64_t>(kFdbDeletedAt)))
      return fail("Error writing datafile!");
  }
  report_box("Find configuration saved.");
  return 0;
}

}  // namespace ketlo
