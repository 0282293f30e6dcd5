// The information screen.
#include "reader/info_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/address.h"
#include "core/memory.h"
#include "message/header_texts.h"
#include "msgbase/attributes.h"
#include "msgbase/control.h"
#include "msgbase/dates.h"
#include "msgbase/format_ops.h"
#include "platform/file.h"
#include "reader/files_box.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/line_edit.h"
#include "ui/window.h"
#include "ui/writers.h"
#include "writer/write_message.h"

namespace ketlo {

namespace {

// Shows a window of facts about a message and its area, and lets the user change the limits of a
// base whose format has them. info_screen draws both halves once and then waits for keys: 'C' may
// edit the limits and keeps the window open, while other keys close it, 'I' going on to the file
// box where the format keeps file lists apart. What the format can do is read from its FormatOps
// entry, where a null limits function means the feature is absent. The limits are fetched from the
// format for each drawing and each edit, so no copy is kept between them.
constexpr int kColumn = 9;
constexpr int kLimitsRow = 17;
// Where the numbers stand in the row edit_limits writes from column 28: four digits, a blank and
// "Skip=" take ten columns, so the next value is at 38, and "Days=" puts the last at 48. The first
// follows "(Max=" directly when the format name has six characters (9 + 7 + 6 + 6 = 28).
constexpr int kLimitColumns[3] = {28, 38, 48};
// The inside of the window ends here; the editing line is blanked up to it.
constexpr int kInsideRight = 72;
constexpr size_t kSummaryMax = 70;

uint8_t text_colour() {
  return colour(colour_box_text);
}

const char* kind_name(uint16_t kind) {
  switch (kind) {
    case kKindNetmail:
      return "Netmail";
    case kKindEchomail:
      return "Echomail";
    case kKindNews:
      return "News";
    case kKindMail:
      return "Mail";
    default:
      return "Local";
  }
}

}  // namespace

// Gives an empty text when the line is missing or its offset cannot be read, so the caller appends
// the result without a test.
std::string written_zone(const MessageRecord& message) {
  const std::optional<std::string> line = ctrl_get(message.control, "TZUTC:");
  if (!line) return {};
  std::string_view value(*line);
  // The search starts at 6, just past "TZUTC:". When only blanks or nothing follow, it finds no
  // position, and the minimum turns that into an empty value instead of a removal past the end.
  value.remove_prefix(std::min(value.find_first_not_of(' ', 6), value.size()));
  const std::optional<long> offset = tzutc_offset(value);
  if (!offset) return {};
  // The sign is printed apart, because an offset of less than an hour has 0 hours and would lose
  // it. An offset of -12600 seconds becomes 210 minutes and shows as "(UTC-03:30)".
  const long minutes = (*offset < 0 ? -*offset : *offset) / 60;
  char text[40];
  std::snprintf(text, sizeof text, "  (UTC%c%02ld:%02ld)", *offset < 0 ? '-' : '+', minutes / 60,
                minutes % 60);
  return text;
}

namespace {

void draw_message_info(const MessageRecord& message, const AreaRecord& area) {
  const MsgHeader& h = message.header;
  const uint8_t c = text_colour();
  write_text(1, kColumn, c, "Message info:");
  write_formatted(3, kColumn, c, "Date written : %s%s",
                  format_date(h.date_written, kDateLong).c_str(), written_zone(message).c_str());
  write_formatted(4, kColumn, c, "Date arrived : %s",
                  format_date(h.date_arrived, kDateLong).c_str());
  write_formatted(5, kColumn, c, "Date received: %s",
                  format_date(h.date_received, kDateLong).c_str());
  write_formatted(6, kColumn, c, "Message size : %lu (body: %lu  controlinfo: %lu)",
                  static_cast<unsigned long>(message.text_length) + message.control_length,
                  static_cast<unsigned long>(message.text_length),
                  static_cast<unsigned long>(message.control_length));
  if (area.kind == kKindNetmail && (h.attr & (kAttrFileAttached | kAttrFileRequest)))
    write_formatted(7, kColumn, c, "Files        : %-49.49s", files_summary(message, area).c_str());
  else
    write_text(7, kColumn, c, "Files        : None");
  write_formatted(8, kColumn, c, "Message UID  : %-5ld", static_cast<long>(message.uid));
}

void draw_limits(const FormatOps& format, MsgArea* handle) {
  AreaLimits limits;
  format.limits_get(handle, limits);
  write_formatted(
      kLimitsRow, kColumn, text_colour(), "Base : %s (Max=%lu Skip=%lu Days=%u) Hit 'C' to change.",
      format.name, static_cast<unsigned long>(limits.max_msg),
      static_cast<unsigned long>(limits.skip_msg), static_cast<unsigned>(limits.keep_days));
}

// A base with limits shows them (they can be changed here); the others only their format.
void draw_base_row(const AreaRecord& area, MsgArea* handle) {
  const FormatOps& format = format_ops(area.base_type);
  if (format.limits_get)
    draw_limits(format, handle);
  else
    write_formatted(kLimitsRow, kColumn, text_colour(), "Base : %s", format.name);
}

void draw_area_info(const AreaRecord& area, MsgArea* handle) {
  const uint8_t c = text_colour();
  write_text(10, kColumn, c, "Area info:");
  write_formatted(12, kColumn, c, "Desc : %-50.50s", area.description.c_str());
  write_formatted(13, kColumn, c, "Tag  : %s", area.tag.c_str());
  write_formatted(14, kColumn, c, "Type : %s", kind_name(area.kind));
  write_formatted(15, kColumn, c, "Attr : %s", format_attributes(area.default_attr, 0).c_str());
  write_formatted(16, kColumn, c,
                  format_ops(area.base_type).path_is_board ? "Board: %-50.50s" : "Path : %-50.50s",
                  area.path.c_str());
  draw_base_row(area, handle);
  // An index outside the table falls back to the first address.
  const NetAddress& aka = own_addresses().list[area.aka < kMaxAkas ? area.aka : 0];
  write_formatted(18, kColumn, c, "AKA  : %hu:%hu/%hu.%hu", aka.zone, aka.net, aka.node, aka.point);
  write_formatted(19, kColumn, c, "Chars: %s (write), %s (read)", area.charset_out.c_str(),
                  area.charset_in.c_str());
  write_text(21, kColumn, c, "General info:");
  write_formatted(23, kColumn, c, "Memory free : %luK",
                  static_cast<unsigned long>(free_memory() / 1024));
}

// Edits Max, Skip and Days in turn; each value reaches the area when its field is left.
void edit_limits(const FormatOps& format, MsgArea* handle) {
  AreaLimits limits;
  format.limits_get(handle, limits);
  // Padding each value to four places puts the fields at the fixed columns of kLimitColumns;
  // draw_limits prints them unpadded, so there they shift with the numbers.
  write_formatted(kLimitsRow, kLimitColumns[0], text_colour(), "%-4lu Skip=%-4lu Days=%-4u)",
                  static_cast<unsigned long>(limits.max_msg),
                  static_cast<unsigned long>(limits.skip_msg),
                  static_cast<unsigned>(limits.keep_days));
  // The row said "… Hit 'C' to change." before: the end of that goes.
  constexpr int kEditLineEnd = 28 + 25;
  fill_rect(kLimitsRow, kEditLineEnd, kLimitsRow, kInsideRight, text_colour(), ' ');
  int field = 0;
  while (field < 3) {
    const uint32_t old = field == 0   ? limits.max_msg
                         : field == 1 ? limits.skip_msg
                                      : limits.keep_days;
    std::string value = std::to_string(old);
    const int result = line_edit(kLimitsRow, kLimitColumns[field], value, 4, 4, "0123456789",
                                 colour(colour_input), text_colour());
    // A field left empty reads as 0.
    const auto number = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
    if (number != old) {
      if (field == 0)
        limits.max_msg = number;
      else if (field == 1)
        limits.skip_msg = number;
      else
        limits.keep_days = static_cast<uint16_t>(number);
      // A refused write keeps the values in memory for the next header merge.
      format.limits_set(handle, limits);
    }
    // Tested after the store above, so Esc ends the editing but does not take back limits already
    // changed.
    if (result == line_edit_escape) break;
    // Shift-Tab on the first field stays there, and Enter or Tab on the last one ends the loop.
    // Another result edits the same field again.
    if (result == line_edit_shift_tab)
      field = field > 0 ? field - 1 : 0;
    else if (result == line_edit_enter || result == line_edit_tab)
      ++field;
  }
  // Fetches the limits again and brings back the hint that was blanked for editing.
  draw_limits(format, handle);
}

}  // namespace

// Lists the sizes of the attached files in whole kilobytes: files of 2048 and 5000 bytes give "2 +
// 4 = 6 KB", a single one "2 KB". The text is empty when no attached file could be measured.
std::string files_summary(const MessageRecord& message, const AreaRecord& area) {
  if (format_ops(area.base_type).file_lists_apart) return "Press 'I' for more info..";
  if (message.header.attr & kAttrFileRequest) return "None";
  std::string text;
  unsigned long total = 0;
  int files = 0;
  for (const StringItem& item : message.header.attach_list) {
    if (text.size() > kSummaryMax) break;
    const int64_t size = file_size(item.text);
    // A file without a size is skipped before it is counted, so it leaves no stray "+" behind.
    if (size < 0) continue;
    const unsigned long kb = static_cast<unsigned long>(size) / 1024;
    if (files > 0) text += "+ ";
    text += std::to_string(kb) + " ";
    // Adds the rounded figures, so that the sum agrees with the numbers shown: two files of 1536
    // bytes give "1 + 1 = 2 KB".
    total += kb;
    ++files;
  }
  if (files == 1) text += "KB";
  if (files > 1) text += "= " + std::to_string(total) + " KB";
  return text;
}

// Without a message an empty record is shown in its place, so the area half can still be used; the
// handle must be valid in either case.
void info_screen(const MessageRecord* message, AreaRecord& area, MsgArea* handle) {
  MessageRecord empty;
  const MessageRecord& shown = message ? *message : empty;
  Window window{.top = 0,
                .left = 7,
                .bottom = 24,
                .right = 73,
                .frame_colour = colour(colour_box_frame),
                .text_colour = text_colour(),
                .save = true};
  window_open(window);
  draw_message_info(shown, area);
  draw_area_info(area, handle);
  for (;;) {
    const int key = get_key(false, kContextNone);
    const FormatOps& format = format_ops(area.base_type);
    // For a format that cannot store limits, 'C' closes the window like other keys.
    if ((key == 'C' || key == 'c') && format.limits_set) {
      if (handle->read_only)
        read_only_notice();
      else
        edit_limits(format, handle);
      continue;
    }
    // Closed first, so that the file box does not open on top of this window.
    window_close(window);
    if ((key == 'I' || key == 'i') && format.file_lists_apart) files_box(shown);
    return;
  }
}

}  // namespace ketlo
