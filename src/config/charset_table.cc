#include "config/charset_table.h"

#include <iconv.h>
#include <strings.h>

#include <cerrno>
#include <cstdint>

#include "config/line_scan.h"
#include "core/bytes.h"

namespace ketlo {
namespace {

struct TableEntry {
  const char* name;
  const char* iconv_name;  // null: the local set
  int level;
  bool alias;  // an other name of the entry before; ketmaps writes no map for it
};

// FidoNet set names as CHRS lines give them. Where a name is also iconv's, the entry is still
// here so that its level is known and ketmaps writes it.
constexpr TableEntry kTable[] = {
    {"IBMPC", nullptr, 2, false},
    {"ASCII", "ASCII", 1, false},
    {"US-ASCII", "ASCII", 1, true},
    {"CP437", "IBM437", 2, false},
    {"CP850", "IBM850", 2, false},
    {"CP852", "IBM852", 2, false},
    {"CP865", "IBM865", 2, false},
    {"CP866", "IBM866", 2, false},
    {"+7_FIDO", "IBM866", 2, true},
    {"+7", "IBM866", 2, true},
    {"ALT", "IBM866", 2, true},
    {"CP1250", "CP1250", 2, false},
    {"CP1251", "CP1251", 2, false},
    {"CP1252", "CP1252", 2, false},
    {"LATIN-1", "ISO-8859-1", 2, false},
    {"LATIN-2", "ISO-8859-2", 2, false},
    {"LATIN-5", "ISO-8859-9", 2, false},
    {"LATIN-9", "ISO-8859-15", 2, false},
    {"KOI8-R", "KOI8-R", 2, false},
    {"KOI8", "KOI8-R", 2, true},
    {"KOI8-U", "KOI8-U", 2, false},
    {"MAC", "MACINTOSH", 2, false},
    {"GERMAN", "ISO646-DE", 1, false},
    {"SWEDISH", "ISO646-SE", 1, false},
    {"FINNISH", "ISO646-FI", 1, false},
    {"DANISH", "ISO646-DK", 1, false},
    {"NORWEIG", "ISO646-NO", 1, false},
    {"FRENCH", "ISO646-FR", 1, false},
    {"CANADIAN", "ISO646-CA", 1, false},
    {"SPANISH", "ISO646-ES", 1, false},
    {"ITALIAN", "ISO646-IT", 1, false},
    {"PORTU", "ISO646-PT", 1, false},
    {"UK", "ISO646-GB", 1, false},
    {"UTF-8", "UTF-8", kCharsetLevelUtf8, false},
    {"UTF8", "UTF-8", kCharsetLevelUtf8, true},
};

// The longest set name a control line keeps.
constexpr size_t kNameMax = 27;

const TableEntry* table_entry(std::string_view name) {
  for (const TableEntry& entry : kTable)
    if (equals_nocase(entry.name, name)) return &entry;
  return nullptr;
}

// The local page's iconv name, from its entry in the table.
const char* local_iconv_name(CodePageId local) {
  return table_entry(code_page_name(local))->iconv_name;
}

// Names that may reach iconv_open: glibc reads gconv module names from the set name, so a name
// from a message must not hold a path.
bool plausible_name(std::string_view name) {
  if (name.empty() || name.size() > kNameMax) return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_' || c == '.' || c == ':' || c == '+';
    if (!ok) return false;
  }
  return true;
}

// One iconv conversion descriptor, closed on every path.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts one whole input; false when iconv refuses it. errno tells why.
  bool convert(const void* in, size_t in_size, std::string* out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buffer[32];
    char* in_ptr = const_cast<char*>(static_cast<const char*>(in));
    char* out_ptr = buffer;
    size_t out_left = sizeof buffer;
    if (iconv(cd_, &in_ptr, &in_size, &out_ptr, &out_left) == static_cast<size_t>(-1)) return false;
    if (iconv(cd_, nullptr, nullptr, &out_ptr, &out_left) == static_cast<size_t>(-1)) return false;
    out->assign(buffer, static_cast<size_t>(out_ptr - buffer));
    return true;
  }

 private:
  iconv_t cd_;
};

// What one byte of the set is in Unicode: the code point, -1 when the byte is not a character
// of the set, -2 when it only begins one (a multi-byte set).
long byte_to_unicode(Converter& to_unicode, uint8_t byte) {
  std::string out;
  if (!to_unicode.convert(&byte, 1, &out)) return errno == EINVAL ? -2 : -1;
  if (out.size() != 4) return -1;
  return static_cast<long>(get_u32(reinterpret_cast<const uint8_t*>(out.data())));
}

// The level of a set iconv knows and the table does not: 2 when every printable ASCII byte is
// itself, 1 when some are other characters (a national 7-bit set); 0 for a set that is not
// made of single bytes.
int probe_level(const std::string& iconv_name) {
  Converter to_unicode("UTF-32LE", iconv_name.c_str());
  if (!to_unicode.ok()) return 0;
  bool ascii = true;
  for (int byte = 0; byte < 256; ++byte) {
    const long unicode = byte_to_unicode(to_unicode, static_cast<uint8_t>(byte));
    if (unicode == -2) return 0;
    if (byte >= 0x20 && byte < 0x7F) {
      if (unicode < 0) return 0;
      if (unicode != byte) ascii = false;
    }
  }
  return ascii ? 2 : 1;
}

// The nearest ASCII form of a character, one or two letters; empty when there is none.
std::string ascii_fallback(char32_t c) {
  // U+00C0 to U+00FF.
  static const char* const kLatin1[] = {
      "A", "A", "A", "A", "Ae", "A", "AE", "C", "E", "E", "E", "E", "I",  "I", "I",  "I",
      "D", "N", "O", "O", "O",  "O", "Oe", "x", "O", "U", "U", "U", "Ue", "Y", "Th", "ss",
      "a", "a", "a", "a", "ae", "a", "ae", "c", "e", "e", "e", "e", "i",  "i", "i",  "i",
      "d", "n", "o", "o", "o",  "o", "oe", ":", "o", "u", "u", "u", "ue", "y", "th", "y"};
  if (c >= 0xC0 && c <= 0xFF) return kLatin1[c - 0xC0];
  switch (c) {
    case 0xA0:
      return " ";
    case 0xAB:
      return "<<";
    case 0xBB:
      return ">>";
    case 0xB7:
    case 0x2219:
      return ".";
    case 0x2500:
    case 0x2550:
      return "-";
    case 0x2502:
    case 0x2551:
      return "|";
  }
  if (c >= 0x2500 && c <= 0x257F) return "+";  // the other box-drawing pieces are corners
  if (c >= 0x2580 && c <= 0x2593) return "#";  // blocks and shades
  return "";
}

// A table entry for an output text of one or two characters ("?" for anything else).
std::array<uint8_t, 2> entry_for(std::string_view output) {
  if (output.size() == 1) return {0, static_cast<uint8_t>(output[0])};
  const auto printable = [](char c) {
    return static_cast<uint8_t>(c) >= 0x20 && static_cast<uint8_t>(c) < 0x80;
  };
  if (output.size() == 2 && printable(output[0]) && printable(output[1]))
    return {static_cast<uint8_t>(output[0]), static_cast<uint8_t>(output[1])};
  return {0, '?'};
}

// The local page's byte for a character; controls and ASCII stand for themselves.
std::array<uint8_t, 2> local_entry(long unicode, CodePageId local) {
  if (unicode < 0) return {0, '?'};
  if (unicode < 0x80) return {0, static_cast<uint8_t>(unicode)};
  const int byte = code_page_from_unicode(local, static_cast<char32_t>(unicode));
  return {0, static_cast<uint8_t>(byte < 0 ? '?' : byte)};
}

}  // namespace

std::optional<CharsetInfo> charset_info(std::string_view name) {
  if (const TableEntry* entry = table_entry(name))
    return CharsetInfo{entry->iconv_name ? entry->iconv_name : "", entry->level};
  if (!plausible_name(name)) return std::nullopt;
  std::string iconv_name(name);
  const int level = probe_level(iconv_name);
  if (level == 0) return std::nullopt;
  return CharsetInfo{iconv_name, level};
}

bool is_utf8_charset(std::string_view name) {
  const TableEntry* entry = table_entry(name);
  return entry && entry->level == kCharsetLevelUtf8;
}

bool is_local_charset(std::string_view name, CodePageId local) {
  const TableEntry* entry = table_entry(name);
  if (entry) return !entry->iconv_name || equals_nocase(entry->iconv_name, local_iconv_name(local));
  return equals_nocase(name, local_iconv_name(local));
}

std::vector<std::string> table_charset_names() {
  std::vector<std::string> names;
  for (const TableEntry& entry : kTable)
    if (!entry.alias) names.push_back(entry.name);
  return names;
}

bool build_read_map(std::string_view name, CodePageId local, CharsetMap* map) {
  const std::optional<CharsetInfo> info = charset_info(name);
  if (!info || info->iconv_name.empty() || info->level == kCharsetLevelUtf8) return false;
  Converter to_unicode("UTF-32LE", info->iconv_name.c_str());
  if (!to_unicode.ok()) return false;
  *map = CharsetMap{};
  map->level = static_cast<int16_t>(info->level);
  map->source = cut(upper_ascii(name), kCharsetNameMax);
  map->target = "IBMPC";
  const int first = info->level == 1 ? 0 : 0x80;
  for (int i = 0; i < 128; ++i) {
    const long unicode = byte_to_unicode(to_unicode, static_cast<uint8_t>(first + i));
    map->table[i] = local_entry(unicode, local);
  }
  return true;
}

bool build_write_map(std::string_view name, CodePageId local, CharsetMap* map) {
  const std::optional<CharsetInfo> info = charset_info(name);
  if (!info || info->iconv_name.empty() || info->level == kCharsetLevelUtf8) return false;
  Converter from_unicode(info->iconv_name.c_str(), "UTF-32LE");
  if (!from_unicode.ok()) return false;
  *map = CharsetMap{};
  map->level = 2;
  map->source = "IBMPC";
  map->target = cut(upper_ascii(name), kCharsetNameMax);
  for (int i = 0; i < 128; ++i) {
    const char32_t unicode = code_page_to_unicode(local, static_cast<uint8_t>(0x80 + i));
    uint8_t in[4];
    put_u32(in, unicode);
    std::string out;
    if (from_unicode.convert(in, sizeof in, &out) && out.size() == 1) {
      map->table[i] = {0, static_cast<uint8_t>(out[0])};
      continue;
    }
    map->table[i] = entry_for(ascii_fallback(unicode));
  }
  return true;
}

}  // namespace ketlo
