/*
 * Holds the constant tables that tie a configuration word to what it sets, and the lookups over
 * them. The reader first seeks a word by its CRC in kKeywords, where kind tells how value is to be
 * taken; a word without a row there is compared with kTextKeywords. For a string row, value is the
 * position of a row in kStringSettings, which names the Config field and its limits, so the two
 * tables must change together. The functions hand out spans, references and pointers into these
 * tables, which live as long as the program, so callers have nothing to free.
 */
#include "config/config_keywords.h"

#include "core/area.h"
#include "ui/colours.h"

namespace ketlo {
namespace {

// What value means depends on kind: table_keyword in config_reader.cc uses it as an index into
// import_paths, a Handler to switch on, a position in kStringSettings, a mask to set or clear in
// option_flags, an index into the colours, or the number stored with a V7 flag. LASTREAD, for
// example, has value 8 and so sets lastread_name, the ninth row of kStringSettings. A new row
// needs a CRC that no other row has, because the first match wins, and it must be the CRC of the
// word in capitals.
constexpr ConfigKeyword kKeywords[] = {
    {0x6B2D2476, "AREASBBS", KeywordKind::import_path, slot_areas_bbs},
    {0x49020778, "FASTECHOCFG", KeywordKind::import_path, slot_fastecho},
    {0xB1C99DB4, "GECHOCFG", KeywordKind::import_path, slot_gecho},
    {0x45A0D701, "XMAILCFG", KeywordKind::import_path, slot_record_areas},
    {0x2C91F418, "FMAILCFG", KeywordKind::import_path, slot_fmail},
    {0x08990652, "SOUP2SQCFG", KeywordKind::import_path, slot_soup2sq},
    {0x67B6B26A, "WTRGATECFG", KeywordKind::import_path, slot_areabase},
    // Our own: the fidoconfig of the Linux tossers.
    {0x77C4D5EC, "FIDOCONFIG", KeywordKind::import_path, slot_fidoconfig},
    {0xCDF46E64, "ADDRESS", KeywordKind::handler, uint32_t(Handler::address)},
    {0xDFF2F098, "UUCPADDRESS", KeywordKind::handler, uint32_t(Handler::uucp_address)},
    {0x36979178, "FREQATTRIBUTES", KeywordKind::handler, uint32_t(Handler::freq_attributes)},
    {0x5BFCAC2A, "AKAFORCE", KeywordKind::handler, uint32_t(Handler::akaforce)},
    {0xEF5AF063, "STARTUP_SCAN", KeywordKind::handler, uint32_t(Handler::startup_scan)},
    {0xBC230466, "STARTUP_MODE", KeywordKind::handler, uint32_t(Handler::startup_mode)},
    {0x87ABD289, "WRITENAME", KeywordKind::handler, uint32_t(Handler::write_name)},
    {0x5B77A593, "CONVERTOUTPUT", KeywordKind::handler, uint32_t(Handler::convert_output)},
    {0x3639482E, "ASSUMECHARSET", KeywordKind::handler, uint32_t(Handler::assume_charset)},
    {0xB39E5B5F, "LEVELONEOUTPUT", KeywordKind::handler, uint32_t(Handler::charset_words)},
    {0x434AA02A, "NODELIST", KeywordKind::string, 0},
    {0xD53832D9, "FDNODELIST", KeywordKind::string, 1},
    {0x7094B855, "FIDOUSER", KeywordKind::string, 2},
    {0xB041AA23, "ECHOLOG", KeywordKind::string, 3},
    {0x0ACA7512, "JAMLOG", KeywordKind::string, 4},
    {0x137F0CEF, "HUDSONPATH", KeywordKind::string, 5},
    {0xC3F6C9C3, "EDITOR", KeywordKind::string, 6},
    {0x4DF67808, "PRINTER", KeywordKind::string, 7},
    {0xCE9CE964, "LASTREAD", KeywordKind::string, 8},
    {0x8D5BAEF2, "NETMAIL_SEMAPHORE", KeywordKind::string, 9},
    {0x0EDBE083, "UUCPNAME", KeywordKind::string, 10},
    {0x1099499A, "AREALISTSORT", KeywordKind::string, 11},
    {0xF55C3E54, "CFMFILE", KeywordKind::string, 12},
    {0x936FB851, "LOCALFILES", KeywordKind::string, 13},
    {0x76735116, "DEFAULTOUTPUT", KeywordKind::string, 14},
    {0xAA31CF25, "DEFAULTINPUT", KeywordKind::string, 15},
    // Our own: a file the tosser touches after a toss, for setups that rescan then.
    {0xC13F18AC, "RESCAN_SEMAPHORE", KeywordKind::string, 16},
    {0x762BC065, "SHOWKLUDGES", KeywordKind::option, opt_show_kludges},
    {0xD9432BA7, "CCVERBOSE", KeywordKind::option, opt_cc_list_names},
    {0xBAD06F6D, "SWAP_ON_EDIT", KeywordKind::option, 0x00000004},
    {0x62A47C96, "SWAP_ON_SHELL", KeywordKind::option, 0x00000008},
    {0x4CE8B694, "CONFIRM_DELETE", KeywordKind::option, opt_confirm_delete},
    {0xA3592A71, "CONFIRM_EXIT", KeywordKind::option, opt_confirm_exit},
    {0xA7605FAC, "PERSONAL_SKIP_RECEIVED", KeywordKind::option, opt_personal_skip_received},
    {0x882115FC, "NETMAIL_TEARLINE", KeywordKind::option, opt_netmail_tearline},
    {0x3ED55ED3, "MOVE_NOTES", KeywordKind::option, opt_move_note},
    {0x5ECE3FE4, "INTLFORCE", KeywordKind::option, opt_netmail_intl},
    {0xFE5B70C1, "END_OF_AREA_MENU", KeywordKind::option, opt_end_of_area_box},
    {0xFFF5B6E8, "CONFIRM_EDIT_EXIT", KeywordKind::option, opt_confirm_abort},
    {0x461C9DAD, "SHOW_EDIT_HCR", KeywordKind::option, opt_show_paragraph_marks},
    {0x3B43D7C5, "JUMPY_EDIT", KeywordKind::option, opt_input_overwrite_first},
    {0xF34392CE, "LOWLEVELKB", KeywordKind::option, opt_bios_keyboard},
    {0xB6D083DD, "CLOCK", KeywordKind::option, opt_clock},
    {0x530CD283, "AKAMATCHING", KeywordKind::option, opt_aka_matching},
    {0x8A445D20, "EMPTY_TEARLINE", KeywordKind::option, opt_pid_line},
    {0x875D0D15, "ARCMAILATTACH", KeywordKind::option, opt_flags_kludge},
    {0xD58E312A, "READNETAREAS", KeywordKind::option, opt_import_netmail},
    {0x544BE79F, "READLOCALAREAS", KeywordKind::option, opt_import_local},
    {0xF9B34218, "ENTERMARKS", KeywordKind::option, 0x00200000},
    {0x8E5F1C02, "JAM_ZONEGATE_BIT", KeywordKind::option, opt_jam_zonegate_attr},
    {0xA03CE2B3, "JAMGETLAST", KeywordKind::option, opt_jam_lastread_field},
    {0x1EAF110D, "EDITSAVEMENU", KeywordKind::option, opt_save_menu},
    {0x6932CAE6, "SPELLCHECK_DEFAULT", KeywordKind::option, opt_spellcheck_default},
    {0x2275D970, "INTERNET_EMPTY_LINE", KeywordKind::option, opt_blank_after_to},
    {0x76EC16EE, "NOSPACE_PASSWORD", KeywordKind::option, opt_frq_password_joined},
    {0x1AEBF517, "REPLYTOCFM", KeywordKind::option, opt_auto_receipt},
    {0x451710C7, "RESPECTPRIVATE", KeywordKind::option, opt_private_visibility},
    {0x96D8C9B9, "COLOR_ASBAR", KeywordKind::colour, colour_area_header},
    {0x3D923EF2, "COLOR_ASFRAME", KeywordKind::colour, colour_list_frame},
    {0x56B90E19, "COLOR_ASTEXT", KeywordKind::colour, colour_list_text},
    {0x9C374D8B, "COLOR_ASHIGH", KeywordKind::colour, colour_list_bar},
    {0x1588EA0C, "COLOR_ASSPECIAL", KeywordKind::colour, colour_list_hot},
    {0x38E35A91, "COLOR_ASACCENT", KeywordKind::colour, colour_attr_hot},
    {0x6BBA4DA1, "COLOR_ASHIGHACCENT", KeywordKind::colour, colour_list_bar_hot},
    {0xB31A828C, "COLOR_MSGHEADER", KeywordKind::colour, colour_header_text},
    {0x2920DC6D, "COLOR_MSGDATE", KeywordKind::colour, colour_header_top},
    {0x2E4D1874, "COLOR_MSGDATA", KeywordKind::colour, colour_header_label},
    {0xBBBE5571, "COLOR_MSGLINKS", KeywordKind::colour, colour_title},
    {0xD567BAAE, "COLOR_MSGATTRIBS", KeywordKind::colour, colour_marked},
    {0x52AA5FE1, "COLOR_MSGLINE", KeywordKind::colour, colour_header_rule},
    {0xB8354CD0, "COLOR_MSGTEXT", KeywordKind::colour, colour_text},
    {0x014D3F9D, "COLOR_MSGQUOTE", KeywordKind::colour, colour_quote},
    {0x03997C53, "COLOR_MSGORIGIN", KeywordKind::colour, colour_origin},
    {0x5600B5DE, "COLOR_MSGKLUDGE", KeywordKind::colour, colour_kludge},
    {0x14FB2CBB, "COLOR_MSGBAR", KeywordKind::colour, colour_status},
    {0x182F0F77, "COLOR_MSGBARACCENT", KeywordKind::colour, colour_status_hot},
    {0xADB7A5A1, "COLOR_MSGSPECIAL", KeywordKind::colour, colour_highlight},
    {0x2FBDA7E3, "COLOR_ENTRY", KeywordKind::colour, colour_input},
    {0x1800A5E4, "COLOR_EDITCURNORMAL", KeywordKind::colour, colour_edit_text},
    {0xE2657911, "COLOR_EDITCURQUOTE", KeywordKind::colour, colour_edit_quote},
    {0x62B47309, "COLOR_EDITHCR", KeywordKind::colour, colour_edit_mark},
    {0x24B94571, "COLOR_EDITBLOCK", KeywordKind::colour, colour_block},
    {0x0A0F25C7, "COLOR_EDITCURBLOCK", KeywordKind::colour, colour_edit_block},
    {0x86D728C7, "COLOR_POPFRAME", KeywordKind::colour, colour_box_frame},
    {0x18E838AC, "COLOR_POPTEXT", KeywordKind::colour, colour_box_text},
    {0x18196C61, "COLOR_POPTITLE", KeywordKind::colour, colour_box_title},
    {0x27D45858, "COLOR_FINDACTIVE", KeywordKind::colour, colour_form_frame},
    {0x145140C4, "COLOR_FINDPASSIVE", KeywordKind::colour, colour_form_frame_alt},
    {0x63A8243C, "COLOR_FINDTEXT", KeywordKind::colour, colour_form_text},
    {0xF5D07098, "COLOR_FINDDATA", KeywordKind::colour, colour_form_value},
    {0xA92667AE, "COLOR_FINDHIGH", KeywordKind::colour, colour_form_bar},
    {0x0BAB76B1, "COLOR_FINDACCENT", KeywordKind::colour, colour_form_hot},
    {0x87564BAD, "V7MODEMTYPEBIT", KeywordKind::v7_kind, 1},
    {0x793C2A81, "V7MODEMTYPEVALUE", KeywordKind::v7_kind, 2},
    {0x326BDD3A, "V7NODEFLAGBIT", KeywordKind::v7_kind, 3},
};

// The string rows of kKeywords fix the order here, as their values 0 to 16 are positions in this
// table: a row put in the middle would shift every later setting to the wrong field, so a new one
// goes at the end with the next number. The length cuts the rows that are not paths, while the
// reader checks a path against PATH_MAX and keeps it whole. LASTREAD is not marked as a path, so
// its value is not joined to the configuration directory. EDITOR and PRINTER take the whole line
// so that arguments survive, and npos sets no limit.
const StringSetting kStringSettings[] = {
    {&Config::v7_nodelist_dir, 99, true},
    {&Config::fd_nodelist_dir, 99, true},
    {&Config::user_list_file, 99, true},
    {&Config::echotoss_log, 99, true},
    {&Config::jam_list_dir, 99, true},
    {&Config::hudson_path, 99, true},
    {&Config::editor, 99, false, true},
    {&Config::printer_device, std::string::npos, false, true},
    {&Config::lastread_name, 19},
    {&Config::netmail_semaphore, 99, true},
    {&Config::uucp_gate_name, 35},
    {nullptr, 5},  // the area list keeps its own sort keys,
    {&Config::receipt_template, 119, true},
    {&Config::attach_copy_dir, 99, true},
    {&Config::default_output_charset, 7},
    {&Config::default_assume_charset, 7},
    {&Config::rescan_semaphore, 99, true},
};

// Searched only after the CRC lookup has failed. Whole words are compared with the capitals that
// read_line makes, so each word here has to be in capitals, and MACRO is not mistaken for
// USENETMACRO. The five area keywords share one enumerator and differ in the kind that area_line
// stores. A text row must name a Config field, because text_keyword writes through that pointer
// without a test: ORIGIN, for example, reads a quoted value and keeps at most 65 characters, while
// EXESIGN takes the rest of the line up to 99.
const TextKeywordEntry kTextKeywords[] = {
    {"NETAREA", TextKeyword::area, kKindNetmail},
    {"LOCALAREA", TextKeyword::area, kKindLocal},
    {"ECHOAREA", TextKeyword::area, kKindEchomail},
    {"NEWSAREA", TextKeyword::area, kKindNews},
    {"MAILAREA", TextKeyword::area, kKindMail},
    {"MACRO", TextKeyword::macro},
    {"USENETMACRO", TextKeyword::usenet_macro},
    {"NAME", TextKeyword::name},
    {"ORIGIN", TextKeyword::text, 0, &Config::origin, TextForm::quoted, 65},
    {"SIGNOFF", TextKeyword::text, 0, &Config::signoff, TextForm::quoted, 300},
    {"INCLUDE", TextKeyword::include},
    {"HELLO", TextKeyword::text, 0, &Config::hello, TextForm::quoted, 300},
    {"REPHELLO", TextKeyword::text, 0, &Config::rephello, TextForm::quoted, 300},
    {"FOLLOWHELLO", TextKeyword::text, 0, &Config::followhello, TextForm::quoted, 300},
    {"STARTUP_LINES", TextKeyword::startup_lines},
    {"EXESIGN", TextKeyword::text, 0, &Config::exe_sign, TextForm::rest, 99},
    {"EXECRYPT", TextKeyword::text, 0, &Config::exe_crypt, TextForm::rest, 99},
    {"EXESPELL", TextKeyword::text, 0, &Config::exe_spell, TextForm::rest, 99},
    {"EXECRYPTSIGN", TextKeyword::text, 0, &Config::exe_cryptsign, TextForm::rest, 99},
    // Kept for the squish.cfg import that runs after ketlo.cfg has been read.
    {"SQUISHCFG", TextKeyword::text, 0, &Config::squish_cfg, TextForm::word, 255},
    {"KILL_ORIGINAL", TextKeyword::kill_original},
    {"ZONEGATE", TextKeyword::zonegate},
    {"SQUISH_OFFSET", TextKeyword::squish_offset},
    {"HUDSON_OFFSET", TextKeyword::hudson_offset},
    {"DRIVEREPLACE", TextKeyword::drive_replace},
    {"DISPLAYCODEPAGE", TextKeyword::display_code_page},
};

}  // namespace

// Gives the rows themselves, word included, for callers that walk the whole table instead of
// looking up one CRC.
std::span<const ConfigKeyword> config_keywords() {
  return kKeywords;
}

// Compares the CRC alone and not the word, so the caller must pass the CRC of the word in
// capitals; read_line upper-cases it in place first. Null is a normal answer, since it sends the
// reader on to the text keywords. The pointer leads into the constant table and stays valid for
// the whole run.
const ConfigKeyword* find_config_keyword(uint32_t crc) {
  for (const ConfigKeyword& keyword : kKeywords)
    if (keyword.crc == crc) return &keyword;
  return nullptr;
}

// The index is not checked, so it has to come from the value of a string row in kKeywords, 0 to
// 16. Index 11, AREALISTSORT, yields a row whose field is null, and callers have to test for that
// before they use the pointer.
const StringSetting& string_setting(uint32_t index) {
  return kStringSettings[index];
}

// The reader takes the first row that equals the word, so the order would matter only if a word
// stood here twice.
std::span<const TextKeywordEntry> text_keywords() {
  return kTextKeywords;
}

}  // namespace ketlo
