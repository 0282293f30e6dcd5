#include "ui/screen_stack.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ui/screen.h"
#include "ui/status.h"

namespace ketlo {
namespace {

struct ScreenCopy {
  int cols;
  int rows;
  std::vector<uint16_t> cells;
  bool clock_free;
};

std::vector<ScreenCopy> g_stack;

}  // namespace

void screen_push() {
  listen_to_screen({nullptr, nullptr, reset_screen_stack});
  const uint16_t* cells = screen_buffer();
  g_stack.push_back(
      {screen_cols(), screen_rows(),
       std::vector<uint16_t>(cells, cells + static_cast<size_t>(screen_cols()) * screen_rows()),
       clock_cells_free()});
}

void screen_pop() {
  if (g_stack.empty()) return;
  const ScreenCopy& copy = g_stack.back();
  uint16_t* cells = screen_buffer();
  // Clips to the smaller size. The two row offsets below differ because the copy and the present
  // screen may have different row lengths.
  int cols = std::min(copy.cols, screen_cols());
  for (int r = 0; r < std::min(copy.rows, screen_rows()); ++r) {
    std::copy_n(copy.cells.data() + static_cast<size_t>(r) * copy.cols, cols,
                cells + static_cast<size_t>(r) * screen_cols());
  }
  set_clock_cells_free(copy.clock_free);
  // Comes last because copy refers to the element removed here.
  g_stack.pop_back();
}

int screen_stack_depth() {
  return static_cast<int>(g_stack.size());
}

void reset_screen_stack() {
  g_stack.clear();
}

}  // namespace ketlo
