// Drawing the reader's header rows.
#include "reader/draw_header.h"

#include "config/config.h"
#include "core/area.h"
#include "message/header_texts.h"
#include "msgbase/attributes.h"
#include "msgbase/format_ops.h"
#include "ui/colours.h"
#include "ui/screen.h"
#include "ui/writers.h"

namespace ketlo {

namespace {

// Paints the top rows of the reader from the message's header, one function to a row, with the
// area's kind and the file lists choosing labels and values. Values go out through fixed-width
// formats that pad and cut, so a short value wipes what a longer one left there. The widths are
// fitted to 80 columns, and draw_header clears what lies beyond them.
constexpr int kValueColumn = 6;
// The From name takes columns 6 to 49 (a blank and 43 characters), so the address has 50 to 79.
constexpr int kAddressColumn = 50;
// The date field ends at column 38 (a blank and 32 characters from 6), which leaves 41 columns up
// to 79.
constexpr int kAttributeColumn = 39;
constexpr int kValueWidth = 73;  // the wide value field: " %-73.73s"

uint8_t label_colour() {
  return colour(colour_header_label);
}
uint8_t value_colour() {
  return colour(colour_header_text);
}

void label(int row, const char* text) {
  write_text(row, 0, label_colour(), text);
}

// " %-73.73s" at the value column: a value that takes the rest of an 80-column row.
void wide_value(int row, const std::string& text) {
  write_formatted(row, kValueColumn, value_colour(), " %-73.73s", text.c_str());
}

void address_value(int row, const NetAddress& address) {
  write_formatted(row, kAddressColumn, value_colour(), "%-30.30s", format_address(address).c_str());
}

void draw_date_row(const MessageRecord& message) {
  label(0, "Date :");
  write_formatted(0, kValueColumn, colour(colour_header_top), " %-32.32s",
                  format_date(message.header.date_written, kDateHeader).c_str());
  write_formatted(0, kAttributeColumn, colour(colour_marked), "%41.41s",
                  format_attributes(message.header.attr, message.header.attr2).c_str());
}

void draw_from_row(const MessageRecord& message, uint16_t kind) {
  label(1, "From :");
  if (kind == kKindNews || kind == kKindMail) {
    wide_value(1, message.header.from);
    return;
  }
  write_formatted(1, kValueColumn, value_colour(), " %-43.43s", message.header.from.c_str());
  address_value(1, message.header.orig);
}

// A gateway message: the internet address, then " (via To-name, address)", cut together to
// the field.
std::string via_text(const MsgHeader& header) {
  const std::string via = " (via " + header.to + ", " + format_address(header.dest) + ")";
  // The test keeps the unsigned subtraction from wrapping when the via part alone fills the field.
  // A via part of 30 characters leaves 43 for the internet address.
  const size_t room = via.size() < kValueWidth ? kValueWidth - via.size() : 0;
  return header.dest_address_text.substr(0, room) + via;
}

void draw_to_row(const MessageRecord& message, uint16_t kind) {
  const MsgHeader& header = message.header;
  if ((kind == kKindNetmail || kind == kKindMail) && !header.dest_address_text.empty()) {
    label(2, "To   :");
    wide_value(2, via_text(header));
    return;
  }
  if (kind == kKindNews) {
    label(2, "Org  :");
    wide_value(2, message.organization);
    return;
  }
  label(2, "To   :");
  wide_value(2, header.to);
  // Drawn a second time over the plain value, one column further on to pass its leading blank.
  if (message.state & kStateToUser)
    write_text(2, kValueColumn + 1, colour(colour_highlight), header.to);
  if (kind == kKindNetmail) address_value(2, header.dest);
}

// The JAM form keeps the subject and says which file lists the message carries.
std::string jam_subject(const MsgHeader& header) {
  const bool attach = !header.attach_list.empty();
  const bool request = !header.request_list.empty();
  const std::string suffix = attach && request ? " (Att/Frq)" : attach ? " (Att)" : " (Frq)";
  if (header.subject.size() <= kValueWidth - suffix.size()) return header.subject + suffix;
  // With " (Att)" (6 characters) a subject longer than 67 is cut to 63, and 63 + 3 + 6 = 72 fits
  // the field.
  return header.subject.substr(0, kValueWidth - 4 - suffix.size()) + ".. " + suffix;
}

void draw_subject_row(const MsgHeader& header) {
  const bool attach = !header.attach_list.empty();
  const bool request = !header.request_list.empty();
  if (!attach && !request) {
    label(3, "Subj :");
    wide_value(3, header.subject);
    return;
  }
  // An empty subject with only one list falls through, so that the file names themselves are
  // shown.
  if (format_ops(header.area_type).file_lists_apart &&
      (!header.subject.empty() || (attach && request))) {
    label(3, "Subj :");
    wide_value(3, jam_subject(header));
    return;
  }
  // With both lists the label is that of the attachments, though the text can hold requests too.
  label(3, attach ? "Att  :" : "Freq :");
  wide_value(3, file_list_text(header));
}

}  // namespace

std::string file_list_text(const MsgHeader& header) {
  std::string text;
  append_file_entries(text, header.attach_list);
  append_file_entries(text, header.request_list);
  return text;
}

void draw_header(const MessageRecord& message, uint16_t kind) {
  if (screen_cols() > 80) fill_rect(0, 80, kHeaderRows - 1, screen_cols() - 1, value_colour(), ' ');
  fill_rect(kSeparatorRow, 0, kSeparatorRow, screen_cols() - 1, colour(colour_header_rule), 0xC4);
  draw_date_row(message);
  draw_from_row(message, kind);
  draw_to_row(message, kind);
  draw_subject_row(message.header);
}

// Goes after draw_header, whose padded From row or clearing of the right-hand columns would wipe
// the sign. The blanks are as wide as the sign, so they erase it.
void draw_marked_flag(bool marked) {
  write_text(1, screen_cols() - 8, colour(colour_marked), marked ? "[Marked]" : "        ");
}

}  // namespace ketlo
