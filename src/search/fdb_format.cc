// Byte layout of the find database's index entries, record headers and items (little-endian).
#include "search/fdb_format.h"

#include <sys/file.h>

#include <algorithm>
#include <cstring>

namespace ketlo {
namespace {

// The header fields abut without gaps: the write-file text starts at 72 and takes 120 bytes, so
// the target starts at 192, takes 60 and ends at 252, where the has-items byte closes the 253-byte
// record. Resizing one field moves every later one.
constexpr size_t kNameAt = 6;
constexpr size_t kScopeAt = 66;
constexpr size_t kDirectionAt = 68;
constexpr size_t kActionAt = 70;
constexpr size_t kWriteFileAt = 72;
constexpr size_t kWriteFileSize = 120;
constexpr size_t kTargetAt = 192;
constexpr size_t kTargetSize = 60;
constexpr size_t kNameSize = 60;
constexpr size_t kVersionAt = 4;
// An item's text field takes bytes 0 to 20, so options, places and the following code fill bytes
// 21 to 25 of the 26.
constexpr size_t kItemOptionsAt = 21;
constexpr size_t kItemPlacesAt = 23;
constexpr size_t kItemNextAt = 25;
constexpr char kSignature[4] = {'A', 'r', 't', '\0'};

// Shifting rather than copying memory keeps the low byte first on any host: 0x1234 is stored as 34
// 12.
void put16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void put32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint16_t get16(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

// Each byte is widened to uint32_t before its shift; a plain uint8_t would become a signed int,
// and a top byte of 0x80 or more would not fit after shifting by 24.
uint32_t get32(const uint8_t* at) {
  return uint32_t{at[0]} | (uint32_t{at[1]} << 8) | (uint32_t{at[2]} << 16) |
         (uint32_t{at[3]} << 24);
}

// The text cut so that it and a NUL fit the field (the field is zero-filled already).
void put_text(uint8_t* at, size_t field_size, const std::string& text) {
  // A 60-byte field takes at most 59 characters, leaving its last byte zero.
  std::memcpy(at, text.data(), std::min(text.size(), field_size - 1));
}

// A stored text ends at its NUL or at the end of its field, whichever comes first.
std::string get_text(const uint8_t* at, size_t field_size) {
  const void* nul = std::memchr(at, 0, field_size);
  size_t length = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - at) : field_size;
  return std::string(reinterpret_cast<const char*>(at), length);
}

}  // namespace

FdbEntryBytes fdb_encode_entry(const FdbEntry& entry) {
  FdbEntryBytes bytes{};
  put32(bytes.data(), entry.hash);
  put32(bytes.data() + 4, entry.offset);
  return bytes;
}

FdbEntry fdb_decode_entry(const uint8_t* bytes) {
  return {get32(bytes), get32(bytes + 4)};
}

// The array must start zeroed: put_text writes no NUL itself, and the bytes after a short text are
// not touched again.
FdbHeaderBytes fdb_encode_header(const FdbHeader& header) {
  FdbHeaderBytes bytes{};
  std::memcpy(bytes.data(), kSignature, sizeof kSignature);
  bytes[kVersionAt] = kFdbVersion;
  bytes[kFdbDeletedAt] = header.deleted;
  put_text(bytes.data() + kNameAt, kNameSize, header.name);
  put16(bytes.data() + kScopeAt, header.scope);
  put16(bytes.data() + kDirectionAt, header.direction);
  put16(bytes.data() + kActionAt, header.action);
  put_text(bytes.data() + kWriteFileAt, kWriteFileSize, header.write_file);
  put_text(bytes.data() + kTargetAt, kTargetSize, header.target_tag);
  bytes[kFdbHasItemsAt] = header.has_items;
  return bytes;
}

// Reads the first five bytes only; the fourth byte is not compared.
FdbCheck fdb_check_header(const uint8_t* bytes) {
  if (std::memcmp(bytes, "Art", 3) != 0) return FdbCheck::kBadSignature;
  if (bytes[kVersionAt] != kFdbVersion) return FdbCheck::kBadVersion;
  return FdbCheck::kGood;
}

// Takes the bytes as they are, so a header of unknown origin goes through fdb_check_header first.
FdbHeader fdb_decode_header(const uint8_t* bytes) {
  FdbHeader header;
  header.deleted = bytes[kFdbDeletedAt];
  header.name = get_text(bytes + kNameAt, kNameSize);
  header.scope = get16(bytes + kScopeAt);
  header.direction = get16(bytes + kDirectionAt);
  header.action = get16(bytes + kActionAt);
  header.write_file = get_text(bytes + kWriteFileAt, kWriteFileSize);
  header.target_tag = get_text(bytes + kTargetAt, kTargetSize);
  header.has_items = bytes[kFdbHasItemsAt];
  return header;
}

FdbItemBytes fdb_encode_item(const FdbItem& item) {
  FdbItemBytes bytes{};
  put_text(bytes.data(), kFdbItemTextMax + 1, item.text);
  put16(bytes.data() + kItemOptionsAt, item.options);
  put16(bytes.data() + kItemPlacesAt, item.places);
  bytes[kItemNextAt] = item.next;
  return bytes;
}

// The following code is passed on unchecked; load_items refuses values it does not know.
FdbItem fdb_decode_item(const uint8_t* bytes) {
  FdbItem item;
  item.text = get_text(bytes, kFdbItemTextMax + 1);
  item.options = get16(bytes + kItemOptionsAt);
  item.places = get16(bytes + kItemPlacesAt);
  item.next = bytes[kItemNextAt];
  return item;
}

// The lock belongs to the open file and lasts until that is closed. With wait set the call blocks
// until a conflicting lock is gone; without it a conflict gives -1 at once.
int fdb_lock(int fd, bool exclusive, bool wait) {
  int operation = (exclusive ? LOCK_EX : LOCK_SH) | (wait ? 0 : LOCK_NB);
  return flock(fd, operation) == 0 ? 0 : -1;
}

}  // namespace ketlo
