// Network addresses: the user's own addresses, reading typed text with defaults, writing
// them as text, comparing and matching against patterns with wildcards.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ketlo {

struct NetAddress {
  uint16_t zone = 0;
  uint16_t net = 0;
  uint16_t node = 0;
  uint16_t point = 0;

  bool operator==(const NetAddress&) const = default;
};

// The value a pattern holds where "*" was written; it matches every value.
inline constexpr uint16_t kAddressWildcard = 0xFF9D;

// The user's own addresses (AKAs), filled by the configuration; index 0 is the main one.
inline constexpr int kMaxAkas = 35;
struct OwnAddresses {
  std::array<NetAddress, kMaxAkas> list{};
  int count = 0;
};
OwnAddresses& own_addresses();

// The index of the own address equal to `address` among the kMaxAkas; 0 (the main one) when
// none is.
int own_address_index(const NetAddress& address);

// 1 when every part of the pattern is the wildcard or equals the address part.
int address_matches(const NetAddress& address, const NetAddress& pattern);

// Difference of the first unequal part (zone, net, node, point as unsigned 16-bit), or 0.
int address_compare(const NetAddress& a, const NetAddress& b);

// Reads zone:net/node.point, parts optional. Missing parts come from own address
// `default_aka`; with -1 they keep the values `out` held.
void address_from_text(std::string_view text, NetAddress& out, int default_aka);

// "zone:net/node.point", or "zone:net/node" when the point is 0.
std::string format_address(const NetAddress& address);

}  // namespace ketlo
