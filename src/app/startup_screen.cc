/*
 * Paints the start-up screen once, then updates it piece by piece while the configuration is read.
 * draw_startup_screen fits two framed windows and a divider to the screen size, adds a check-list
 * box at fixed corners and flushes the result. StartupScreenChecklist writes over that picture, so
 * it has to be drawn first.
 */
#include "app/startup_screen.h"

#include "core/version.h"
#include "ui/screen.h"
#include "ui/status.h"
#include "ui/window.h"
#include "ui/writers.h"

namespace ketlo {
namespace {

constexpr uint8_t kFrame = 0x03;
constexpr uint8_t kText = 0x07;
constexpr int kPanelWidth = 28;

void open_plain(int top, int left, int bottom, int right, uint8_t fill) {
  Window window{.top = top,
                .left = left,
                .bottom = bottom,
                .right = right,
                .frame_colour = kFrame,
                .text_colour = kText,
                .fill = fill};
  window_open(window);
}

// The right-hand panel of the header: a banner of our own.
void draw_banner(int column) {
  write_text(1, column + 2, 0x0B, "FidoNet mail, read well");
  write_text(3, column + 2, kText, "Squish *.MSG JAM Hudson");
}

}  // namespace

void draw_startup_screen() {
  const int cols = screen_cols();
  const int rows = screen_rows();
  // The panel's 28 columns include the right frame: on 80 columns the divider is column 51, and
  // the panel's inside is columns 52 to 78.
  const int divider = cols - kPanelWidth - 1;
  open_plain(0, 0, 4, cols - 1, ' ');
  open_plain(4, 0, rows - 1, cols - 1, 0xB1);
  // Both windows have a frame on row 4 and the second draws over the first, so the joints go on
  // after both.
  put_char(0, divider, kFrame, 0xC2);
  for (int row = 1; row <= 3; ++row) put_char(row, divider, kFrame, 0xB3);
  put_char(4, divider, kFrame, 0xC1);
  put_char(4, 0, kFrame, 0xC3);
  put_char(4, cols - 1, kFrame, 0xB4);
  write_text(1, 19, kText, kVersionText);
  write_text(3, 3, kText, "Message editor for Squish, *.MSG, JAM & Hudson");
  draw_banner(divider);
  open_plain(8, 4, 20, 75, ' ');
  write_text(kChecklistConfigRow, 6, kText, "[ ] Ketlo configuration file");
  write_text(kChecklistKeyFileRow, 6, kText, "[ ] Ketlo key & macro configuration");
  write_text(kChecklistTosserRow, 6, kText, "[ ] Tosser configuration file");
  write_text(kChecklistAreasBbsRow, 6, kText, "[ ] Areas.bbs file");
  write_text(kChecklistIncludeRow, 6, kText, "[ ] Include config file");
  screen_flush();
}

void StartupScreenChecklist::write(int row, int column, uint8_t attribute,
                                   const std::string& text) {
  write_text(row, column, attribute, text);
  // Asks for a flush with each write, so that a tick can show while the reading goes on.
  screen_flush_soon();
}

void StartupScreenChecklist::spin(int row, int column, uint8_t attribute) {
  spinner(row, column, attribute);
}

}  // namespace ketlo
