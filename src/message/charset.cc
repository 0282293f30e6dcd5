#include "message/charset.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <optional>
#include <vector>

#include "config/charset_table.h"
#include "config/config.h"
#include "config/line_scan.h"
#include "msgbase/control.h"
#include "platform/codepage.h"

namespace ketlo {
namespace {

// The longest set name taken from a control line.
constexpr size_t kControlNameMax = 27;
// The set kept in the assumed set, as an area record keeps it.
constexpr size_t kAssumedNameMax = 8;
// Built-in maps kept: messages may name any number of sets, the cache stays small.
constexpr size_t kBuiltMapsKept = 16;
// The smallest header fields the formats store (Hudson and *.MSG), without the terminator.
constexpr size_t kStoredNameMax = 35;
constexpr size_t kStoredSubjectMax = 71;
constexpr char kReplacement = '?';

struct AssumedState {
  bool entered = false;  // an area was entered: the set is for its messages
  std::string area_tag;
  std::string name = "IBMPC";
  int level = 0;
};

AssumedState& assumed() {
  static AssumedState s;
  return s;
}

CodePageId local_page() {
  return config().display_code_page;
}

// A map built through iconv (or the knowledge that none can be), by direction, name and page.
struct BuiltMap {
  MapDirection direction;
  std::string name;  // upper-cased
  CodePageId page;
  std::optional<CharsetMap> map;
};

const std::optional<CharsetMap>& built_map(std::string_view name, MapDirection direction) {
  static std::deque<BuiltMap> built;
  const std::string key = upper_ascii(name);
  for (const BuiltMap& entry : built)
    if (entry.direction == direction && entry.page == local_page() && entry.name == key)
      return entry.map;
  if (built.size() == kBuiltMapsKept) built.pop_front();
  BuiltMap entry{direction, key, local_page(), CharsetMap{}};
  const bool ok = direction == MapDirection::read
                      ? build_read_map(name, local_page(), &*entry.map)
                      : build_write_map(name, local_page(), &*entry.map);
  if (!ok) entry.map.reset();
  built.push_back(std::move(entry));
  return built.back().map;
}

// The level a set is read at by the built-in table; 0 when it is not known.
int builtin_level(std::string_view name) {
  if (is_utf8_charset(name)) return kCharsetLevelUtf8;
  const std::optional<CharsetMap>& map = built_map(name, MapDirection::read);
  return map ? map->level : 0;
}

// The read map of a set at a level into the current map: the map file's, else the built one.
// The level to translate at, 0 when neither exists.
int find_read_map(std::string_view name, int level) {
  if (is_utf8_charset(name)) return kCharsetLevelUtf8;
  if (load_charset_map(name, level, MapDirection::read) == 1) return level;
  if (is_local_charset(name, local_page())) return 0;
  const std::optional<CharsetMap>& map = built_map(name, MapDirection::read);
  if (!map) return 0;
  current_charset_map() = *map;
  return map->level;
}

// The sorted high half of a page, for finding the byte of a character.
struct PageIndex {
  std::array<std::pair<char32_t, uint8_t>, 128> entries;
};

const PageIndex& page_index(CodePageId page) {
  static std::array<std::optional<PageIndex>, 3> indexes;
  std::optional<PageIndex>& index = indexes[static_cast<size_t>(page)];
  if (!index) {
    index.emplace();
    for (int i = 0; i < 128; ++i)
      index->entries[i] = {code_page_to_unicode(page, static_cast<uint8_t>(0x80 + i)),
                           static_cast<uint8_t>(0x80 + i)};
    std::sort(index->entries.begin(), index->entries.end());
  }
  return *index;
}

char local_byte(char32_t c, const PageIndex& index) {
  if (c < 0x80) return static_cast<char>(c);
  const auto it = std::lower_bound(index.entries.begin(), index.entries.end(),
                                   std::pair<char32_t, uint8_t>{c, 0});
  return it != index.entries.end() && it->first == c ? static_cast<char>(it->second) : kReplacement;
}

// Bytes of a UTF-8 character with this first byte; 0 for a byte that cannot begin one.
size_t utf8_length(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The length of the run of characters below 128 that starts at `at`, copied in one piece.
size_t ascii_run(std::string_view text, size_t at) {
  size_t end = at;
  while (end < text.size() && static_cast<uint8_t>(text[end]) < 0x80) ++end;
  return end - at;
}

bool is_continuation(uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// UTF-8 into the display page, one byte per character; a malformed sequence gives one "?".
// With keep_tail, a character cut by the end of the text is left in tail instead.
std::string decode_utf8(std::string_view text, bool keep_tail, std::string* tail) {
  const PageIndex& index = page_index(local_page());
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    const uint8_t lead = static_cast<uint8_t>(text[at]);
    if (lead < 0x80) {
      const size_t run = ascii_run(text, at);
      out.append(text.substr(at, run));
      at += run;
      continue;
    }
    const size_t length = utf8_length(lead);
    if (length == 0) {
      out += kReplacement;
      ++at;
      continue;
    }
    size_t have = 1;
    while (have < length && at + have < text.size() &&
           is_continuation(static_cast<uint8_t>(text[at + have])))
      ++have;
    if (have < length) {
      if (at + have == text.size() && keep_tail) {
        tail->assign(text.substr(at));
        return out;
      }
      out += kReplacement;
      at += have;
      continue;
    }
    char32_t c = lead & (0xFF >> (length + 1));
    for (size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<uint8_t>(text[at + i]) & 0x3F);
    at += length;
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
      out += kReplacement;
    } else if (c != 0xFEFF) {  // a byte-order mark is not a character of the text
      out += local_byte(c, index);
    }
  }
  return out;
}

std::string encode_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (char ch : text) {
    const uint8_t byte = static_cast<uint8_t>(ch);
    if (byte < 0x80) {
      out += ch;
    } else {
      append_utf8(out, code_page_to_unicode(local_page(), byte));
    }
  }
  return out;
}

// The text cut to at most max bytes without splitting a UTF-8 character.
void cut_utf8(std::string& text, size_t max) {
  if (text.size() <= max) return;
  size_t end = max;
  while (end > 0 && is_continuation(static_cast<uint8_t>(text[end]))) --end;
  text.resize(end);
}

std::string translate_with(const CharsetMap& map, std::string_view text, int level) {
  if (level == 0) return std::string(text);
  if (level == kCharsetLevelUtf8) return decode_utf8(text, false, nullptr);
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (size_t at = 0; at < text.size(); ++at) {
    const uint8_t c = static_cast<uint8_t>(text[at]);
    if (level == 2 && c < 0x80) {
      const size_t run = ascii_run(text, at);
      out.append(text.substr(at, run));
      at += run - 1;
      continue;
    }
    const auto& entry = map.table[c & 0x7F];
    const uint8_t first = entry[0], second = entry[1];
    if (first <= 1) {
      if (second != 0) out += static_cast<char>(second);
    } else if (first >= 0x20 && first <= 0x7F && second >= 0x20) {
      out += static_cast<char>(first);
      out += static_cast<char>(second);
    } else {
      out += kReplacement;
    }
  }
  return out;
}

void translate_field(const CharsetMap& map, std::string& field, int level) {
  field = translate_with(map, field, level);
  if (field.size() > kTranslatedFieldMax) field.resize(kTranslatedFieldMax);
}

// The name and level a CHRS or CHARSET line gives ("CHRS: %s %hd"); level -1 when only the
// name is read, none when not even that.
struct SetLine {
  std::string name;
  int level = -1;
};

std::optional<SetLine> read_set_line(const std::string& kludge, const char* keyword) {
  std::vector<char> name(kludge.size() + 1, '\0');
  short level = 0;
  const std::string format = std::string(keyword) + ": %s %hd";
  const int read = std::sscanf(kludge.c_str(), format.c_str(), name.data(), &level);
  if (read < 1) return std::nullopt;
  SetLine line{cut(name.data(), kControlNameMax), read == 2 ? level : -1};
  return line;
}

// The set line of a control string: CHRS first, then CHARSET.
std::optional<SetLine> set_line_of(std::string_view control, bool* from_chrs) {
  if (const auto chrs = ctrl_get(control, "CHRS")) {
    *from_chrs = true;
    return read_set_line(*chrs, "CHRS");
  }
  *from_chrs = false;
  if (const auto charset = ctrl_get(control, "CHARSET")) return read_set_line(*charset, "CHARSET");
  return std::nullopt;
}

bool is_charset_word(std::string_view name) {
  const auto& words = config().charset_words;
  return std::any_of(words.begin(), words.end(),
                     [&](const std::string& word) { return equals_nocase(word, name); });
}

// The level of a message read with this assumed set (its level found and kept on first use).
int read_level(std::string_view control, AssumedState& s) {
  std::string name;
  int level = 0;
  bool from_chrs = false;
  const bool has_line = ctrl_get(control, "CHRS") || ctrl_get(control, "CHARSET");
  if (has_line) {
    const std::optional<SetLine> line = set_line_of(control, &from_chrs);
    if (line) {
      name = line->name;
      if (line->level >= 0) {
        level = line->level;
      } else if (is_utf8_charset(name)) {
        // A UTF-8 text shown byte by byte would be garbage whatever level it forgot to name.
        level = kCharsetLevelUtf8;
      } else if (!from_chrs) {
        level = charset_level(name);
        if (level == 0) level = builtin_level(name);
      }
    }
  } else {
    name = s.name;
    if (s.level == 0) {
      s.level = charset_level(s.name);
      if (s.level == 0) s.level = builtin_level(s.name);
    }
    level = s.level;
  }
  if (equals_nocase(name, "IBMPC") || equals_nocase(name, "ASCII")) return 0;
  if (level == 0) return 0;
  return find_read_map(name, level);
}

}  // namespace

std::string translate_text(std::string_view text, int level) {
  return translate_with(current_charset_map(), text, level);
}

void translate_header(MsgHeader& header, int level) {
  for (std::string* field : {&header.from, &header.to, &header.subject})
    translate_field(current_charset_map(), *field, level);
}

int charset_read_level(std::string_view control) {
  return read_level(control, assumed());
}

void charset_enter_area(const AreaRecord& area) {
  assumed() = AssumedState{true, area.tag, cut(area.charset_in, kAssumedNameMax), 0};
}

void charset_assume(std::string_view name) {
  AssumedState& s = assumed();
  s.name = cut(name, kAssumedNameMax);
  s.level = 0;
}

const std::string& assumed_charset() {
  return assumed().name;
}

bool charset_area_entered(const AreaRecord& area) {
  const AssumedState& s = assumed();
  return s.entered && equals_nocase(s.area_tag, area.tag);
}

void charset_reset() {
  assumed() = AssumedState{};
}

ReadTranslation::ReadTranslation(std::string_view control)
    : level_(charset_read_level(control)), map_(current_charset_map()) {}

ReadTranslation::ReadTranslation(std::string_view control, const AreaRecord& area) {
  if (charset_area_entered(area)) {
    level_ = read_level(control, assumed());
  } else {
    AssumedState other{true, area.tag, cut(area.charset_in, kAssumedNameMax), 0};
    level_ = read_level(control, other);
  }
  map_ = current_charset_map();
}

void ReadTranslation::field(std::string& text) const {
  if (level_ != 0) translate_field(map_, text, level_);
}

void ReadTranslation::piece(std::string& text, bool last) {
  if (level_ != kCharsetLevelUtf8) {
    if (level_ != 0) text = translate_with(map_, text, level_);
    return;
  }
  std::string input = std::move(pending_);
  pending_.clear();
  input += text;
  text = decode_utf8(input, !last, &pending_);
}

std::string outgoing_charset(const AreaRecord& area, const std::string* original_control) {
  if (!equals_nocase(area.charset_out, "AUTO")) return area.charset_out;
  bool from_chrs = false;
  if (original_control) {
    const std::optional<SetLine> line = set_line_of(*original_control, &from_chrs);
    if (line && !line->name.empty()) return line->name;
  }
  return area.charset_in;
}

WriteTranslation::WriteTranslation(std::string_view charset) {
  if (equals_nocase(charset, "ASCII")) {
    kind_ = Kind::map;
  } else if (is_utf8_charset(charset)) {
    chrs_line_ =
        "\x01"
        "CHRS: UTF-8 4";
    kind_ = Kind::utf8;
    return;
  } else {
    chrs_line_ =
        "\x01"
        "CHRS: " +
        std::string(charset) + (is_charset_word(charset) ? " 1" : " 2");
    if (equals_nocase(charset, "IBMPC")) return;
    if (load_charset_map(charset, 2, MapDirection::write) == 1) {
      map_ = current_charset_map();
      kind_ = Kind::map;
      return;
    }
    if (is_local_charset(charset, local_page())) return;
    if (const std::optional<CharsetMap>& built = built_map(charset, MapDirection::write)) {
      map_ = *built;
      kind_ = Kind::map;
      return;
    }
    chrs_line_.clear();
  }
  // ASCII, and a set nobody can write: through the ASCII map, from the file or built in.
  kind_ = Kind::map;
  if (load_charset_map("ASCII", 2, MapDirection::write) == 1) {
    map_ = current_charset_map();
  } else if (const std::optional<CharsetMap>& built = built_map("ASCII", MapDirection::write)) {
    map_ = *built;
  } else {
    // Without any ASCII map the characters from 128 up cannot be written as anything better.
    for (auto& entry : map_.table) entry = {0, static_cast<uint8_t>(kReplacement)};
  }
}

std::string WriteTranslation::control(std::string_view control) const {
  std::string result(control);
  ctrl_remove(result, "CHRS");
  ctrl_remove(result, "CHARSET");
  return result + chrs_line_;
}

std::string WriteTranslation::text(std::string_view local) const {
  switch (kind_) {
    case Kind::none:
      return std::string(local);
    case Kind::map:
      return translate_with(map_, local, 2);
    case Kind::utf8:
      return encode_utf8(local);
  }
  return std::string(local);
}

void WriteTranslation::header(MsgHeader& header) const {
  for (std::string* field : {&header.from, &header.to, &header.subject}) {
    *field = text(*field);
    if (kind_ == Kind::utf8) {
      cut_utf8(*field, field == &header.subject ? kStoredSubjectMax : kStoredNameMax);
    } else if (field->size() > kTranslatedFieldMax) {
      field->resize(kTranslatedFieldMax);
    }
  }
}

std::string charset_for_writing(std::string_view name, TextBlocks& blocks, std::string_view control,
                                MsgHeader& header) {
  const WriteTranslation translation(name);
  translation.header(header);
  blocks.change_each([&](const std::string& text) { return translation.text(text); });
  return translation.control(control);
}

}  // namespace ketlo
