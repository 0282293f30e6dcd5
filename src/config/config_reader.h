// Reading ketlo.cfg (with its include files) into the settings record, the own addresses, the
// colour slots and the area list.
//
// Bad lines are reported through report_box and reading goes on; a file that cannot be opened
// and a configuration without areas end the program through fatal_box.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "config/startup_checklist.h"
#include "core/area.h"

namespace ketlo {

// One reading of ketlo.cfg and its include files. The line being read, the include depth and
// the check list belong to the reading, not to the process: the keyword handlers get the line
// number they report, and an include is read by the same reader one level deeper.
class ConfigReader {
 public:
  // The checklist (may be null) gets the ticks of the start-up screen.
  explicit ConfigReader(StartupChecklist* checklist = nullptr) : checklist_(checklist) {}

  // Reads config_dir/ketlo.cfg and everything it includes, then finishes the settings: sets
  // Config::config_dir, applies the defaults that depend on it, runs the tosser imports, checks
  // that areas exist, sets internal_editor, queues the start-up scan command and copies the
  // screen settings into ui_settings(). The caller clears the settings first (config_reset) as
  // start-up does.
  void read(const std::string& config_dir);

  // Reads one configuration file line by line. An include file (is_include) is ticked on the
  // check list and may name further includes. A relative include path is taken from the
  // configuration directory.
  void read_file(const std::string& path, bool is_include);

  // Interprets one line, numbered line_number in its file; `line` is changed in place (its
  // keyword is upper-cased).
  void read_line(std::string& line, int line_number);

  // An Include line's file, unless includes are nested too deeply already.
  void read_include(std::string_view word);

  // The number of the last line read (in whichever file it was).
  int line_number() const { return line_number_; }

 private:
  void draw(int row, int column, uint8_t attribute, const std::string& text) const;
  void spin(int row) const;
  void tick(int row) const;

  StartupChecklist* checklist_;
  int line_number_ = 0;
  int include_depth_ = 0;
};

// ConfigReader(checklist).read(config_dir): what start-up and the tools do.
void read_config(const std::string& config_dir, StartupChecklist* checklist);

// Adds one of the user's own names (cut to 39 characters, with its Squish hash and JAM CRC);
// beyond the 20th it is reported and skipped.
void add_own_name(std::string_view name);

// The -P option of an area line: selects the own address the area writes from. Its reports
// name line_number (for an imported area, the last line read from the configuration files).
void area_option_string(AreaRecord& area, std::string_view options, int line_number);

// "no" 0, "yes" 1, "ask" 2 (any case); any other word is reported (with line_number) and
// gives 0.
int parse_yes_no_ask(std::string_view word, int line_number);

}  // namespace ketlo
