// The keyword tables of ketlo.cfg.
//
// Most keywords are found by the keyword_crc of the upper-cased word (core/crc32.h) in six
// tables searched in a fixed order: import paths, handler keywords, string settings, option
// bits, colours and V7 flag kinds. The remaining keywords (area lines, names, texts, includes …)
// are compared as text. Each CRC entry also carries its word, which is what the documentation
// and the sample configuration use; a test keeps the word and the CRC in agreement.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "config/config.h"

namespace ketlo {

enum class KeywordKind : uint8_t { import_path, handler, string, option, colour, v7_kind };

// The keywords whose value needs more than storing a text or a bit.
enum class Handler : uint8_t {
  address,          // appends an own address
  uucp_address,     // the internet gateway's address
  freq_attributes,  // attributes of file-request messages
  akaforce,         // appends an AKAFORCE rule
  startup_scan,     // which scan runs at start
  startup_mode,     // which areas the area selection screen lists at start
  write_name,       // appends an output file
  convert_output,   // ConvertOutput rules
  assume_charset,   // AssumeCharset rules
  charset_words,    // the character-set word list
};

struct ConfigKeyword {
  uint32_t crc;
  const char* word;
  KeywordKind kind;
  // import_path: ImportSlot; handler: Handler; string: index for string_setting(); option: the
  // bit; colour: ColourSlot; v7_kind: 1-3.
  uint32_t value;
};

// A string setting: the next word, one trailing separator removed, cut to `max` characters.
struct StringSetting {
  std::string Config::*field;  // null for the area sort keys, which the area list keeps
  size_t max;
  bool is_path = false;     // a relative one is taken from the configuration directory
  bool whole_line = false;  // a command with its arguments ("nano -R"), not one word
};

// The six CRC tables in their search order.
std::span<const ConfigKeyword> config_keywords();

// The first entry with this CRC, or null.
const ConfigKeyword* find_config_keyword(uint32_t crc);

const StringSetting& string_setting(uint32_t index);

// The keywords compared as text (after upper-casing).
enum class TextKeyword : uint8_t {
  area,  // an area line; TextKeywordEntry::area_kind says which kind
  macro,
  usenet_macro,
  name,
  text,  // a text setting; TextKeywordEntry::text, form and max say which and how
  include,
  startup_lines,
  kill_original,
  zonegate,
  squish_offset,
  hudson_offset,
  drive_replace,
  display_code_page,
};

// How a text setting takes its value from the line.
enum class TextForm : uint8_t { word, rest, quoted };

struct TextKeywordEntry {
  const char* word;
  TextKeyword keyword;
  uint16_t area_kind = 0;               // area lines: kKindNetmail … kKindMail
  std::string Config::*text = nullptr;  // text settings: the field,
  TextForm form = TextForm::word;       // how its value is read,
  size_t max = 0;                       // and the most characters kept
};

// In the order they are compared.
std::span<const TextKeywordEntry> text_keywords();

}  // namespace ketlo
