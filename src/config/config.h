// The settings record: everything ketlo.cfg sets, in one process-wide instance.
//
// The configuration reader fills it once at start-up; every other room reads it. Three tables
// that the configuration fills live with the rooms that use them and are not repeated here:
// the own addresses (core/address.h own_addresses()), the area list with its sort keys
// (core/area.h area_list()) and the colour slots (ui/colours.h colours()). config_reset()
// clears all of them together, as start-up does before reading and tests do between cases.
//
// Files of this folder:
//   config.h/.cc            the settings record (this file)
//   config_reader.h/.cc     reading ketlo.cfg and its includes; config_keywords the tables
//   config_report.h/.cc     the readers' messages; line_scan.h/.cc taking lines apart
//   keyfile.h/.cc           ketkeys.cfg: bindings (key_names), macros, user_menu
//   commands.h/.cc          the command codes and the word lookup (the rows are the screens')
//   startup_checklist.h     what the readers draw on the start-up screen
//   charset_maps.h/.cc      readmaps.dat and writmaps.dat: records, caches, miss lists
//   charset_table.h/.cc     the FidoNet character-set names and their maps built by iconv
//   charset_rules.h/.cc     ConvertOutput and AssumeCharset applied to the areas
//   user_names.h/.cc        the user's names in effect and the one check against them
//   tool_config.h/.cc       the configuration as ketmsg and ketnl take it (zone, user name)
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/address.h"
#include "platform/codepage.h"

namespace ketlo {

// Bits of Config::option_flags. Three further bits (0x4, 0x8, 0x200000) are accepted from the
// file and have no effect.
enum : uint32_t {
  opt_show_kludges = 0x00000001,
  opt_cc_list_names = 0x00000002,
  opt_confirm_delete = 0x00000010,
  opt_confirm_exit = 0x00000020,
  opt_personal_skip_received = 0x00000040,
  opt_netmail_tearline = 0x00000080,
  opt_move_note = 0x00000100,
  opt_netmail_intl = 0x00000200,
  opt_end_of_area_box = 0x00000400,
  opt_confirm_abort = 0x00000800,
  opt_show_paragraph_marks = 0x00001000,
  opt_input_overwrite_first = 0x00002000,
  opt_bios_keyboard = 0x00004000,
  opt_clock = 0x00008000,
  opt_aka_matching = 0x00010000,
  opt_pid_line = 0x00020000,
  opt_flags_kludge = 0x00040000,
  opt_import_netmail = 0x00080000,
  opt_import_local = 0x00100000,
  opt_jam_zonegate_attr = 0x00400000,
  opt_jam_lastread_field = 0x00800000,
  opt_save_menu = 0x01000000,
  opt_spellcheck_default = 0x02000000,
  opt_blank_after_to = 0x04000000,
  opt_frq_password_joined = 0x08000000,
  opt_auto_receipt = 0x10000000,
  opt_private_visibility = 0x20000000,
};
inline constexpr uint32_t kDefaultOptionFlags = 0x0480ED90;

// Limits of the list-valued settings.
inline constexpr size_t kMaxNames = 20;
inline constexpr size_t kMaxV7Flags = 50;

// One of the user's own names. The CRC of the first finds the user's JAM last-read record;
// the keys the indexes keep for addressees come from each format's table (addressee_key).
struct NameEntry {
  std::string name;      // at most 39 characters
  uint32_t jam_crc = 0;  // crc32_block of the name with A-Z lower-cased, start 0xFFFFFFFF
};

// An address macro: typing the key in the header fills name, address and subject.
struct AddressMacro {
  std::string key;   // at most 19
  std::string name;  // at most 99
  NetAddress address;
  std::string subject;         // at most 99
  std::string usenet_address;  // at most 100; empty for a plain MACRO
};

// Forces own address `aka` for destinations matching `pattern` (parts may be kAddressWildcard).
struct AkaForceRule {
  NetAddress pattern;
  uint32_t aka = 0;
};

// A named V7 nodelist flag bit; read and kept, used by no look-up.
struct V7FlagDef {
  int16_t value = 0;
  std::string name;  // at most 9
  uint8_t kind = 0;  // 1, 2 or 3: which of the three V7 flag keywords defined it
};

// A ConvertOutput or AssumeCharset rule: areas whose tag matches the pattern get the set.
struct CharsetRule {
  std::string charset;  // upper-cased, at most 7
  std::string area_pattern;
};

// The tosser configurations whose areas are imported after ketlo.cfg has been read; the slot
// order is the order in which they are imported (squish.cfg, kept in squish_cfg, comes first).
// The last slot is the fidoconfig of the Linux tossers, a keyword of our own.
enum ImportSlot : int {
  slot_areas_bbs = 0,
  slot_fastecho = 1,
  slot_gecho = 2,
  slot_record_areas = 3,
  slot_fmail = 4,
  slot_soup2sq = 5,
  slot_areabase = 6,
  slot_fidoconfig = 7,
};
inline constexpr int kImportSlotCount = 8;

struct Config {
  std::vector<AddressMacro> macros;      // MACRO and USENETMACRO, in file order
  std::vector<AkaForceRule> akaforce;    // in file order
  std::string config_dir;                // no trailing separator
  uint8_t startup_view = 0;              // 0 all, 1 tagged, 2 with unread, 3 tagged with unread
  std::array<char, 26> drive_replace{};  // replacement drive letter for a-z, 0 = none
  std::vector<NameEntry> names;          // at most kMaxNames; the first is the default sender
  NetAddress uucp_gate_address;
  std::string uucp_gate_name;     // 35
  std::string v7_nodelist_dir;    // path, never cut; while set, no nodelist look-up succeeds
  std::string fd_nodelist_dir;    // path, never cut
  std::string user_list_file;     // path, never cut
  std::string attach_copy_dir;    // path, never cut
  std::string origin;             // 65
  std::string signoff;            // 300
  std::string echotoss_log;       // path, never cut
  std::string editor;             // 99; empty or "INTERNAL" = the internal editor
  std::string exe_sign;           // 99
  std::string exe_crypt;          // 99
  std::string exe_cryptsign;      // 99
  std::string exe_spell;          // 99
  uint8_t internal_editor = 0;    // 1 when editor is "INTERNAL" (any case)
  std::string hudson_path;        // path, never cut; empty = no Hudson base
  std::string jam_list_dir;       // path, never cut
  std::string netmail_semaphore;  // path, never cut
  std::string rescan_semaphore;   // path, never cut; every area is counted again when it changes
  uint32_t option_flags = kDefaultOptionFlags;
  uint8_t kill_original = 0;  // 0 no, 1 yes, 2 ask
  uint8_t zonegate = 0;       // 0 no, 1 yes, 2 ask
  uint32_t frq_attributes = 0;
  std::string lastread_name = "lastread";  // 19
  uint16_t squish_lastread_offset = 0;
  uint16_t hudson_lastread_offset = 0;
  std::string rephello;     // 300
  std::string hello;        // 300
  std::string followhello;  // 300
  std::string print_file;   // path, never cut; config_dir + "/ketlo.prn" until WRITENAME names one
  std::string receipt_template;                  // path, never cut
  std::vector<std::string> output_files;         // paths, never cut
  std::string printer_device = "PRN";            // the whole line
  uint8_t startup_lines = 0;                     // 25, 28 or 50; 0 keeps the terminal's size
  std::vector<V7FlagDef> v7_flags;               // at most kMaxV7Flags
  std::vector<std::string> charset_words;        // upper-cased
  std::string default_output_charset = "ASCII";  // 7; copied into areas defined after it
  std::string default_assume_charset = "IBMPC";  // 7; copied into areas defined after it
  std::vector<CharsetRule> convert_output_rules;
  std::vector<CharsetRule> assume_charset_rules;
  int32_t startup_command = 0;  // 0, cmd_area_scan_rest or cmd_area_personal_scan
  std::array<std::string, kImportSlotCount> import_paths;
  std::string squish_cfg;
  // The PC code page of the display (DISPLAYCODEPAGE); the screen layer takes it from here.
  CodePageId display_code_page = CodePageId::cp437;
};

Config& config();

// Clears the settings record, the own addresses, the area list and the colour slots.
void config_reset();

// True when an option bit is set.
bool option_set(uint32_t option);

}  // namespace ketlo
