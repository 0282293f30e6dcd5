// The few settings the screen layer itself reads.
//
// The configuration reader copies them here once after reading ketlo.cfg; from then on this
// record is where they live for the screens (a dialog that switches an option for a moment,
// such as overwrite-first, switches it here). reset_ui_settings() puts the defaults back.
#pragma once
#include <string>

#include "platform/codepage.h"

namespace ketlo {

struct UiSettings {
  // A clock is kept on the status line (opt_clock).
  bool clock = true;
  // Keys are read through the BIOS keyboard services (opt_bios_keyboard). On a terminal both
  // ways read the same decoded keys; the flag decides only whether probe_enhanced_keyboard
  // runs. Kept so that the option keeps its meaning in the settings record.
  bool bios_keyboard = true;
  // In the line editor, a character typed as the first key clears the old field text
  // (opt_input_overwrite_first).
  bool input_overwrite_first = true;
  // The configuration directory: the help file ketlo.hlp is read from here ("" = current
  // directory).
  std::string config_dir;
  // The PC code page of the cell characters, used to show them on the terminal and to turn
  // typed characters into cell bytes. Apply a change with screen_set_code_page().
  CodePageId code_page = CodePageId::cp437;
};

UiSettings& ui_settings();
void reset_ui_settings();

}  // namespace ketlo
