#include "nodelist/entry_data.h"

#include <algorithm>
#include <string>

#include "core/bytes.h"

namespace ketlo {

namespace {

// Offsets and sizes of the fields of an fdnode.fda record that are read.
constexpr size_t kFdaCapabilities = 19;
constexpr size_t kFdaSpeed = 23;
constexpr size_t kFdaSystem = 25;
constexpr size_t kFdaSystemMax = 29;
constexpr size_t kFdaPhone = 56;
constexpr size_t kFdaPhoneMax = 19;
constexpr size_t kFdaLocation = 97;
constexpr size_t kFdaLocationMax = 28;
constexpr size_t kFdaSysop = 138;
constexpr size_t kFdaSysopMax = 36;

// Capability bits, in the order their names go into the flags text.
struct Capability {
  uint32_t bit;
  const char* name;
};
constexpr Capability kCapabilities[] = {
    {0x2, "CM"},           {0x4, "MO"},           {0x8, "HST"},          {0x10, "H96"},
    {0x20, "PEP"},         {0x40, "MAX"},         {0x80, "XX"},          {0x100, "XB"},
    {0x200, "XR"},         {0x400, "XP"},         {0x800, "XW"},         {0x1000, "MNP"},
    {0x2000, "HST14"},     {0x4000, "V32"},       {0x8000, "V33"},       {0x10000, "V34"},
    {0x20000, "V42"},      {0x40000, "XC"},       {0x80000, "XA"},       {0x100000, "V42b"},
    {0x200000, "V32b"},    {0x400000, "HST16"},   {0x800000, "LO"},      {0x1000000, "ZYX"},
    {0x2000000, "UISDNA"}, {0x4000000, "UISDNB"}, {0x8000000, "UISDNC"}, {0x10000000, "FAX"},
};

// Names stop being added once the text is this long, so that it fits the details box.
constexpr size_t kFlagsNamesUpTo = 33;

void blanks_for_underscores(std::string& text) {
  std::replace(text.begin(), text.end(), '_', ' ');
}

// The field that starts at `pos`, cut to `max`; pos moves past the comma that ends it.
std::string next_field(std::string_view line, size_t& pos, size_t max) {
  const size_t start = std::min(pos, line.size());
  size_t end = line.find(',', start);
  if (end == std::string_view::npos) end = line.size();
  pos = end + 1;
  return std::string(line.substr(start, std::min(end - start, max)));
}

uint32_t leading_number(std::string_view text) {
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  return value;
}

}  // namespace

void entry_from_line(std::string_view line, NodelistEntry& entry) {
  line = line.substr(0, std::min(line.find('\r'), line.find('\n')));
  size_t pos = 0;
  entry.system_name = next_field(line, pos, kEntrySystemMax);
  entry.location = next_field(line, pos, kEntryLocationMax);
  entry.sysop = next_field(line, pos, kEntrySysopMax);
  entry.phone = next_field(line, pos, kEntryPhoneMax);
  entry.baud = leading_number(next_field(line, pos, 9));
  entry.flags_text = pos < line.size() ? std::string(line.substr(pos, kEntryFlagsMax)) : "";
  blanks_for_underscores(entry.system_name);
  blanks_for_underscores(entry.location);
  blanks_for_underscores(entry.sysop);
}

uint32_t fda_speed(uint8_t code) {
  switch (code) {
    case 2:
      return 300;
    case 4:
      return 1200;
    case 5:
      return 2400;
    case 6:
      return 4800;
    case 10:
      return 7200;
    case 7:
      return 9600;
    case 11:
      return 12000;
    case 12:
      return 14400;
    case 13:
      return 16800;
    case 14:
      return 19200;
    case 15:
      return 38400;
    case 16:
      return 57600;
    case 17:
      return 64000;
    case 18:
      return 76800;
    case 19:
      return 115200;
    default:
      return 0;
  }
}

void entry_from_fda_record(const uint8_t* record, NodelistEntry& entry) {
  entry.system_name = get_text(record + kFdaSystem, kFdaSystemMax);
  entry.phone = get_text(record + kFdaPhone, kFdaPhoneMax);
  entry.location = get_text(record + kFdaLocation, kFdaLocationMax);
  entry.sysop = get_text(record + kFdaSysop, kFdaSysopMax);
  blanks_for_underscores(entry.system_name);
  blanks_for_underscores(entry.location);
  blanks_for_underscores(entry.sysop);
  entry.baud = fda_speed(record[kFdaSpeed]);
  // Only whole names go in: past kFlagsNamesUpTo characters the rest of the bits are left out
  // (no stray commas for the names that no longer fit).
  const uint32_t bits = get_u32(record + kFdaCapabilities);
  entry.flags_text.clear();
  for (const Capability& c : kCapabilities) {
    if (!(bits & c.bit) || entry.flags_text.size() >= kFlagsNamesUpTo) continue;
    if (!entry.flags_text.empty()) entry.flags_text += ',';
    entry.flags_text += c.name;
  }
}

}  // namespace ketlo
