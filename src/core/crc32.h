// CRC-32 as the configuration keyword tables, the key file and JAM name fields use it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ketlo {

// Reflected CRC-32 (polynomial 0xEDB88320) over `length` bytes, starting from `start`,
// without the final inversion. crc32_block("ALL" lower-cased, 0xFFFFFFFF) is what JAM stores.
uint32_t crc32_block(const void* data, size_t length, uint32_t start);

// crc32_block over the upper-cased text with start 0xFFFFFFFF: the key of the keyword tables.
uint32_t keyword_crc(std::string_view word);

}  // namespace ketlo
