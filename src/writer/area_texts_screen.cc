/*
 * Shows a form with five texts and lets the user change them one field at a time. The editing
 * works on a copy of the shared record, which is compared with the original once the window is
 * closed. Only a confirmed change goes back into the record and out to the files.
 */
#include "writer/area_texts_screen.h"

#include <cstdio>
#include <string>

#include "ui/boxes.h"
#include "ui/colours.h"
#include "ui/line_edit.h"
#include "ui/window.h"
#include "writer/area_texts.h"

namespace ketlo {
namespace {

constexpr int kFieldWidth = 76;
constexpr int kValueColumn = 3;

// `text` is a pointer to a member, so one table drives both the drawing and the editing through
// `edited.*f.text`.
struct Field {
  const char* caption;
  int row;  // screen row of the value
  std::string AreaTexts::*text;
  size_t max;
};
// The order here is the order in which Enter steps through the fields.
constexpr Field kFields[] = {
    {"Start replies with:", 8, &AreaTexts::rephello, kAreaTextMax},
    {"Start new messages with:", 11, &AreaTexts::hello, kAreaTextMax},
    {"Start followup with:", 14, &AreaTexts::followhello, kAreaTextMax},
    {"End messages with:", 17, &AreaTexts::signoff, kAreaTextMax},
    {"Origin:", 20, &AreaTexts::origin, kFieldWidth},
};
constexpr int kFieldCount = sizeof kFields / sizeof kFields[0];

// Pads or cuts to exactly 76 characters; only the display is cut, not the text.
std::string shown(const std::string& text) {
  char line[kFieldWidth + 1];
  std::snprintf(line, sizeof line, "%-76.76s", text.c_str());
  return line;
}

}  // namespace

void edit_area_texts(const AreaRecord& area) {
  Window window{.top = 3,
                .left = 0,
                .bottom = 22,
                .right = 79,
                .frame_colour = colour(colour_form_frame),
                .text_colour = colour(colour_form_text),
                .save = true};
  window_open(window);
  window_title(window, kTitleLeft, "Edit 'rephello' and 'hello' strings:", colour(colour_form_hot));
  AreaTexts edited = area_texts();
  for (const Field& f : kFields) {
    window_text(window, f.row - 5, 0, f.caption);
    // window_text adds top + 1 = 4 to the row and 1 to the column, so the value lands at f.row and
    // kValueColumn, where line_edit works.
    window_text(window, f.row - 4, kValueColumn - 1, shown(edited.*f.text));
  }
  // The result moves `i`: Enter on the last field ends the loop, and a result that moves nowhere,
  // such as Up on the first field, edits the same field again.
  for (int i = 0; i < kFieldCount;) {
    const Field& f = kFields[i];
    const int result =
        line_edit(f.row, kValueColumn, edited.*f.text, kFieldWidth, static_cast<int>(f.max), {},
                  colour(colour_input), colour(colour_form_value));
    // Leaves the loop but not the function, so changes made so far are still compared and offered
    // for saving.
    if (result == line_edit_escape) break;
    if (result == line_edit_enter) {
      ++i;
    } else if ((result == line_edit_up || result == line_edit_shift_tab) && i > 0) {
      --i;
    }
  }
  window_close(window);
  const AreaTexts& before = area_texts();
  const bool changed = edited.rephello != before.rephello || edited.hello != before.hello ||
                       edited.followhello != before.followhello ||
                       edited.signoff != before.signoff || edited.origin != before.origin;
  if (!changed || !confirm("Data changed. Save? [y/N]")) return;
  area_texts() = edited;
  save_area_texts(area, edited);
}

}  // namespace ketlo
