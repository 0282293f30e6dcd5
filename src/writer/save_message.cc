#include "writer/save_message.h"

#include <strings.h>

#include <vector>

#include "config/config.h"
#include "core/report.h"
#include "message/charset.h"
#include "message/message_load.h"
#include "writer/body_rescue.h"

namespace ketlo {
namespace {

constexpr size_t kToAddressMax = 100;

// The "TO: " line that names the internet recipient for the gate.
TextBlocks to_line_block(const std::string& address) {
  TextBlocks block(120, 100, 1024);
  block.append(("TO: " + address + "\r").c_str());
  if (option_set(opt_blank_after_to)) block.append("\r");
  return block;
}

// The body as it is written: the "TO: " block first when there is one (an address: the same
// bytes in every set), then the blocks, a trailing NUL counted in the length dropped.
std::vector<std::string> pieces_to_write(const TextBlocks& body, const MsgHeader& header) {
  std::vector<std::string> pieces;
  if (!header.dest_address_text.empty())
    pieces.push_back(to_line_block(header.dest_address_text).text());
  for (const TxtBlock& block : body.blocks()) pieces.push_back(block.text);
  while (!pieces.empty() && !pieces.back().empty() && pieces.back().back() == '\0')
    pieces.back().pop_back();
  return pieces;
}

// The failure's box, then the layer's extended error text.
void report_failure(const std::string& text);

// Writes header, control and pieces into an open message; 0, or -1 after the box.
int write_pieces(MsgHandle* message, const MsgHeader& header, const std::string& control,
                 const std::vector<std::string>& pieces) {
  uint32_t total = 0;
  for (const std::string& piece : pieces) total += static_cast<uint32_t>(piece.size());
  const uint32_t control_bytes = control.empty() ? 0 : static_cast<uint32_t>(control.size() + 1);
  const char* control_text = control.empty() ? nullptr : control.c_str();
  const std::string& first = pieces.empty() ? std::string() : pieces.front();
  int result = msg_write(message, 0, &header, first.data(), static_cast<uint32_t>(first.size()),
                         total, control_bytes, control_text);
  for (size_t i = 1; result == 0 && i < pieces.size(); ++i)
    result = msg_write(message, 1, nullptr, pieces[i].data(),
                       static_cast<uint32_t>(pieces[i].size()), 0, 0, nullptr);
  return result;
}

void report_failure(const std::string& text) {
  const uint16_t error = msgbase_error();
  report_box(text);
  set_msgbase_error(error);
  show_extended_error();
}

}  // namespace

int lock_area_for_write(MsgArea* area) {
  const LoadHooks& hooks = load_hooks();
  return hooks.lock_retry ? hooks.lock_retry(area) : area_lock(area);
}

void show_extended_error() {
  if (const uint16_t code = msgbase_error())
    report_box(std::string("Extended info: ") + msgbase_error_text(code));
}

int save_message(MsgArea* area, AreaRecord& area_record, MessageRecord& record,
                 const TextBlocks& body, const std::string& control, uint32_t number, int mode,
                 const std::string* original_control) {
  // The caller's header and body are never converted in place: a failed store hands the
  // typed text to the rescue file in the user's own character set, and carbon copies reuse
  // the record. (Mode 1 asked for exactly this; every mode gets it.)
  MsgHeader header;
  header_copy(record.header, header);
  TextBlocks stored_body = body;
  std::string stored_control = control;
  if (mode != kSaveAsStored)
    stored_control = charset_for_writing(outgoing_charset(area_record, original_control),
                                         stored_body, control, header);
  const std::vector<std::string> pieces = pieces_to_write(stored_body, header);

  const bool lock_here = !area->locked;
  if (lock_here && lock_area_for_write(area) != 0) {
    offer_body_save(body);
    return -1;
  }
  int result = -1;
  MsgHandle* message = msg_open(area, kMsgCreate, static_cast<int32_t>(number));
  if (!message) {
    report_failure("Error creating message!");
  } else {
    result = write_pieces(message, header, stored_control, pieces);
    uint16_t error = msgbase_error();
    // The message becomes visible only when closing completes it; a failed close drops it.
    if (msg_close(message) != 0 && result == 0) {
      result = -1;
      error = msgbase_error();
    }
    if (result != 0) {
      set_msgbase_error(error);
      report_failure("Error writing message!");
    }
  }
  if (lock_here) {
    const uint16_t error = msgbase_error();
    area_unlock(area);
    if (result != 0) set_msgbase_error(error);
  }
  if (result != 0) offer_body_save(body);
  return result;
}

void take_to_line(TextBlocks& body, MessageRecord* record) {
  if (body.empty()) return;
  const std::string& first = body.blocks().front().text;
  if (first.size() <= 3 || strncasecmp(first.c_str(), "to:", 3) != 0) return;
  size_t end = first.find('\r');
  if (end == std::string::npos) end = first.size();
  if (record) {
    size_t start = 3;
    while (start < end && first[start] == ' ') ++start;
    record->header.dest_address_text = first.substr(start, std::min(end - start, kToAddressMax));
  }
  size_t cut = end < first.size() ? end + 1 : end;
  if (cut < first.size() && first[cut] == '\r') ++cut;
  // Rebuild the chain without the line: the blocks keep their bounds.
  TextBlocks rest(4096, 1024, 8192);
  rest.append(first.c_str() + cut, static_cast<long>(first.size() - cut));
  for (size_t i = 1; i < body.blocks().size(); ++i) {
    const std::string& text = body.blocks()[i].text;
    rest.append(text.data(), static_cast<long>(text.size()));
  }
  body = std::move(rest);
}

}  // namespace ketlo
