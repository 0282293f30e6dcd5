// Choosing the name and address to write with.
#include "writer/identity.h"

#include <cstdio>
#include <string>
#include <vector>

#include "config/config.h"
#include "core/address.h"
#include "message/header_texts.h"
#include "ui/pick_list.h"

namespace ketlo {

namespace {

// The precision in the caller's format cuts long text and the width pads short text: " %-32.32s "
// gives 34 characters for any name, well inside the 64-byte buffer.
std::string entry(const char* format, const std::string& text) {
  char line[64];
  std::snprintf(line, sizeof line, format, text.c_str());
  return line;
}

}  // namespace

CurrentIdentity& current_identity() {
  static CurrentIdentity identity;
  return identity;
}

void reset_current_identity() {
  current_identity() = CurrentIdentity{};
}

std::string current_name() {
  const std::vector<NameEntry>& names = config().names;
  const size_t index = current_identity().name;
  return index < names.size() ? names[index].name : std::string();
}

int choose_name() {
  std::vector<std::string> entries;
  for (const NameEntry& name : config().names) {
    // Stopping at the first empty name, not skipping it, keeps a row's number equal to its index
    // in config().names, which is what the caller gets back.
    if (name.name.empty() || entries.size() == kMaxNames) break;
    entries.push_back(entry(" %-32.32s ", name.name));
  }
  return pick_list(entries, nullptr, 5, 21, 23, 56);
}

int choose_address() {
  std::vector<std::string> entries;
  const OwnAddresses& own = own_addresses();
  // The bound is tested before the zone, so the entry at kMaxAkas is not read.
  for (int i = 0; i < kMaxAkas && own.list[i].zone != 0; ++i)
    entries.push_back(entry(" %-18.18s ", format_address(own.list[i])));
  return pick_list(entries, nullptr, 5, 26, 21, 51);
}

}  // namespace ketlo
