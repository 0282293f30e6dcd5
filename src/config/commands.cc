#include "config/commands.h"

namespace ketlo {
namespace {

constexpr CommandWord kCommands[] = {
    {cmd_edit_line_start, 0xA77CE98C, "EDITBEGLINE", kContextEditor},
    {cmd_edit_line_end, 0x4FBC5D11, "EDITENDLINE", kContextEditor},
    {cmd_edit_text_start, 0x4DE3FABD, "EDITBEGTEXT", kContextEditor},
    {cmd_edit_text_end, 0xA5234E20, "EDITENDTEXT", kContextEditor},
    {cmd_edit_screen_top, 0x6262EB5A, "EDITBEGPAGE", kContextEditor},
    {cmd_edit_screen_bottom, 0x8AA25FC7, "EDITENDPAGE", kContextEditor},
    {cmd_edit_up, 0x9DD55234, "EDITUP", kContextEditor},
    {cmd_edit_down, 0xA50E2D49, "EDITDOWN", kContextEditor},
    {cmd_edit_right, 0xE3145BFC, "EDITRIGHT", kContextEditor},
    {cmd_edit_left, 0xC3965A1A, "EDITLEFT", kContextEditor},
    {cmd_edit_newline, 0xEEAEEE86, "EDITENTER", kContextEditor},
    {cmd_edit_delete_char, 0x7412030F, "EDITDEL", kContextEditor},
    {cmd_edit_backspace, 0xD43F7C45, "EDITBACK", kContextEditor},
    {cmd_edit_tab, 0xEBE0487C, "EDITTAB", kContextEditor},
    {cmd_edit_none, 0x59B88CAC, "EDITBACKTAB", kContextEditor},
    {cmd_edit_page_up, 0xB3F8B340, "EDITPAGEUP", kContextEditor},
    {cmd_edit_page_down, 0x39506D78, "EDITPAGEDOWN", kContextEditor},
    {cmd_edit_insert_toggle, 0x71975FEF, "EDITTOGGLEINSERT", kContextEditor},
    {cmd_edit_abort, 0xAD6B9ACC, "EDITABORT", kContextEditor},
    {cmd_edit_save, 0xEC9787AC, "EDITSAVE", kContextEditor},
    {cmd_edit_shell, 0x124C9C15, "EDITSHELL", kContextEditor},
    {cmd_edit_import_file, 0x4E4B3D7D, "EDITIMPORTFILE", kContextEditor},
    {cmd_edit_delete_eol, 0xB42AC3E9, "EDITDELTOEOL", kContextEditor},
    {cmd_edit_block_mark, 0xD7E4908F, "EDITMARKBLOCK", kContextEditor},
    {cmd_edit_block_unmark, 0xACE87BDC, "EDITUNMARKBLOCK", kContextEditor},
    {cmd_edit_block_delete, 0x7679515C, "EDITDELBLOCK", kContextEditor},
    {cmd_edit_block_copy, 0xD32DEB96, "EDITCOPYBLOCK", kContextEditor},
    {cmd_edit_block_move, 0x0C2BC7DE, "EDITMOVEBLOCK", kContextEditor},
    {cmd_edit_delete_quote, 0xBFA718DE, "EDITZAPQUOTES", kContextEditor},
    {cmd_edit_duplicate_line, 0x15BA95BF, "EDITDUPLINE", kContextEditor},
    {cmd_edit_header, 0xC62A8337, "EDITEDITHEADER", kContextEditor},
    {cmd_edit_delete_word_right, 0x727506A1, "EDITDELWORDRIGHT", kContextEditor},
    {cmd_edit_delete_word_left, 0xC6A79054, "EDITDELWORDLEFT", kContextEditor},
    {cmd_edit_undelete_line, 0x54BBF567, "EDITUNERASE", kContextEditor},
    {cmd_edit_word_right, 0x23EA1141, "EDITJUMPWORDRIGHT", kContextEditor},
    {cmd_edit_word_left, 0x87B04A65, "EDITJUMPWORDLEFT", kContextEditor},
    {cmd_edit_delete_line, 0xB37CEDA7, "EDITDELLINE", kContextEditor},
    {cmd_edit_help, 0xB176E1DE, "EDITHELP", kContextEditor},
    {cmd_edit_show_returns, 0x23354A2B, "EDITTOGGLEHCR", kContextEditor},
    {cmd_edit_save_menu, 0x1EAF110D, "EDITSAVEMENU", kContextEditor},
    {cmd_edit_run_program, 0x1EDCA8D5, "EDITRUNEXTERNAL", kContextEditor},
    {cmd_edit_write_text_raw, 0xD6987721, "EDITWRITERAW", kContextEditor},
    {cmd_edit_write_text, 0xF80B623B, "EDITWRITEFMT", kContextEditor},
    {cmd_edit_write_block_raw, 0x9C46B7CF, "EDITWRITERAWBLOCK", kContextEditor},
    {cmd_edit_write_block, 0x258390C4, "EDITWRITEFMTBLOCK", kContextEditor},
    {cmd_edit_delete_file, 0x017B923B, "EDITFILEDELETE", kContextEditor},
    {cmd_edit_undo, 0x5A810680, "EDITUNDO", kContextEditor},
    {cmd_edit_redo, 0xCB03D1D8, "EDITREDO", kContextEditor},
};

}  // namespace

std::span<const CommandWord> central_commands() {
  return kCommands;
}

int16_t find_command(std::span<const CommandWord> commands, uint32_t crc) {
  for (const CommandWord& command : commands)
    if (command.crc == crc) return command.code;
  return 0;
}

}  // namespace ketlo
