// One fuzz input as a Squish base, and the walk that reads, writes, deletes and undeletes in
// it. Shared by the libFuzzer target and the regression test that replays every finding.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "msgbase/msgbase.h"
#include "msgbase/squish.h"
#include "scan_check.h"

namespace ketlo::fuzzing {

// Input layout: a little-endian u32 length L, then L bytes of .sqi (cut to what is there),
// then the .sqd bytes.
inline void write_fuzz_base(const uint8_t* data, size_t size, const std::string& base) {
  uint32_t sqi_length = 0;
  if (size >= 4) std::memcpy(&sqi_length, data, 4);  // the fuzz hosts are little-endian
  size_t at = size >= 4 ? 4 : size;
  size_t sqi = std::min<size_t>(sqi_length, size - at);
  std::ofstream(base + ".sqi", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data + at), static_cast<std::streamsize>(sqi));
  std::ofstream(base + ".sqd", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data + at + sqi),
             static_cast<std::streamsize>(size - at - sqi));
}

// Reads every message (header, control information, text) of an open area; the count read.
inline uint32_t read_every_message(MsgArea* area) {
  uint32_t read = 0;
  for (uint32_t n = 1; n <= area->num_msg; ++n) {
    MsgHandle* m = msg_open(area, kMsgRead, static_cast<int32_t>(n));
    if (!m) continue;
    std::vector<char> control(msg_control_length(m) + 1);
    std::vector<char> text(std::min<uint32_t>(msg_text_length(m), 1u << 20) + 1);
    MsgHeader header;
    if (msg_read(m, &header, 0, static_cast<uint32_t>(text.size()), text.data(),
                 static_cast<uint32_t>(control.size()), control.data()) >= 0)
      ++read;
    msg_close(m);
  }
  return read;
}

// Opens the base and reads everything; then (when `write`), locked, stores a message, deletes
// the first, undeletes, replaces the last, deletes three together and reads everything again.
// -1 when the base does not open; else the messages read at the end.
inline int exercise_squish_base(const std::string& base, bool write = true) {
  MsgArea* area = area_open(base, kAreaOpenExisting, kAreaSquish | kAreaEchomail);
  if (!area) return -1;
  read_every_message(area);
  check_scan_agrees(area, base);
  for (int32_t relative : {kMsgNext, kMsgNext, kMsgPrevious, kMsgCurrent}) {
    if (MsgHandle* m = msg_open(area, kMsgHeaderOnly, relative)) msg_close(m);
  }
  high_water_get(area);
  if (write && area_lock(area) == 0) {
    MsgHeader header;
    header.from = "Fuzz";
    header.to = "All";
    strlist_add(header.seenby_list, "1/1");
    const char text[] = "A message\r";
    for (int32_t number : {0, static_cast<int32_t>(area->num_msg)}) {
      if (MsgHandle* m = msg_open(area, kMsgCreate, number)) {
        msg_write(m, 0, &header, text, sizeof text - 1, sizeof text - 1, 6, "\x01X: 1");
        msg_close(m);
      }
      if (number == 0) msg_delete(area, 1);
    }
    squish_undelete(area);
    uint32_t deleted = 0;
    msg_delete_many(area, {1, 3, area->num_msg}, deleted);
    area_unlock(area);
  }
  uint32_t read = read_every_message(area);
  area_close(area);
  return static_cast<int>(read);
}

}  // namespace ketlo::fuzzing
