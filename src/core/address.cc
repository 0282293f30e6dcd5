/*
 * Holds the user's own addresses in one shared table and converts addresses between text and
 * numbers. address_from_text fills gaps in typed text from that table, so the table must be filled
 * before a default is asked for. The comparing functions work part by part, from zone down to
 * point.
 */
#include "core/address.h"

#include <cctype>
#include <cstdio>

namespace ketlo {
namespace {

// Decimal number at the start of text, stopping at the first non-digit.
uint16_t leading_number(std::string_view text) {
  unsigned value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  // Text without leading digits gives 0, and a larger number keeps its low 16 bits: 70000 becomes
  // 4464.
  return static_cast<uint16_t>(value);
}

}  // namespace

OwnAddresses& own_addresses() {
  static OwnAddresses addresses;
  return addresses;
}

int own_address_index(const NetAddress& address) {
  const OwnAddresses& own = own_addresses();
  // The whole table is searched, not just the first count entries. As 0 is also the answer for no
  // match, it does not prove that the address is the main one.
  for (int i = 0; i < kMaxAkas; ++i)
    if (own.list[static_cast<size_t>(i)] == address) return i;
  return 0;
}

int address_matches(const NetAddress& address, const NetAddress& pattern) {
  auto part = [](uint16_t value, uint16_t wanted) {
    return wanted == kAddressWildcard || wanted == value;
  };
  return part(address.zone, pattern.zone) && part(address.net, pattern.net) &&
         part(address.node, pattern.node) && part(address.point, pattern.point);
}

int address_compare(const NetAddress& a, const NetAddress& b) {
  // The parts are widened to int, so the difference keeps its sign: 1 against 65535 gives -65534.
  if (a.zone != b.zone) return int(a.zone) - int(b.zone);
  if (a.net != b.net) return int(a.net) - int(b.net);
  if (a.node != b.node) return int(a.node) - int(b.node);
  return int(a.point) - int(b.point);
}

void address_from_text(std::string_view text, NetAddress& out, int default_aka) {
  const bool use_default = default_aka >= 0 && default_aka < kMaxAkas;
  // A copy, taken before out changes, so that the old node is still at hand below when no default
  // is used.
  const NetAddress base = use_default ? own_addresses().list[default_aka] : out;

  std::string_view rest = text;
  if (size_t colon = rest.find(':'); colon != std::string_view::npos) {
    out.zone = leading_number(rest);
    rest.remove_prefix(colon + 1);
  } else if (use_default) {
    out.zone = base.zone;
  }
  if (size_t slash = rest.find('/'); slash != std::string_view::npos) {
    out.net = leading_number(rest);
    rest.remove_prefix(slash + 1);
  } else if (use_default) {
    out.net = base.net;
  }
  if (size_t dot = rest.find('.'); dot != std::string_view::npos) {
    // With the default 2:240/100, ".5" gives 2:240/100.5, while "300" gives 2:240/300 because a
    // missing point becomes 0.
    out.node = dot == 0 ? base.node : leading_number(rest);
    out.point = leading_number(rest.substr(dot + 1));
  } else {
    out.node = leading_number(rest);
    out.point = 0;
  }
}

std::string format_address(const NetAddress& a) {
  // The longest result, "65535:65535/65535.65535", has 23 characters and fits with its end mark.
  char text[32];
  if (a.point == 0)
    std::snprintf(text, sizeof text, "%hu:%hu/%hu", a.zone, a.net, a.node);
  else
    std::snprintf(text, sizeof text, "%hu:%hu/%hu.%hu", a.zone, a.net, a.node, a.point);
  return text;
}

}  // namespace ketlo
