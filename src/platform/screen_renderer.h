// Turns frames of cells into the bytes that show them on a terminal, sending only what changed.
//
// The renderer keeps the frame the terminal shows now. For a new frame it finds the rows that
// moved as a block (a text scrolled by a line or a few) and moves them with the terminal's
// scroll region, then sends the cells that still differ, in runs, with an SGR only where the
// attribute changes. A cell whose state is unknown (after invalidate(), a resize, or rows
// uncovered by a scroll) is always drawn, so repainting is always safe.
//
// Colours: attribute bits 0-3 give the character colour (8-15 bright), bits 4-6 the
// background, bit 7 a bright background: the text-mode "blink" bit is shown as the bright
// background that most users of such programs set their display to, never as blinking text.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/console.h"
#include "platform/glyphs.h"
#include "platform/terminfo.h"

namespace ketlo {

enum class ColourStyle {
  // 30-37/90-97 character colours, 40-47/100-107 backgrounds (xterm, rxvt, tmux, …).
  aixterm,
  // Bold for the bright character colours and blink for the bright backgrounds: the Linux
  // console shows them so.
  bold_blink,
};

struct RendererOptions {
  ColourStyle colours = ColourStyle::aixterm;
  // Cursor shapes through DECSCUSR (underline for the normal shape, block for the insert one).
  bool cursor_shapes = true;
  // The locale's character set and the terminal's line drawing, for the glyphs (glyphs.h).
  std::string charset = "UTF-8";
  TerminalCaps caps;
};

class ScreenRenderer {
 public:
  explicit ScreenRenderer(RendererOptions options = {});

  void set_code_page(CodePageId page);

  // Forgets the terminal's contents: the next frame is drawn whole.
  void invalidate();

  // Appends to `out` the bytes that change the shown frame into this one.
  void render(const uint16_t* cells, int columns, int rows, const ConsoleCursor& cursor,
              std::string& out);

 private:
  static constexpr uint32_t kUnknown = 0xFFFFFFFF;

  void reset_geometry(int columns, int rows);
  void scroll_moved_rows(const uint16_t* cells, std::string& out);
  void draw_row(const uint16_t* cells, int row, std::string& out);
  void move_to(int row, int column, std::string& out);
  void set_attribute(uint8_t attribute, std::string& out);
  void place_cursor(const ConsoleCursor& cursor, std::string& out);
  uint64_t shown_row_hash(int row) const;

  RendererOptions options_;
  GlyphTable glyphs_;
  bool alternate_ = false;  // the terminal is in its alternate character set
  int columns_ = 0;
  int rows_ = 0;
  std::vector<uint32_t> shown_;  // the terminal's cells, kUnknown where not known
  int attribute_ = -1;           // the terminal's current SGR, -1 unknown
  int cursor_row_ = -1;          // where the terminal's cursor is, -1 unknown
  int cursor_column_ = -1;
  int cursor_visible_ = -1;  // -1 unknown
  int cursor_block_ = -1;    // -1 unknown
};

}  // namespace ketlo
