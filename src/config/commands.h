// Command codes: what a bound key stands for in the screen of its context.
//
// Every bindable command is a negative code, numbered within its context: from -1 area
// selection, from -100 internal editor, from -200 message reader, from -300 message list. A
// code has an effect only in the screen of its context; elsewhere it is ignored like an unknown
// key. The key file names commands by words; the words are found through their keyword_crc
// (core/crc32.h).
//
// Each screen keeps its commands in a table of its own, one row per command with its code, its
// word, its line of help and its handler: area selection (areas/select_area.h), the message
// reader (reader/reader_commands.h), the message list (reader/message_list.h) and the internal
// editor (writer/internal_editor.h). The program gathers their words (app/command_words.h) for
// the key-file reader; this file names the codes, which screens also queue for each other.
//
// A new command is: its code below, its row and handler in its screen's table, a key in
// share/ketkeys.cfg (and in examples/demo/ketkeys.cfg, the demo's copy), a line on its screen's
// help page (help/ketlo-help.txt) and its row in docs/configuration.md with the row's help line;
// then `cmake --build build --target readme-keys` writes README.md's key map again. Tests fail
// while the key file, the demo's copy, the document or the README miss it.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "core/crc32.h"
#include "ui/keys.h"

namespace ketlo {

enum CommandCode : int16_t {
  // Area selection (context AreaSelection).
  cmd_area_tag = -1,
  cmd_area_view_mode = -2,
  cmd_area_up = -3,
  cmd_area_down = -4,
  cmd_area_first = -5,
  cmd_area_last = -6,
  cmd_area_page_up = -7,
  cmd_area_page_down = -8,
  cmd_area_shell = -9,
  cmd_area_rescan = -10,
  cmd_area_scan_rest = -11,
  cmd_area_personal_scan = -12,
  cmd_area_save_tags = -13,
  cmd_area_load_tags = -14,
  cmd_area_quit = -15,
  cmd_area_enter_list = -16,
  cmd_area_select = -17,
  cmd_area_cancel = -18,
  cmd_area_help = -19,

  // Internal editor (context Editor).
  cmd_edit_line_start = -100,
  cmd_edit_line_end = -101,
  cmd_edit_text_start = -102,
  cmd_edit_text_end = -103,
  cmd_edit_screen_top = -104,
  cmd_edit_screen_bottom = -105,
  cmd_edit_up = -106,
  cmd_edit_down = -107,
  cmd_edit_right = -108,
  cmd_edit_left = -109,
  cmd_edit_newline = -110,
  cmd_edit_delete_char = -111,
  cmd_edit_backspace = -112,
  cmd_edit_tab = -113,
  cmd_edit_none = -114,
  cmd_edit_page_up = -115,
  cmd_edit_page_down = -116,
  cmd_edit_insert_toggle = -117,
  cmd_edit_abort = -118,
  cmd_edit_save = -119,
  cmd_edit_shell = -120,
  cmd_edit_import_file = -121,
  cmd_edit_delete_eol = -122,
  cmd_edit_block_mark = -123,
  cmd_edit_block_unmark = -124,
  cmd_edit_block_delete = -125,
  cmd_edit_block_copy = -126,
  cmd_edit_block_move = -127,
  cmd_edit_delete_quote = -128,
  cmd_edit_duplicate_line = -129,
  cmd_edit_header = -130,
  cmd_edit_delete_word_right = -131,
  cmd_edit_delete_word_left = -132,
  cmd_edit_undelete_line = -133,
  cmd_edit_word_right = -134,
  cmd_edit_word_left = -135,
  cmd_edit_delete_line = -136,
  cmd_edit_help = -137,
  cmd_edit_show_returns = -138,
  cmd_edit_save_menu = -139,
  cmd_edit_run_program = -140,
  cmd_edit_write_text_raw = -141,
  cmd_edit_write_text = -142,
  cmd_edit_write_block_raw = -143,
  cmd_edit_write_block = -144,
  cmd_edit_delete_file = -145,
  // Of our own: undo and redo of the last edits.
  cmd_edit_undo = -146,
  cmd_edit_redo = -147,

  // Message reader (context MessageReader).
  cmd_read_line_up = -200,
  cmd_read_line_down = -201,
  cmd_read_text_top = -202,
  cmd_read_text_end = -203,
  cmd_read_page_up = -204,
  cmd_read_page_down = -205,
  cmd_read_next = -206,
  cmd_read_previous = -207,
  cmd_read_first = -208,
  cmd_read_last = -209,
  cmd_read_search = -210,
  cmd_read_list = -211,
  cmd_read_list_brief = -212,
  cmd_read_area_strings = -213,
  cmd_read_quit = -214,
  cmd_read_delete = -215,
  cmd_read_write_file = -216,
  cmd_read_print = -217,
  cmd_read_move = -218,
  cmd_read_mark_thread = -219,
  cmd_read_reply = -220,
  cmd_read_followup = -221,
  cmd_read_quick_reply = -222,
  cmd_read_shell = -223,
  cmd_read_leave_area = -224,
  cmd_read_request_files = -225,
  cmd_read_enter = -226,
  cmd_read_reply_other_area = -227,
  cmd_read_change = -228,
  cmd_read_change_header = -229,
  cmd_read_change_attributes = -230,
  cmd_read_clear_received = -231,
  cmd_read_reply_enclose = -232,
  cmd_read_mark = -233,
  cmd_read_info = -234,
  cmd_read_choose_address = -235,
  cmd_read_choose_name = -236,
  cmd_read_toggle_kludges = -237,
  cmd_read_user_menu = -238,
  cmd_read_next_area_unread = -239,
  cmd_read_prev_area_unread = -240,
  cmd_read_next_marked = -241,
  cmd_read_prev_marked = -242,
  cmd_read_page_or_next = -243,
  cmd_read_reply_down = -244,
  cmd_read_reply_up = -245,
  cmd_read_reply_next = -246,
  cmd_read_bookmark_set = -247,
  cmd_read_bookmark_go = -248,
  cmd_read_lookup_from_address = -249,
  cmd_read_lookup_to_name = -250,
  cmd_read_lookup_from_name = -251,
  cmd_read_help = -252,
  cmd_read_run_program = -253,
  cmd_read_replace_body = -254,
  cmd_read_view_file_as_body = -255,
  cmd_read_replace_body_keep = -256,
  cmd_read_write_body = -257,
  cmd_read_write_body_plain = -258,
  cmd_read_undelete = -259,
  cmd_read_renumber = -260,
  cmd_read_write_header = -261,
  cmd_read_delete_file = -262,
  cmd_read_find_text = -263,
  cmd_read_choose_charset = -264,

  // Message list (context List).
  cmd_list_up = -300,
  cmd_list_down = -301,
  cmd_list_page_up = -302,
  cmd_list_page_down = -303,
  cmd_list_first = -304,
  cmd_list_last = -305,
  cmd_list_move_marked = -306,
  cmd_list_copy_marked = -307,
  cmd_list_delete_marked = -308,
  cmd_list_write_marked = -309,
  cmd_list_quit = -310,
  cmd_list_toggle_columns = -311,
  cmd_list_print_marked = -312,
  cmd_list_help = -313,
  cmd_list_leave = -314,
  cmd_list_detail = -315,
  cmd_list_shell = -316,
  cmd_list_select = -317,
  cmd_list_mark = -318,
  cmd_list_mark_range = -319,
  cmd_list_unmark_range = -320,
  cmd_list_mark_all = -321,
  cmd_list_unmark_all = -322,
};

// One command of a screen, everything the program knows of it in one row. Each screen names
// its own Screen (what its commands work on), Result (what a command tells the screen's loop)
// and flags (what the loop does around a command); a screen without flags leaves them 0.
template <class Screen, class Result>
struct CommandRow {
  int16_t code;            // a code of CommandCode
  const char* word;        // the key file's word
  const char* help;        // what the command does, in one line (as docs/configuration.md says)
  Result (*run)(Screen&);  // does it
  uint8_t flags = 0;
};

// A command as the key file knows it: the code, the keyword_crc of its word, the word itself
// (what the documentation and the shipped key file use), the context whose screen acts on it
// and the row's line of help.
struct CommandWord {
  int16_t code;
  uint32_t crc;
  const char* word;
  KeyContext context;
  const char* help;
};

// The key file's entries of a screen's rows, their keyword_crc made from the words.
template <class Screen, class Result>
void add_command_words(std::vector<CommandWord>& words,
                       std::span<const CommandRow<Screen, Result>> rows, KeyContext context) {
  for (const CommandRow<Screen, Result>& row : rows)
    words.push_back({row.code, keyword_crc(row.word), row.word, context, row.help});
}

// The row of a screen's command table that has this code, or null when there is none.
template <class Screen, class Result>
const CommandRow<Screen, Result>* find_row(std::span<const CommandRow<Screen, Result>> rows,
                                           int code) {
  for (const CommandRow<Screen, Result>& row : rows)
    if (row.code == code) return &row;
  return nullptr;
}

// The code of the command whose word has this keyword_crc, or 0 when there is none.
int16_t find_command(std::span<const CommandWord> commands, uint32_t crc);

}  // namespace ketlo
