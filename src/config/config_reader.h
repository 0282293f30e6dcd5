// Reading ketlo.cfg (with its include files) into the settings record, the own addresses, the
// colour slots and the area list.
//
// Bad lines are reported through report_box and reading goes on; a file that cannot be opened
// and a configuration without areas end the program through fatal_box.
#pragma once
#include <string>
#include <string_view>

#include "config/startup_checklist.h"
#include "core/area.h"

namespace ketlo {

// Reads config_dir/ketlo.cfg and everything it includes, then finishes the settings: sets
// Config::config_dir, applies the defaults that depend on it, checks that areas exist, sets
// internal_editor, queues the start-up scan command and copies the screen settings into
// ui_settings(). The checklist (may be null) gets the ticks of the start-up screen.
// The caller clears the settings first (config_reset) as start-up does.
void read_config(const std::string& config_dir, StartupChecklist* checklist);

// Reads one configuration file line by line. An include file (is_include) is ticked on the
// check list and may name further includes. A relative include path is taken from the
// configuration directory.
void read_config_file(const std::string& path, bool is_include);

// Interprets one line; `line` is changed in place (its keyword is upper-cased).
void config_line(std::string& line, int line_number);

// Adds one of the user's own names (cut to 39 characters, with its Squish hash and JAM CRC);
// beyond the 20th it is reported and skipped.
void add_own_name(std::string_view name);

// The -P option of an area line: selects the own address the area writes from.
void area_option_string(AreaRecord& area, std::string_view options);

// "no" 0, "yes" 1, "ask" 2 (any case); any other word is reported and gives 0.
int parse_yes_no_ask(std::string_view word);

}  // namespace ketlo
