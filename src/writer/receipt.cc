/*
 * Answers a message with a confirmation built from a template and stores it in the same area.
 * send_receipt() fills a new header from the original one and the current identity, and
 * receipt_text() expands the template against both. The header has to be filled first, because the
 * macros and the control lines are given it. If the template cannot be opened, nothing is stored.
 */
#include "writer/receipt.h"

#include <cstdio>

#include "config/config.h"
#include "core/report.h"
#include "core/textfile.h"
#include "message/echo_toss.h"
#include "message/message.h"
#include "message/message_lookup.h"
#include "msgbase/dates.h"
#include "writer/compose_steps.h"
#include "writer/control_lines.h"
#include "writer/identity.h"
#include "writer/save_message.h"
#include "writer/text_macros.h"

namespace ketlo {
namespace {

// The receipt's body from the template, or none after the box.
std::optional<TextBlocks> receipt_text(const MsgHeader& asked, const MsgHeader& receipt) {
  // An empty setting is treated like a file that does not open and leads to the same box.
  const std::string& path = config().receipt_template;
  TextFile* file = path.empty() ? nullptr : text_open(path);
  if (!file) {
    char text[120];
    std::snprintf(text, sizeof text, "Can't open %.32s to create receipt confirmation",
                  path.c_str());
    report_box(text);
    return std::nullopt;
  }
  TextBlocks body(4096, 1024, 8192);
  while (const char* line = text_read_line(file))
    body.append((expand_text_macros(line, asked, &receipt) + "\r").c_str());
  text_close(file);
  return body;
}

}  // namespace

void send_receipt(MsgArea* area, AreaRecord& area_record, const MsgHeader& asked, int32_t number) {
  MsgHeader original;
  // The stored header is preferred; the one passed in serves only when reading fails.
  if (!read_header(area, static_cast<uint32_t>(number), original)) header_copy(asked, original);
  MessageRecord receipt;
  MsgHeader& h = receipt.header;
  h.attr = kAttrPrivate | kAttrLocal;
  const CurrentIdentity& me = current_identity();
  // An index beyond the configured names leaves the sender name as constructed.
  if (me.name < config().names.size()) h.from = config().names[me.name].name;
  h.to = original.from;
  if (me.aka < kMaxAkas) h.orig = own_addresses().list[me.aka];
  h.dest = original.orig;
  h.subject = "Confirmation of receipt.";
  const bool netmail = area_record.kind == kKindNetmail;
  // Comes after both addresses are set, since the step may replace the sender address to suit the
  // recipient's.
  if (netmail && compose_steps().match_aka) compose_steps().match_aka(receipt);
  h.date_written = time_now();

  const std::optional<TextBlocks> body = receipt_text(original, h);
  if (!body) return;
  const std::string control = make_control_lines(nullptr, h, netmail);
  if (save_message(area, area_record, receipt, *body, control, 0, kSaveNormal) == 0)
    note_written_area(area_record, area);
}

}  // namespace ketlo
