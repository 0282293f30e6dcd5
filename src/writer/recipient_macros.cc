// Recipient macros.
#include "writer/recipient_macros.h"

#include <cstdio>
#include <string>
#include <vector>

#include "config/config.h"
#include "ui/screen.h"
#include "ui/select_list.h"

namespace ketlo {
namespace {

// Folds only the letters A to Z, by adding 32; other bytes, accented letters included, must match
// exactly.
bool same_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

int expand_macro(MessageRecord& record) {
  MsgHeader& header = record.header;
  for (const AddressMacro& macro : config().macros) {
    if (!same_nocase(macro.key, header.to)) continue;
    if (!macro.usenet_address.empty())
      header_set_text(header.dest_address_text, macro.usenet_address.data(),
                      macro.usenet_address.size(), 100);
    // The key is overwritten here, so a second call would search for the macro's name instead.
    header.to = macro.name;
    // The result is 0 although the name, and perhaps the internet address, has already been
    // replaced; 0 therefore does not mean an untouched record.
    if (macro.address.zone == 0) return 0;
    header.dest = macro.address;
    if (macro.subject.empty()) return 1;
    header.subject = macro.subject;
    return 2;
  }
  return 0;
}

int pick_macro(MessageRecord& record) {
  const std::vector<AddressMacro>& macros = config().macros;
  if (macros.empty()) return -1;
  std::vector<std::string> items;
  for (const AddressMacro& macro : macros) {
    // Macros with an internet address are listed by it, the others by name.
    const std::string& shown = macro.usenet_address.empty() ? macro.name : macro.usenet_address;
    char item[80];
    std::snprintf(item, sizeof item, " %-8.8s - %-39.39s", macro.key.c_str(), shown.c_str());
    items.push_back(item);
  }
  int chosen = select_from_list(items, 5, 15, screen_rows() - 2, 65);
  if (chosen < 0) return -1;
  // The items were built in macro order, so the chosen index fits both lists. Only the key is
  // stored; expand_macro() fills in the rest when it is run on the record.
  record.header.to = macros[static_cast<size_t>(chosen)].key;
  return 0;
}

}  // namespace ketlo
