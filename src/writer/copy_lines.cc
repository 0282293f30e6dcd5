#include "writer/copy_lines.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "config/config.h"
#include "core/address.h"
#include "core/report.h"
#include "core/textfile.h"
#include "message/gateway_name.h"
#include "msgbase/dates.h"
#include "ui/status.h"
#include "writer/recipient_lookup.h"
#include "writer/recipient_macros.h"
#include "writer/send_copies.h"

namespace ketlo {
namespace {

// The part of a copy line that is read; the rest of a longer line is dropped with the line.
constexpr size_t kCopyLineMax = 255;
// A recipient name as the 100-byte name field holds it. A longer entry is cut there: the
// nodelist and the gate look at the cut name, as the copy stores it.
constexpr size_t kCopyNameMax = 99;
constexpr size_t kAddressTextMax = 100;
constexpr size_t kCcFileLineMax = 256;

std::string trimmed(const std::string& text) {
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

// The kind of copy line that text starts with, none for any other text.
std::optional<CopyLine> copy_line_kind(std::string_view text) {
  static const struct {
    const char* prefix;
    CopyLine kind;
  } kinds[] = {{"cc:", CopyLine::carbon}, {"hc:", CopyLine::hidden}, {"xc:", CopyLine::crosspost}};
  for (const auto& k : kinds)
    if (text.size() >= 3 && strncasecmp(text.data(), k.prefix, 3) == 0) return k.kind;
  return std::nullopt;
}

// One entry of a copy line or a CC file. Entries starting with "<" name a file of entries.
// That holds for XC lines too, so that a list of areas can be kept in a file like a list of
// recipients (a file may hold XC entries, as it may hold CC and HC ones).
void add_entry(CopyLists& lists, const std::string& entry, CopyLine line,
               const MessageRecord& record, const AreaRecord& area_record) {
  if (entry[0] == '<')
    read_cc_file(lists, entry.substr(1), line, record, area_record);
  else if (line == CopyLine::crosspost)
    add_crosspost_area(lists, entry);
  else
    add_cc_recipient(lists, entry, line == CopyLine::hidden, record, area_record);
}

// The recipient of an entry without "#address": a macro, the internet gate, or the nodelist.
// False when the recipient is to be dropped.
bool find_copy_recipient(MessageRecord& copy, const std::string& entry, const MessageRecord& record,
                         const AreaRecord& area_record) {
  MsgHeader& header = copy.header;
  header_set_text(header.to, entry.data(), entry.size(), kCopyNameMax);
  if (expand_macro(copy) != 0) return true;
  const Config& c = config();
  if (has_internet_sign(header.to) && !c.uucp_gate_name.empty()) {
    header_set_text(header.dest_address_text, entry.data(), entry.size(), kAddressTextMax);
    header.dest = c.uucp_gate_address;
    header.to = c.uucp_gate_name;
    return true;
  }
  if (area_record.kind != kKindNetmail) return true;
  const std::string name = header.to;
  status_line("Checking nodelist for " + name + "..");
  if (lookup_recipient(copy, own_address_index(record.header.orig), 0) == 1) return true;
  report_box(name + " not found in nodelist!");
  return false;
}

}  // namespace

CopyRecipient& new_copy_header(CopyLists& lists, const MessageRecord& record) {
  CopyRecipient& added = lists.recipients.emplace_back();
  added.copy = std::make_unique<MessageRecord>();
  const MsgHeader& from = record.header;
  MsgHeader& header = added.copy->header;
  header.from = from.from;
  header.to = from.to;
  header.orig = from.orig;
  header.subject = from.subject;
  header.attr = from.attr;
  header.attr2 = from.attr2;
  header.attach_list = from.attach_list;
  header.request_list = from.request_list;
  header.date_written = time_now();
  return added;
}

void add_cc_recipient(CopyLists& lists, std::string entry, bool hidden_line,
                      const MessageRecord& record, const AreaRecord& area_record) {
  CopyRecipient& recipient = new_copy_header(lists, record);
  MessageRecord& copy = *recipient.copy;
  copy.header.to.clear();
  entry = trimmed(entry);
  recipient.hidden = hidden_line;
  if (!entry.empty() && entry[0] == '#') {
    recipient.hidden = true;
    entry = trimmed(entry.substr(1));
  }
  if (const size_t hash = entry.find('#'); hash != std::string::npos) {
    const std::string name = trimmed(entry.substr(0, hash));
    header_set_text(copy.header.to, name.data(), name.size(), kCopyNameMax);
    address_from_text(trimmed(entry.substr(hash + 1)), copy.header.dest,
                      own_address_index(record.header.orig));
    return;
  }
  if (!find_copy_recipient(copy, entry, record, area_record)) recipient.copy.reset();
}

void add_crosspost_area(CopyLists& lists, const std::string& tag) {
  AreaRecord* found = find_area_by_tag(tag);
  if (!found) {
    report_box("Can't find area: " + tag + "!");
    return;
  }
  lists.areas.push_back(found);
}

void read_cc_file(CopyLists& lists, const std::string& name, CopyLine line,
                  const MessageRecord& record, const AreaRecord& area_record) {
  const std::string path = trimmed(name);
  TextFile* file = text_open(path);
  if (!file) {
    report_box("Can't open " + path + "!");
    return;
  }
  while (const char* read = text_read_line(file)) {
    std::string text(read, std::min(std::strlen(read), kCcFileLineMax));
    text = trimmed(text);
    if (text.empty() || text[0] == ';') continue;
    // A file entry is one recipient or area: it is not split at commas, nor read as a file.
    if (line == CopyLine::crosspost)
      add_crosspost_area(lists, text);
    else
      add_cc_recipient(lists, text, line == CopyLine::hidden, record, area_record);
  }
  text_close(file);
}

bool is_copy_line(std::string_view line) {
  const size_t start = line.find_first_not_of(' ');
  return start != std::string_view::npos && copy_line_kind(line.substr(start)).has_value();
}

std::vector<LeadingCopyLine> leading_copy_lines(const std::string& text, bool echomail) {
  std::vector<LeadingCopyLine> lines;
  size_t at = 0;
  for (;;) {
    const size_t end = text.find('\r', at);
    if (end == std::string::npos) break;
    std::string line = text.substr(at, std::min(end - at, kCopyLineMax));
    line.erase(0, std::min(line.find_first_not_of(' '), line.size()));
    const std::optional<CopyLine> kind = copy_line_kind(line);
    if (!kind || (echomail && *kind != CopyLine::crosspost)) break;
    lines.push_back({*kind, std::move(line), end + 1});
    at = end + 1;
  }
  return lines;
}

std::vector<std::string> copy_line_entries(const LeadingCopyLine& line) {
  // Names hold blanks, so only commas part recipients; area tags hold none, so an XC line is
  // also read as the list of tags a user types with blanks between them.
  const char* separators = line.kind == CopyLine::crosspost ? ", " : ",";
  std::vector<std::string> entries;
  size_t start = 3;
  while (start <= line.text.size()) {
    size_t end = line.text.find_first_of(separators, start);
    if (end == std::string::npos) end = line.text.size();
    std::string entry = trimmed(line.text.substr(start, end - start));
    if (!entry.empty()) entries.push_back(std::move(entry));  // "a,,b" or a trailing comma
    start = end + 1;
  }
  return entries;
}

std::vector<std::string> unknown_crosspost_areas(const TextBlocks& body,
                                                 const AreaRecord& area_record) {
  std::vector<std::string> unknown;
  if (body.blocks().empty()) return unknown;
  const std::string& text = body.blocks().front().text;
  for (const LeadingCopyLine& line : leading_copy_lines(text, area_record.kind == kKindEchomail)) {
    if (line.kind != CopyLine::crosspost) continue;
    for (const std::string& entry : copy_line_entries(line))
      if (entry[0] != '<' && !find_area_by_tag(entry)) unknown.push_back(entry);
  }
  return unknown;
}

void process_copy_lines(AreaRecord& area_record, MsgArea* area, MessageRecord& record,
                        TextBlocks& body) {
  TxtBlock* first = body.first_block();
  if (!first) return;
  const std::vector<LeadingCopyLine> lines =
      leading_copy_lines(first->text, area_record.kind == kKindEchomail);
  if (lines.empty()) return;
  first->text.erase(0, lines.back().end);
  CopyLists lists;
  for (const LeadingCopyLine& line : lines)
    for (const std::string& entry : copy_line_entries(line))
      add_entry(lists, entry, line.kind, record, area_record);
  if (!lists.recipients.empty()) send_carbon_copies(area, area_record, body, record, lists);
  if (!lists.areas.empty()) send_crossposts(area_record, body, record, lists);
}

}  // namespace ketlo
