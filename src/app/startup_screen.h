// The start-up screen: the header with the program's name, the shaded body and the check list
// that the configuration readers tick while they read.
#pragma once
#include <string>

#include "config/startup_checklist.h"

namespace ketlo {

// Draws the whole start-up screen with its empty check list.
void draw_startup_screen();

// The check list of the start-up screen, drawn on the real screen.
class StartupScreenChecklist : public StartupChecklist {
 public:
  void write(int row, int column, uint8_t attribute, const std::string& text) override;
  void spin(int row, int column, uint8_t attribute) override;
};

}  // namespace ketlo
