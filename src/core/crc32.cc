// Table-driven CRC-32; the table is built once at compile time.
#include "core/crc32.h"

#include <array>
#include <cctype>

namespace ketlo {
namespace {

constexpr std::array<uint32_t, 256> make_table() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    // Each step shifts right and XORs in the polynomial when a 1 falls out: index 128 reaches 1
    // after seven shifts, and the eighth gives 0xEDB88320.
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr auto kTable = make_table();

}  // namespace

uint32_t crc32_block(const void* data, size_t length, uint32_t start) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  uint32_t crc = start;
  // Without a final inversion, a result can be passed as start to continue over a following block.
  for (size_t i = 0; i < length; ++i) crc = kTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

uint32_t keyword_crc(std::string_view word) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : word) {
    unsigned char up = static_cast<unsigned char>(std::toupper(c));
    crc = kTable[(crc ^ up) & 0xFF] ^ (crc >> 8);
  }
  return crc;
}

}  // namespace ketlo
