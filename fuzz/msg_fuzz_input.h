// One fuzz input as a *.MSG area, and the walk that reads and writes in it. Shared by the
// libFuzzer target and the regression test that replays every finding.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "msgbase/msg.h"
#include "msgbase/msgbase.h"
#include "scan_check.h"

namespace ketlo::fuzzing {

// Input layout: one settings byte (bits 0-1 the area kind: local, echomail, netmail, news; bit 2
// the FLAGS kludge; bit 3 joined request passwords; bits 4-7 the default zone), then the message
// files, separated by the five bytes "\0MSG\0": the first becomes 1.msg, the next 2.msg, ...
inline constexpr char kMsgFuzzSeparator[] = {'\0', 'M', 'S', 'G', '\0'};

inline uint16_t write_fuzz_area(const uint8_t* data, size_t size, const std::string& dir) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
  const uint8_t settings = size ? data[0] : 0;
  MsgBaseInit init;
  init.default_zone = static_cast<uint16_t>(settings >> 4);
  init.flags_kludge = (settings & 4) ? 1 : 0;
  init.freq_joined = (settings & 8) ? 1 : 0;
  msgbase_settings() = init;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string separator(kMsgFuzzSeparator, sizeof kMsgFuzzSeparator);
  size_t start = size ? 1 : 0;
  for (int number = 1; start <= bytes.size() && number <= 16; ++number) {
    size_t end = bytes.find(separator, start);
    if (end == std::string::npos) end = bytes.size();
    std::ofstream(dir + "/" + std::to_string(number) + ".msg", std::ios::binary)
        << bytes.substr(start, end - start);
    start = end + separator.size();
  }
  constexpr uint16_t kinds[] = {kAreaLocal, kAreaEchomail, kAreaNetmail, kAreaNews};
  return static_cast<uint16_t>(kAreaMsg | kinds[settings & 3]);
}

struct Loaded {
  MsgHeader header;
  std::string control, text;
};

// Reads the open message whole and in two pieces; false when the layer breaks a promise (more
// text than it announced, pieces that differ from the whole).
inline bool read_message(MsgHandle* m, Loaded& out) {
  const uint32_t text_length = msg_text_length(m);
  const uint32_t control_length = msg_control_length(m);
  std::vector<char> text(text_length + 1), control(control_length + 1);
  int32_t got =
      msg_read(m, &out.header, 0, text_length + 1, text.data(), control_length + 1, control.data());
  if (got < 0) return true;
  if (static_cast<uint32_t>(got) > text_length) return false;
  if (control_length && std::strlen(control.data()) + 1 != control_length) return false;
  out.text.assign(text.data(), static_cast<size_t>(got));
  out.control = control.data();
  uint32_t half = text_length / 2;
  std::vector<char> piece(text_length + 1);
  int32_t tail = msg_read(m, nullptr, half, text_length, piece.data(), 0, nullptr);
  if (tail >= 0 &&
      out.text.compare(half, std::string::npos, piece.data(), static_cast<size_t>(tail)) != 0)
    return false;
  return true;
}

// Walks every message, writes a copy of the last one, rewrites a header, deletes, renumbers
// and walks again. False when a promise of the layer is broken.
inline bool exercise_msg_area(const std::string& dir, uint16_t type, bool write = true) {
  MsgArea* area = area_open(dir, kAreaOpenExisting, type);
  if (!area) return true;
  check_scan_agrees(area, dir);
  Loaded last;
  bool ok = true;
  for (int pass = 0; pass < 2 && ok; ++pass) {
    area->cur_msg = 0;
    uint32_t seen = 0;
    while (MsgHandle* m = msg_open(area, kMsgRead, kMsgNext)) {
      ok = read_message(m, last) && ok;
      msg_close(m);
      if (++seen > area->num_msg) ok = false;  // the walk must end
    }
    if (MsgHandle* m = msg_open(area, kMsgHeaderOnly, kMsgPrevious)) msg_close(m);
    high_water_get(area);
    if (pass == 1 || !write) break;
    area_lock(area);
    if (MsgHandle* m = msg_open(area, kMsgReadRewrite, kMsgCurrent)) {
      MsgHeader header;
      if (msg_read(m, &header, 0, 0, nullptr, 0, nullptr) >= 0)
        msg_write(m, 0, &header, nullptr, 0, 0, 0, nullptr);
      msg_close(m);
    }
    if (MsgHandle* m = msg_open(area, kMsgCreate, 0)) {
      const uint32_t n = static_cast<uint32_t>(last.text.size());
      msg_write(m, 0, &last.header, last.text.data(), n, n,
                static_cast<uint32_t>(last.control.size() + 1), last.control.c_str());
      msg_close(m);
    }
    if (!msg_numbers(area)->empty()) msg_delete(area, msg_numbers(area)->front());
    high_water_set(area, area->high_msg);
    area_unlock(area);
    msg_renumber(area);
  }
  if (area_close(area) != 0) ok = false;
  return ok;
}

inline bool msg_fuzz_run(const uint8_t* data, size_t size, const std::string& dir,
                         bool write = true) {
  uint16_t type = write_fuzz_area(data, size, dir);
  return exercise_msg_area(dir, type, write);
}

}  // namespace ketlo::fuzzing
