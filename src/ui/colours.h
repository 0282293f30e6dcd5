// The colour slots: every colour the configuration can set, by slot number.
//
// Each slot holds a 16-bit word whose low byte is a text-mode attribute (low nibble the
// character colour, bits 4-6 the background, bit 7 blink). The configuration reader fills the
// table through colours(); the screens read it through colour(). The table lives for the run;
// reset_colours() puts the defaults back (start-up and tests).
#pragma once
#include <array>
#include <cstdint>

namespace ketlo {

enum ColourSlot : int {
  colour_area_header = 0,      // title line of the area selection screen
  colour_list_frame = 1,       // frame of list windows
  colour_list_text = 2,        // entries of list windows
  colour_list_bar = 3,         // highlighted entry of a list
  colour_list_hot = 4,         // emphasised parts of list entries
  colour_attr_hot = 5,         // emphasised letters of the attribute screen
  colour_list_bar_hot = 6,     // emphasised parts of the highlighted list entry
  colour_header_text = 7,      // header fields of the shown message
  colour_header_top = 8,       // first header line (area and message number)
  colour_header_label = 9,     // header labels such as "Subj :"
  colour_title = 10,           // message title on the top screen row
  colour_marked = 11,          // the "[Marked]" sign
  colour_header_rule = 12,     // rule under the message header
  colour_text = 13,            // message text
  colour_quote = 14,           // quoted lines
  colour_origin = 15,          // tear and origin lines
  colour_kludge = 16,          // control (kludge) lines
  colour_status = 17,          // status line and clock
  colour_status_hot = 18,      // emphasised parts of the status line
  colour_highlight = 19,       // highlighted text lines and header items
  colour_input = 20,           // input fields of the line editor
  colour_edit_text = 21,       // text in the internal editor
  colour_edit_quote = 22,      // quoted lines in the internal editor
  colour_edit_mark = 23,       // paragraph-end mark in the internal editor
  colour_block = 24,           // block-marked lines drawn in reader colours
  colour_edit_block = 25,      // block-marked lines in the internal editor
  colour_box_frame = 26,       // frame of message boxes and pop-up windows
  colour_box_text = 27,        // text of message boxes and pop-up windows
  colour_box_title = 28,       // titles of message boxes and confirmation boxes
  colour_form_frame = 29,      // frame of form windows (header entry, search set-up)
  colour_form_frame_alt = 30,  // frame of secondary form windows
  colour_form_text = 31,       // text of form windows
  colour_form_value = 32,      // values shown in form windows
  colour_form_bar = 33,        // highlighted entry of a form
  colour_form_hot = 34,        // emphasised parts of form titles and help lines
};

inline constexpr int kColourSlotCount = 35;

using ColourTable = std::array<uint16_t, kColourSlotCount>;

// The defaults every slot has before the configuration is read.
const ColourTable& default_colours();

// The table of this run (writable: the configuration reader stores the configured values).
ColourTable& colours();

// The attribute of a slot: the low byte of its word.
uint8_t colour(ColourSlot slot);

// Every slot back to its default.
void reset_colours();

}  // namespace ketlo
