// One fuzz input as a JAM base, and the walk that reads (and writes) everything in it. Shared
// by the libFuzzer target and the regression test that replays every finding.
//
// Input layout (little-endian):
//   u32 base number | u16 index bytes | u16 header bytes | headers | index | texts (the rest)
// .jhr is a valid 1024-byte base header with that base number followed by the header bytes, so
// that the fuzzer spends its time on message headers, subfields and index records.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "msgbase/jam.h"
#include "msgbase/msgbase.h"
#include "scan_check.h"

namespace ketlo::fuzzing {

inline void write_bytes(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Writes the base files dir/f.jhr, .jdx, .jdt, .jlr from one input; returns the base path.
inline std::string jam_fuzz_files(const uint8_t* data, size_t size, const std::string& dir) {
  uint8_t prefix[8] = {};
  std::memcpy(prefix, data, size < 8 ? size : 8);
  size_t pos = size < 8 ? size : 8;
  size_t index_bytes = get_u16(prefix + 4);
  size_t header_bytes = get_u16(prefix + 6);
  std::vector<uint8_t> jhr(1024);
  std::memcpy(jhr.data(), "JAM", 4);
  put_u32(jhr.data() + 12, 1);           // active messages
  put_u32(jhr.data() + 16, 0xFFFFFFFF);  // no password
  put_u32(jhr.data() + 20, get_u32(prefix));
  size_t take = std::min(header_bytes, size - pos);
  jhr.insert(jhr.end(), data + pos, data + pos + take);
  pos += take;
  take = std::min(index_bytes, size - pos);
  std::string base = dir + "/f";
  write_bytes(base + ".jhr", jhr.data(), jhr.size());
  write_bytes(base + ".jdx", data + pos, take);
  pos += take;
  write_bytes(base + ".jdt", data + pos, size - pos);
  write_bytes(base + ".jlr", data, size < 24 ? size : 24);
  return base;
}

// Reads one message in the given mode with every part, as the reader does.
inline void jam_fuzz_read(MsgArea* area, int mode, int32_t number) {
  MsgHandle* m = msg_open(area, mode, number);
  if (!m) return;
  std::vector<char> text(msg_text_length(m) + 1);
  std::vector<char> control(msg_control_length(m));
  MsgHeader header;
  msg_read(m, &header, 0, static_cast<uint32_t>(text.size() - 1), text.data(),
           static_cast<uint32_t>(control.size()), control.data());
  msg_read(m, nullptr, 3, 7, text.data(), 0, nullptr);
  msg_close(m);
}

// Opens the base, walks every message both ways, reads last-read records, then (when `write`)
// writes: a last-read record, a copy of the first message, a rewrite, a deletion.
inline void jam_fuzz_run(const uint8_t* data, size_t size, const std::string& dir,
                         bool write = true) {
  std::string base = jam_fuzz_files(data, size, dir);
  MsgArea* area = area_open(base, kAreaOpenExisting, kAreaJam | kAreaEchomail);
  if (!area) return;
  int walked = 0;
  for (uint32_t n = uid_to_number(area, 0, kUidAtLeast); n != 0 && walked < 64; ++walked) {
    jam_fuzz_read(area, kMsgRead, static_cast<int32_t>(n));
    jam_fuzz_read(area, kMsgHeaderOnly, static_cast<int32_t>(n));
    n = n < 0x7FFFFFFF ? uid_to_number(area, n + 1, kUidAtLeast) : 0;
  }
  jam_fuzz_read(area, kMsgRead, static_cast<int32_t>(area->high_msg));
  for (int i = 0; i < 4; ++i) jam_fuzz_read(area, kMsgRead, kMsgPrevious);
  check_scan_agrees(area, base);
  jam_lastread_get(area, jam_crc("Sysop"), 0);
  if (!write) {
    area_close(area);
    return;
  }
  jam_lastread_set(area, 1, 2, jam_crc("Sysop"));

  uint32_t first = uid_to_number(area, 0, kUidAtLeast);
  MsgHeader header;
  std::string control;
  if (MsgHandle* m = first ? msg_open(area, kMsgRead, static_cast<int32_t>(first)) : nullptr) {
    std::vector<char> buffer(msg_control_length(m));
    msg_read(m, &header, 0, 0, nullptr, static_cast<uint32_t>(buffer.size()), buffer.data());
    control.assign(buffer.data(), strnlen(buffer.data(), buffer.size()));
    msg_close(m);
  }
  if (area_lock(area) == 0) {
    if (MsgHandle* m = msg_open(area, kMsgCreate, 0)) {
      msg_write(m, 0, &header, "copy\r", 5, 5, static_cast<uint32_t>(control.size() + 1),
                control.c_str());
      msg_close(m);
    }
    if (MsgHandle* m =
            first ? msg_open(area, kMsgReadRewrite, static_cast<int32_t>(first)) : nullptr) {
      header.replies[0] = 1;
      msg_write(m, 0, &header, nullptr, 0, 0, 0, nullptr);
      msg_close(m);
    }
    area_unlock(area);
  }
  if (first) msg_delete(area, first);
  area_close(area);
}

}  // namespace ketlo::fuzzing
