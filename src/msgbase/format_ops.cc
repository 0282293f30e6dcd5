// The four formats' rows and the registry.
#include "msgbase/format_ops.h"

#include <array>

#include "core/area_type.h"
#include "msgbase/addressee_keys.h"
#include "msgbase/formats.h"
#include "msgbase/jam_addressee_scan.h"
#include "msgbase/jam_scan.h"
#include "msgbase/lastread_records.h"
#include "msgbase/message_scan.h"
#include "msgbase/msg.h"
#include "msgbase/squish.h"
#include "msgbase/squish_index.h"
#include "msgbase/squish_scan.h"

namespace ketlo {
namespace {

// Holds one constant row per message-base format and the lookups that pick a row. The type-bit,
// keyword, word and option-letter lookups share find_format, which walks kFormats from the front
// and returns the first row its predicate accepts. The rows are constants that live as long as the
// program, so callers may keep the pointers and must not free them. The order of kFormats decides
// which format wins when a type word carries several format bits.
constexpr FormatOps kSquish{
    .type_bit = kAreaSquish,
    .name = "Squish",
    .word = "squish",
    .keyword = "squish",
    .option = '$',
    .path_is_directory = false,
    .path_is_board = false,
    .numbers_are_positions = true,
    .file_lists_apart = false,
    .replies_chained = false,
    .zone_gate_attribute = false,
    .echo_tag_logged = true,
    .written_list = false,
    .lastread_in_base = false,
    .texts_file = ".SQT",
    .origin_file = ".SQO",
    .news_file = ".sqi",
    .lastread_locked = false,
    .lastread_by_name = false,
    .open = squish_area_open,
    .lastread_read = squish_read_lastread,
    .lastread_write = squish_write_lastread,
    .uid_list = nullptr,
    .message_scan = squish_scan_open,
    .count_from_index = squish_count_from_index,
    .addressee_key = squish_hash,
    .addressee_hits = nullptr,
    .trim_index = squish_index_shorten,
    .limits_get = squish_get_limits,
    .limits_set = squish_set_limits,
    .undelete = squish_undelete,
    .renumber = nullptr,
};

// Keys handed to addressee_hits come from addressee_key, so both slots must keep using the same
// hash. This is the row whose lastread_write needs the area locked first.
constexpr FormatOps kJam{
    .type_bit = kAreaJam,
    .name = "JAM",
    .word = "jam",
    .keyword = "jam",
    .option = 'J',
    .path_is_directory = false,
    .path_is_board = false,
    .numbers_are_positions = false,
    .file_lists_apart = true,
    .replies_chained = true,
    .zone_gate_attribute = true,
    .echo_tag_logged = true,
    .written_list = true,
    .lastread_in_base = true,
    .texts_file = ".JTI",
    .origin_file = ".JTO",
    .news_file = ".jdx",
    .lastread_locked = true,
    .lastread_by_name = true,
    .open = jam_area_open,
    .lastread_read = jam_read_lastread,
    .lastread_write = jam_write_lastread,
    .uid_list = jam_uid_list,
    .message_scan = jam_scan_open,
    .count_from_index = jam_count_from_index,
    .addressee_key = jam_crc,
    .addressee_hits = jam_addressee_hits,
    .trim_index = nullptr,
    .limits_get = nullptr,
    .limits_set = nullptr,
    .undelete = nullptr,
    .renumber = nullptr,
};

// The last unlock rewrites msginfo.bbs with the new counts, so watching that file shows changes on
// any board. Apart from open and the last-read pair the slots are null, so callers must test them
// before calling.
constexpr FormatOps kHudson{
    .type_bit = kAreaHudson,
    .name = "Hudson",
    .word = "hmb",
    .keyword = "hudson",
    .option = 'H',
    .path_is_directory = false,
    .path_is_board = true,
    .numbers_are_positions = true,
    .file_lists_apart = false,
    .replies_chained = false,
    .zone_gate_attribute = false,
    .echo_tag_logged = false,
    .written_list = false,
    .lastread_in_base = true,
    .texts_file = nullptr,
    .origin_file = nullptr,
    .news_file = "msginfo.bbs",
    .lastread_locked = false,
    .lastread_by_name = false,
    .open = hudson_area_open,
    .lastread_read = hudson_read_lastread,
    .lastread_write = hudson_write_lastread,
    .uid_list = nullptr,
    .message_scan = nullptr,
    .count_from_index = nullptr,
    .addressee_key = nullptr,
    .addressee_hits = nullptr,
    .trim_index = nullptr,
    .limits_get = nullptr,
    .limits_set = nullptr,
    .undelete = nullptr,
    .renumber = nullptr,
};

// With a path that is a directory, texts_file and origin_file are whole file names, while
// news_file is still a suffix. Option 0 means no letter selects this row.
constexpr FormatOps kMsg{
    .type_bit = kAreaMsg,
    .name = "*.MSG",
    .word = "sdm",
    .keyword = "msg",
    .option = 0,
    .path_is_directory = true,
    .path_is_board = false,
    .numbers_are_positions = false,
    .file_lists_apart = false,
    .replies_chained = false,
    .zone_gate_attribute = false,
    .echo_tag_logged = true,
    .written_list = false,
    .lastread_in_base = false,
    .texts_file = "ketlo.dat",
    .origin_file = "origin",
    .news_file = ".msg",
    .lastread_locked = false,
    .lastread_by_name = false,
    .open = msg_area_open,
    .lastread_read = msg_read_lastread,
    .lastread_write = msg_write_lastread,
    .uid_list = msg_uid_list,
    .message_scan = msg_scan_open,
    .count_from_index = nullptr,
    .addressee_key = nullptr,
    .addressee_hits = nullptr,
    .trim_index = nullptr,
    .limits_get = nullptr,
    .limits_set = nullptr,
    .undelete = nullptr,
    .renumber = msg_renumber,
};

// In the order the type bits are weighed; the last row is the format of a word without any.
constexpr std::array<const FormatOps*, 4> kFormats{&kSquish, &kJam, &kHudson, &kMsg};

// Converts only a-z, independent of the locale; '$' and bytes above 127 pass unchanged.
char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  // Equal lengths keep b[i] in range below and stop a prefix from matching: "ja" is not "jam".
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

template <typename Matches>
const FormatOps* find_format(Matches matches) {
  for (const FormatOps* format : kFormats)
    if (matches(*format)) return format;
  return nullptr;
}

}  // namespace

// Always yields a row: a word with both the Squish and JAM bits gives kSquish, and one that
// matches no row gives kMsg.
const FormatOps& format_ops(uint16_t type) {
  const FormatOps* found =
      find_format([type](const FormatOps& format) { return (type & format.type_bit) != 0; });
  return found ? *found : *kFormats.back();
}

// The span views the static array, so it stays valid and copies nothing.
std::span<const FormatOps* const> all_formats() {
  return kFormats;
}

// Compares exactly: "jam" finds a row, "JAM" does not, though format_by_word accepts both.
const FormatOps* format_by_keyword(std::string_view keyword) {
  return find_format([keyword](const FormatOps& format) { return keyword == format.keyword; });
}

// Hudson's word is "hmb", so "HMB" finds it here but "hudson" gives null.
const FormatOps* format_by_word(std::string_view word) {
  return find_format(
      [word](const FormatOps& format) { return equal_ignoring_case(word, format.word); });
}

const FormatOps* format_by_option(char letter) {
  return find_format([letter](const FormatOps& format) {
    // The test for 0 keeps a NUL letter from matching the *.MSG row. Only the caller's letter is
    // raised, 'j' to 'J', so a row must store its option in upper case.
    return format.option != 0 && upper(letter) == format.option;
  });
}

}  // namespace ketlo
