/*
 * Keeps the configured areas in a doubly linked list that owns its records, with a map from
 * lower-case tag to record beside it. Inserting consults the map first, so a repeated tag never
 * adds a second record, and then links the new one by the sort keys or at the end. The keys must
 * be set before the first insert, since records already linked are not reordered.
 */
#include "core/area.h"

#include <strings.h>

#include <cctype>

#include "core/address.h"
#include "core/report.h"

namespace ketlo {
namespace {

int compare_nocase(const std::string& a, const std::string& b) {
  return strcasecmp(a.c_str(), b.c_str());
}

int compare_aka(const AreaRecord& a, const AreaRecord& b) {
  const auto& akas = own_addresses().list;
  // The remainder keeps the index inside the array: an aka of 40 reads entry 5.
  return address_compare(akas[a.aka % kMaxAkas], akas[b.aka % kMaxAkas]);
}

std::string tag_key(const std::string& tag) {
  std::string key = tag;
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

// Here before must already be in the list; the tail stays as it is, because the new record is
// never last.
void link_before(AreaList& list, AreaRecord* record, AreaRecord* before) {
  record->next = before;
  record->prev = before->prev;
  if (before->prev)
    before->prev->next = record;
  else
    list.head = record;
  before->prev = record;
}

void link_at_end(AreaList& list, AreaRecord* record) {
  AreaRecord* last = list.tail;
  record->prev = last;
  record->next = nullptr;
  if (last)
    last->next = record;
  else
    list.head = record;
  list.tail = record;
}

}  // namespace

uint16_t kind_base_bit(uint16_t kind) {
  switch (kind) {
    case kKindNetmail:
      return kAreaNetmail;
    case kKindLocal:
      return kAreaLocal;
    case kKindEchomail:
      return kAreaEchomail;
    case kKindNews:
      return kAreaNews;
    case kKindMail:
      return kAreaMail;
  }
  return 0;
}

AreaList& area_list() {
  static AreaList list;
  return list;
}

void area_list_reset() {
  AreaList& list = area_list();
  AreaRecord* record = list.head;
  while (record) {
    // The link is read before the delete, as the record is gone afterwards.
    AreaRecord* next = record->next;
    delete record;
    record = next;
  }
  list.head = list.tail = nullptr;
  list.sort_keys.clear();
  // The map holds plain pointers to the records just freed, so it has to be emptied with the list.
  list.by_tag.clear();
}

std::unique_ptr<AreaRecord> area_new() {
  return std::make_unique<AreaRecord>();
}

AreaRecord* area_insert(std::unique_ptr<AreaRecord> record) {
  AreaList& list = area_list();
  if (record->kind == 0) report_box("No type!!");
  const std::string key = tag_key(record->tag);
  if (auto found = list.by_tag.find(key); found != list.by_tag.end()) {
    AreaRecord* existing = found->second;
    // Only the type can change; the passed record is freed on return. For example, 0x0201 defined
    // again as 0x0402 becomes 0x0202.
    existing->base_type = area_type_defined_again(existing->base_type, record->base_type);
    return existing;
  }
  AreaRecord* added = record.release();
  list.by_tag.emplace(key, added);
  if (!list.sort_keys.empty()) {
    for (AreaRecord* existing = list.head; existing; existing = existing->next) {
      // The strict comparison places a record after those equal to it, so ties keep their
      // insertion order.
      if (area_compare(*added, *existing) < 0) {
        link_before(list, added, existing);
        return added;
      }
    }
  }
  link_at_end(list, added);
  return added;
}

AreaRecord* find_area_by_tag(const std::string& tag) {
  const AreaList& list = area_list();
  auto found = list.by_tag.find(tag_key(tag));
  return found == list.by_tag.end() ? nullptr : found->second;
}

int area_compare(const AreaRecord& a, const AreaRecord& b) {
  const std::string& keys = area_list().sort_keys;
  // The first key that tells the areas apart decides: with "GN", groups 2 and 1 give 1 and the
  // tags are not compared. An unknown letter counts as equal.
  for (size_t i = 0; i < keys.size() && i < 5; ++i) {
    int result = 0;
    switch (std::toupper(static_cast<unsigned char>(keys[i]))) {
      case 'A':
        result = compare_aka(a, b);
        break;
      case 'D':
        result = compare_nocase(a.description, b.description);
        break;
      case 'G':
        result = int(a.group) - int(b.group);
        break;
      case 'N':
        result = compare_nocase(a.tag, b.tag);
        break;
      case 'T':
        result = int(a.kind) - int(b.kind);
        break;
      default:
        break;
    }
    if (result != 0) return result;
  }
  return 0;
}

}  // namespace ketlo
