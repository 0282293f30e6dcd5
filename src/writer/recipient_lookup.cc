/*
 * Completes a message's recipient from the nodelist, searching by address or by name depending on
 * how the typed text begins.
 */
#include "writer/recipient_lookup.h"

#include "nodelist/nodelist_pick.h"

namespace ketlo {

namespace {

// The longest recipient name taken from an entry.
constexpr size_t kRecipientNameMax = 99;

bool is_address_text(const std::string& text) {
  return (text[0] >= '0' && text[0] <= '9') || text[0] == '.';
}

}  // namespace

int lookup_recipient(MessageRecord& record, int default_aka, int ask) {
  MsgHeader& header = record.header;
  if (header.to.empty()) return 0;
  const bool by_name = !is_address_text(header.to);
  NetAddress address;
  if (!by_name) address_from_text(header.to, address, default_aka);
  const std::optional<NodelistEntry> entry = nodelist_pick(address, header.to, by_name, ask != 0);
  // The header is written only below this point, so a failed search leaves the typed recipient as
  // it was.
  if (!entry) return 0;
  header.dest = entry->address;
  // The entry's name replaces the typed text, even when that was an address.
  header_set_text(header.to, entry->sysop.data(), entry->sysop.size(), kRecipientNameMax);
  return 1;
}

}  // namespace ketlo
