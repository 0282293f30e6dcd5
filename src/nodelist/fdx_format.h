// The layout of the FD-style nodelist indexes, shared by the reader (fdx.cc) and the compiler
// (fdx_compile.cc).
//
// nodelist.fdx (by address, blocks of 741 bytes) and userlist.fdx (by name, blocks of 1061
// bytes) are B-trees of at most 32 entries per node. Integers are little-endian, except the
// address parts inside the entries, which are big-endian so that the keys sort as bytes.
//
//   file:  offset 0, 260 bytes   control record: +8 root block (u16); +257 the three-character
//                                extension of the raw nodelist file (address index only)
//          n × block size        block n, n >= 1 (block 0 holds the control record)
//   block: +0 entry count (u8), +1 leftmost child (u16, 0 in a leaf), +3 unused (2),
//          +5 the entries in ascending key order
//   entry: +0 data reference (u32), +4 child block with the keys between this entry and the
//          next (u16), +6 unused (3), then
//          address index (23 bytes): +9 zone, +11 net, +13 node, +15 point (u16 big-endian),
//                                    +17 unused (6)
//          name index (33 bytes):    +9 name key (15 bytes: last name, blank, first names, in
//                                    upper case, NUL-padded, not always terminated), +24 zone,
//                                    +26 net, +28 node, +30 point (u16 big-endian), +32 unused
//
// Data reference, tested in this order: bit 0x10000000 a line of fdnet.pvt at offset
// (ref & 0x0FFFFFFF); bit 0x20000000 a line of fdpoint.pvt at that offset; bit 0x01000000
// record (ref & 0x00FFFFFF) of fdnode.fda (178 bytes each); otherwise a line of the raw
// nodelist at byte offset ref. A line at such an offset starts with the system-name field.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/address.h"

namespace ketlo::fdx {

inline constexpr size_t kControlSize = 260;
inline constexpr size_t kControlRoot = 8;
inline constexpr size_t kControlExtension = 257;
inline constexpr size_t kExtensionSize = 3;

inline constexpr size_t kBlockHeader = 5;
inline constexpr size_t kBlockCount = 0;
inline constexpr size_t kBlockLeftmost = 1;
inline constexpr int kMaxEntries = 32;

inline constexpr size_t kEntryReference = 0;
inline constexpr size_t kEntryChild = 4;
inline constexpr size_t kEntryKey = 9;

inline constexpr size_t kAddressEntrySize = 23;
inline constexpr size_t kAddressKeySize = 8;
inline constexpr size_t kNameEntrySize = 33;
inline constexpr size_t kNameKeySize = 15;
inline constexpr size_t kNameEntryAddress = 24;

inline constexpr size_t block_size(size_t entry_size) {
  return kBlockHeader + kMaxEntries * entry_size;
}
inline constexpr size_t kAddressBlockSize = block_size(kAddressEntrySize);  // 741
inline constexpr size_t kNameBlockSize = block_size(kNameEntrySize);        // 1061

inline constexpr uint32_t kRefNetPrivate = 0x10000000;
inline constexpr uint32_t kRefPointPrivate = 0x20000000;
inline constexpr uint32_t kRefDatabase = 0x01000000;
inline constexpr uint32_t kRefPrivateOffset = 0x0FFFFFFF;
inline constexpr uint32_t kRefRecord = 0x00FFFFFF;
// Offsets into the raw nodelist must stay below the lowest flag bit.
inline constexpr uint32_t kRefRawLimit = kRefDatabase;

inline constexpr size_t kFdaRecordSize = 178;

inline constexpr const char* kAddressIndexName = "nodelist.fdx";
inline constexpr const char* kNameIndexName = "userlist.fdx";
inline constexpr const char* kNetPrivateName = "fdnet.pvt";
inline constexpr const char* kPointPrivateName = "fdpoint.pvt";
inline constexpr const char* kDatabaseName = "fdnode.fda";

inline uint16_t get_be16(const uint8_t* p) {
  return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
inline void put_be16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}

// The four address parts at p (zone, net, node, point, big-endian).
inline NetAddress get_address(const uint8_t* p) {
  return NetAddress{get_be16(p), get_be16(p + 2), get_be16(p + 4), get_be16(p + 6)};
}
inline void put_address(uint8_t* p, const NetAddress& a) {
  put_be16(p, a.zone);
  put_be16(p + 2, a.net);
  put_be16(p + 4, a.node);
  put_be16(p + 6, a.point);
}

}  // namespace ketlo::fdx
