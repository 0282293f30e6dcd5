#include "ui/status.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/clock.h"
#include "ui/colours.h"
#include "ui/screen.h"
#include "ui/ui_settings.h"
#include "ui/writers.h"

namespace ketlo {
namespace {

constexpr uint64_t kClockIntervalMs = 10000;
// One column each for the bar, the blank on either side and the colon, plus four digits.
constexpr int kClockWidth = 8;
constexpr char kSpinnerCharacters[] = "|/-\\";

struct StatusState {
  bool clock_running = true;
  bool clock_drawn = false;
  bool cells_free = false;  // until a screen draws its bottom row
  uint64_t clock_drawn_ms = 0;
  int spinner_index = 0;
  std::string notice;  // for the first screen's bottom row
};

StatusState g_status;

// The text cut to `room` characters ('~' toggles not counted), its end replaced by "..." when
// something had to go, so that a cut hint reads as one.
std::string cut_with_ellipsis(std::string_view text, int room) {
  if (display_length(text) <= room) return std::string(text);
  constexpr std::string_view kEllipsis = "...";
  const int keep = std::max(room - static_cast<int>(kEllipsis.size()), 0);
  std::string cut;
  int shown = 0;
  for (char c : text) {
    if (c != kHighlightToggle && shown++ == keep) break;
    cut += c;
  }
  // The ellipsis is never highlighted, whatever toggle the cut left open.
  if (std::count(cut.begin(), cut.end(), kHighlightToggle) % 2) cut += kHighlightToggle;
  return cut + std::string(kEllipsis.substr(0, static_cast<size_t>(room - keep)));
}

}  // namespace

void status_line(std::string_view text) {
  clock_row_drawn();
  // The clock's cells are not the text's: a hint too long for the room left of the clock is
  // cut there, visibly, instead of running on under the clock.
  const bool clock_shown = g_status.clock_running && ui_settings().clock;
  const int room = clock_shown ? std::max(screen_cols() - kClockWidth, 0) : screen_cols();
  write_highlighted_clear(screen_rows() - 1, 0, colour(colour_status), colour(colour_status_hot),
                          cut_with_ellipsis(text, room));
}

void set_status_notice(std::string text) {
  g_status.notice = std::move(text);
}

void show_status_notice() {
  if (!g_status.notice.empty()) status_line(g_status.notice);
}

void dismiss_status_notice() {
  g_status.notice.clear();
}

void show_clock(bool force) {
  if (!g_status.clock_running || !ui_settings().clock || !g_status.cells_free) return;
  uint64_t now = monotonic_ms();
  if (!force && g_status.clock_drawn && now - g_status.clock_drawn_ms < kClockIntervalMs) return;
  g_status.clock_drawn = true;
  g_status.clock_drawn_ms = now;
  LocalTime time = local_now();
  write_formatted(screen_rows() - 1, screen_cols() - kClockWidth, colour(colour_status),
                  "\xB3 %02d:%02d ", time.hour, time.minute);
}

void clock_off() {
  g_status.clock_running = false;
}

void clock_on() {
  g_status.clock_running = true;
  show_clock(true);
}

bool clock_running() {
  return g_status.clock_running;
}

void clock_row_drawn() {
  set_clock_cells_free(true);
}

bool clock_cells_free() {
  return g_status.cells_free;
}

void set_clock_cells_free(bool free) {
  g_status.cells_free = free;
  // Whatever replaced the row may have wiped the clock, so the wait since its last drawing no
  // longer counts.
  if (free) g_status.clock_drawn = false;
}

bool covers_clock(int top, int left, int bottom, int right) {
  const int row = screen_rows() - 1;
  // On 80 columns the clock takes columns 72 to 79, so a window ending at column 71 leaves it
  // free.
  return top <= row && bottom >= row && right >= screen_cols() - kClockWidth &&
         left < screen_cols();
}

void spinner(int row, int column, uint8_t attribute) {
  put_char(row, column, attribute,
           static_cast<uint8_t>(kSpinnerCharacters[g_status.spinner_index]));
  // Advances on every call even if the flush is held back, so fast callers skip characters on the
  // visible screen.
  g_status.spinner_index = (g_status.spinner_index + 1) % 4;
  screen_flush_soon();
}

void reset_status() {
  g_status = StatusState{};
}

}  // namespace ketlo
