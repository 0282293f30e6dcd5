// The area list: one record per configured message area, in one doubly linked list whose
// order is the configuration's order or the configured sort keys.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/area_type.h"
#include "core/marklist.h"

namespace ketlo {

// Area kinds (AreaRecord::kind).
enum : uint16_t {
  kKindNetmail = 1,
  kKindLocal = 2,
  kKindEchomail = 3,
  kKindNews = 4,
  kKindMail = 5,
};

// The kind bit of base_type that belongs to a kind value; 0 for an unknown kind.
uint16_t kind_base_bit(uint16_t kind);

struct AreaRecord {
  std::string description;  // at most 59 characters; the tag when nothing else is known
  std::string tag;          // unique in the list, case-insensitive
  uint8_t group = 0;
  std::string path;        // directory, base name without extension, or Hudson board number
  uint16_t base_type = 0;  // format and kind bits (core/area_type.h)
  uint16_t kind = 0;
  uint32_t default_attr = 0x100;
  int32_t lastread = -1;  // message number (position), -1 until counted
  // Messages above the last-read one (where private mail is hidden: visible ones). Counted,
  // not high_msg - lastread: *.MSG and JAM numbers may have gaps.
  int32_t unread = 0;
  // Why the last count could not read the base (a msgbase_error code), else 0: the list marks
  // such an area instead of showing it empty.
  uint16_t unreadable = 0;
  int32_t msg_count = 0;
  int32_t high_msg = -1;
  int32_t low_msg = 0;
  uint8_t scanned = 0;
  uint8_t tagged = 0;
  uint8_t aka = 0;
  uint8_t written = 0;
  uint8_t read_only = 0;
  std::string charset_in = "IBMPC";   // at most 8 characters
  std::string charset_out = "ASCII";  // at most 8 characters
  std::unique_ptr<MarkList> marks;
  std::unique_ptr<MarkList> visible;
  AreaRecord* next = nullptr;
  AreaRecord* prev = nullptr;
};

// The list itself and the sort keys that order it (at most 5 of the letters A D G N T).
// The last record and the records by tag (lower case) are kept beside it, so that reading a
// configuration of thousands of areas does not walk the list for every area.
struct AreaList {
  AreaRecord* head = nullptr;
  std::string sort_keys;
  AreaRecord* tail = nullptr;
  std::unordered_map<std::string, AreaRecord*> by_tag;
};

AreaList& area_list();
// Frees every record and empties the sort keys (start-up, and between tests).
void area_list_reset();

// A fresh record owned by the caller until it is inserted.
std::unique_ptr<AreaRecord> area_new();

// Puts a filled record into the list: a duplicate tag is dropped (a *.MSG area redefined as
// Squish becomes Squish), otherwise it goes before the first record that sorts after it.
// Returns the record that stands in the list for this tag.
AreaRecord* area_insert(std::unique_ptr<AreaRecord> record);

// The area whose tag equals `tag` (letter case ignored), or none.
AreaRecord* find_area_by_tag(const std::string& tag);

// Negative, zero or positive by the sort keys.
int area_compare(const AreaRecord& a, const AreaRecord& b);

}  // namespace ketlo
