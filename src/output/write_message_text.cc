/*
 * Lays a loaded message out as fixed-column text, with the mode deciding which parts appear.
 * write_message_text writes the area line, the header and the body in that order, and stops before
 * the body in header mode. The header's formats pad and cut their fields, so long values cannot
 * push a column out of place.
 */
#include "output/write_message_text.h"

#include <string>

#include "config/config.h"
#include "core/address.h"
#include "message/header_texts.h"
#include "message/text_lines.h"
#include "msgbase/attributes.h"

namespace ketlo {
namespace {

constexpr size_t kFileSubjectMax = 99;

// A file-attach or file-request message without a subject is named by its files.
std::string subject_text(const MsgHeader& header) {
  if (!header.subject.empty() || !(header.attr & (kAttrFileAttached | kAttrFileRequest)))
    return header.subject;
  std::string files;
  append_file_entries(files, header.attach_list);
  append_file_entries(files, header.request_list);
  // Cut to 99 characters here; write_header prints at most 70 of them.
  return files.substr(0, kFileSubjectMax);
}

void write_to_line(std::FILE* out, const AreaRecord& record, const MessageRecord& message) {
  const MsgHeader& h = message.header;
  if (record.kind == kKindNetmail) {
    // With a destination given as text, that text is the recipient, and the header's own name and
    // address are shown as the route.
    if (!h.dest_address_text.empty())
      std::fprintf(out, "To   : %s (via %s, %s)\n", h.dest_address_text.c_str(), h.to.c_str(),
                   format_address(h.dest).c_str());
    else
      std::fprintf(out, "To   : %-36.36s%29.29s\n", h.to.c_str(), format_address(h.dest).c_str());
  } else if (record.kind == kKindNews) {
    // News has no recipient line; the organization takes its place.
    std::fprintf(out, "Org  : %-36.36s\n", message.organization.c_str());
  } else {
    std::fprintf(out, "To   : %-36.36s\n", h.to.c_str());
  }
}

void write_header(std::FILE* out, const AreaRecord& record, const MessageRecord& message) {
  const MsgHeader& h = message.header;
  // The label takes 7 columns, the date 32 and the attributes 40, which makes a line of 79.
  std::fprintf(out, "Date : %-32.32s%40.40s\n", format_date(h.date_written, kDateLong).c_str(),
               format_attributes(h.attr, h.attr2).c_str());
  std::fprintf(out, "From : %-36.36s%29.29s\n", h.from.c_str(), format_address(h.orig).c_str());
  write_to_line(out, record, message);
  std::fprintf(out, "Subj : %-70.70s\n", subject_text(h).c_str());
  std::fprintf(out, "%s\n\n", std::string(80, '\xC4').c_str());
}

void write_lines(std::FILE* out, const MessageRecord& message, int mode) {
  const bool kludges = mode == kOutputWhole && option_set(opt_show_kludges);
  for (const TextLine& line : message.lines) {
    if (line.flags & kLineControl) {
      if (!kludges) continue;
      // A leading 0x01 byte is printed as "@", so "\x01PID: x" comes out as "@PID: x"; a control
      // line without it is written unchanged.
      const bool kludge = !line.text.empty() && line.text.front() == '\x01';
      std::fprintf(out, "%s%s\n", kludge ? "@" : "", line.text.c_str() + (kludge ? 1 : 0));
      continue;
    }
    if (mode == kOutputTextPlain && (line.flags & (kLineTear | kLineOrigin))) continue;
    std::fprintf(out, "%s\n", line.text.c_str());
  }
}

}  // namespace

void write_message_text(std::FILE* out, const AreaRecord& record, const MessageRecord& message,
                        int mode) {
  if (mode == kOutputWhole) std::fprintf(out, "\nArea : %s\n\n", record.description.c_str());
  if (mode == kOutputWhole || mode == kOutputHeader) write_header(out, record, message);
  if (mode == kOutputHeader) return;
  write_lines(out, message, mode);
}

}  // namespace ketlo
