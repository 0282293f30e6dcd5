// Reading ketkeys.cfg: key bindings per context, macros, and the entries of the user menu.
//
// The bindings go into the five tables of key_maps() (Global, AreaSelection, MessageReader,
// Editor, List), macros into macro_table(), menu entries into user_menu_entries(). Bad lines
// are reported through report_box and reading goes on.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/commands.h"
#include "config/startup_checklist.h"

namespace ketlo {

// Reads config_dir/ketkeys.cfg (ketkeys.cfg in the current directory when config_dir is
// empty); when there is none, the installed default key file (PREFIX/share/ketlo/ketkeys.cfg)
// instead, whose path then goes to *default_used (may be null). Returns 0, or -1 when no file
// can be opened; start-up then ends the program with "Can't read keyboard definition file!".
// The checklist (may be null) gets its ticks. Command words are looked up in `commands` (the
// program's are app/command_words.h).
int read_key_file(const std::string& config_dir, StartupChecklist* checklist,
                  std::span<const CommandWord> commands, std::string* default_used = nullptr);

// The code a command list stands for: one key or command code, or macro_code(index) when it
// holds more than one item or a quoted text. None when nothing could be read. (Not -1 as a
// marker: -1 is the code of cmd_area_tag.)
std::optional<int16_t> parse_command_list(std::string_view text, int line_number,
                                          std::span<const CommandWord> commands);

// The code of one word of a command list: a command code, else a key code; none (after the
// message "Unknown command: …!") when it is neither.
std::optional<int16_t> command_code(std::string_view word, std::span<const CommandWord> commands);

// Appends a macro and returns its index (0-based).
int add_macro(std::vector<int16_t> codes);

}  // namespace ketlo
