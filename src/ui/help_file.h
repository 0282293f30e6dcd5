// The layout of the help file ketlo.hlp, shared by the help screen and the help compiler.
//
// Little-endian, in this order:
//   0    20 × 8 bytes  the page table: for pages 0-19 an unsigned 32-bit file offset followed
//                      by an unsigned 32-bit length in bytes (0, 0 for an unused page)
//   …    length bytes  each page's text at its offset: plain text in the display code page,
//                      lines ended by LF (a CR before it is ignored), already wrapped for
//                      display
// Pages in use: 0 area selection, 1 message reader, 2 message list, 3 search set-up,
// 5 internal editor.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "core/bytes.h"

namespace ketlo {

inline constexpr int kHelpPageCount = 20;
inline constexpr size_t kHelpEntrySize = 8;
inline constexpr size_t kHelpTableSize = kHelpPageCount * kHelpEntrySize;  // 160

struct HelpPageRef {
  uint32_t offset = 0;
  uint32_t length = 0;
};

// The table entry of `page` (0-19) in a table of kHelpTableSize bytes.
inline HelpPageRef help_page_ref(const uint8_t* table, int page) {
  const uint8_t* entry = table + static_cast<size_t>(page) * kHelpEntrySize;
  return {get_u32(entry), get_u32(entry + 4)};
}

// The whole file for the given page texts (empty texts become unused pages).
inline std::string encode_help_file(const std::array<std::string, kHelpPageCount>& pages) {
  std::string file(kHelpTableSize, '\0');
  for (int page = 0; page < kHelpPageCount; ++page) {
    const std::string& text = pages[page];
    uint8_t* entry = reinterpret_cast<uint8_t*>(file.data()) + page * kHelpEntrySize;
    put_u32(entry, text.empty() ? 0 : static_cast<uint32_t>(file.size()));
    put_u32(entry + 4, static_cast<uint32_t>(text.size()));
    file += text;
  }
  return file;
}

}  // namespace ketlo
