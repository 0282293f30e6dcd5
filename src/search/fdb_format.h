// The find database on disk: "fdb.idx", 8-byte entries (name hash, record offset) with no
// header, and "fdb.dat", profile records of a 253-byte header followed by 26-byte items. Both
// the reader and the packer (apps/fdbpack) read and write the files through this room only, so
// it depends on nothing but the standard library and POSIX.
//
// Sharing: a program that writes the files holds an exclusive flock on "fdb.idx" for the whole
// operation, a reader a shared one; the packer takes exclusive locks without waiting, so it
// refuses to run while a profile is being saved.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace ketlo {

inline constexpr size_t kFdbEntrySize = 8;
inline constexpr size_t kFdbHeaderSize = 253;
inline constexpr size_t kFdbItemSize = 26;
inline constexpr size_t kFdbNameMax = 59;
inline constexpr size_t kFdbHashNameMax = 119;
inline constexpr size_t kFdbWriteFileMax = 119;
inline constexpr size_t kFdbItemTextMax = 20;
inline constexpr uint8_t kFdbVersion = 1;

// The last byte of an item record: what follows it.
enum : uint8_t {
  kFdbNextSameLine = 1,
  kFdbNextNewLine = 2,
  kFdbLastItem = 0xFF,
};

using FdbEntryBytes = std::array<uint8_t, kFdbEntrySize>;
using FdbHeaderBytes = std::array<uint8_t, kFdbHeaderSize>;
using FdbItemBytes = std::array<uint8_t, kFdbItemSize>;

struct FdbEntry {
  uint32_t hash = 0;
  uint32_t offset = 0;
};

struct FdbHeader {
  uint8_t deleted = 0;
  std::string name;  // as given, at most 59 characters
  uint16_t scope = 0;
  uint16_t direction = 0;
  uint16_t action = 0;
  std::string write_file;  // at most 119 characters
  std::string target_tag;  // at most 59 characters; empty: no target
  uint8_t has_items = 0;
};

struct FdbItem {
  std::string text;  // at most 20 characters
  uint16_t options = 0;
  uint16_t places = 0;
  uint8_t next = kFdbLastItem;
};

// What a header read from the file is worth.
enum class FdbCheck { kGood, kBadSignature, kBadVersion };

FdbEntryBytes fdb_encode_entry(const FdbEntry& entry);
FdbEntry fdb_decode_entry(const uint8_t* bytes);

// Texts are cut to their fields; the signature and version are written as the format wants.
FdbHeaderBytes fdb_encode_header(const FdbHeader& header);
FdbCheck fdb_check_header(const uint8_t* bytes);
FdbHeader fdb_decode_header(const uint8_t* bytes);

FdbItemBytes fdb_encode_item(const FdbItem& item);
FdbItem fdb_decode_item(const uint8_t* bytes);

// Offsets of the fields the packer and the saver touch in a raw header.
inline constexpr size_t kFdbDeletedAt = 5;
inline constexpr size_t kFdbHasItemsAt = 252;

// flock on an open file: exclusive or shared, waiting or not. 0, or -1 when refused.
int fdb_lock(int fd, bool exclusive, bool wait);

}  // namespace ketlo
