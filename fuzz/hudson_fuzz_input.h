// One fuzz input as a Hudson base, read and written through the layer with its invariants
// checked. Shared by the fuzz target and by the test that replays the kept findings.
//
// Input: byte 0 chooses the extra work (bit 0: post a message and delete message 1 of each
// board); bytes 1-8 are the sizes (u16) of msginfo.bbs, msgidx.bbs, msgtoidx.bbs and
// msghdr.bbs; those files follow in that order, and the rest is msgtxt.bbs. Sizes that run
// past the end of the input are cut.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "core/strlist.h"
#include "msgbase/hudson_records.h"
#include "msgbase/msgbase.h"

namespace ketlo::fuzzing {

inline constexpr size_t kHudsonFuzzMaxBoards = 8;

inline void hudson_fuzz_write(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Splits the input into the five files in dir; returns the boards worth opening.
inline std::vector<int> hudson_fuzz_files(const uint8_t* data, size_t size,
                                          const std::string& dir) {
  const char* names[] = {kHudsonInfoName, kHudsonIndexName, kHudsonToIndexName, kHudsonHeaderName};
  size_t at = std::min<size_t>(size, 9);
  const uint8_t* index = nullptr;
  size_t index_size = 0;
  for (int i = 0; i < 4; ++i) {
    size_t part = size >= 9 ? get_u16(data + 1 + 2 * i) : 0;
    part = std::min(part, size - at);
    hudson_fuzz_write(dir + "/" + names[i], data + at, part);
    if (i == 1) index = data + at, index_size = part;
    at += part;
  }
  hudson_fuzz_write(dir + "/" + kHudsonTextName, data + at, size - at);
  std::set<int> boards = {1};
  for (size_t i = 0; i + kHudsonIndexSize <= index_size; i += kHudsonIndexSize)
    if (boards.size() < kHudsonFuzzMaxBoards) boards.insert(index[i + 2]);
  return {boards.begin(), boards.end()};
}

// Reads message n in both ways; false when what the layer delivers breaks its promises.
inline bool hudson_fuzz_read(MsgArea* area, uint32_t n) {
  MsgHeader header;
  if (MsgHandle* m = msg_open(area, kMsgHeaderOnly, static_cast<int32_t>(n))) {
    if (msg_read(m, &header, 0, 100, nullptr, 0, nullptr) != 0) return false;
    msg_close(m);
    if (header.from.size() > 35 || header.to.size() > 35 || header.subject.size() > 72)
      return false;
  }
  MsgHandle* m = msg_open(area, kMsgRead, static_cast<int32_t>(n));
  if (!m) return msgbase_error() != kErrNone;
  uint32_t length = msg_text_length(m);
  uint32_t control_length = msg_control_length(m);
  std::vector<char> text(length + 1), control(control_length);
  int32_t got = msg_read(m, nullptr, 0, length, text.data(), control_length, control.data());
  bool ok = got >= 0 && static_cast<uint32_t>(got) <= length && control_length <= 2048 &&
            std::strlen(control.data()) + 1 == control_length;
  // The same text in small pieces.
  uint32_t pieces = 0;
  char piece[40];
  for (uint32_t pos = 0; ok && pos < length;) {
    int32_t part = msg_read(m, nullptr, pos, 39, piece, 0, nullptr);
    if (part < 0 || part > 39) ok = false;
    if (part > 0 && std::memcmp(piece, text.data() + pieces, static_cast<size_t>(part)) != 0)
      ok = false;
    pieces += static_cast<uint32_t>(std::max(part, 0));
    pos = static_cast<uint32_t>(msg_get_pos(m));
  }
  if (ok && static_cast<int32_t>(pieces) != got) ok = false;
  msg_close(m);
  uint32_t uid = number_to_uid(area, n);
  uint32_t back = uid_to_number(area, uid, kUidExact);
  return ok && back >= 1 && back <= n;
}

// Posts one message and reads it back; false when it does not read back as written.
inline bool hudson_fuzz_post(MsgArea* area) {
  MsgHeader h;
  h.from = "Fuzz";
  h.to = "All";
  h.subject = "posted";
  h.attr = kAttrLocal;
  strlist_add(h.seenby_list, "1/1");
  std::string text(300, 'x');
  if (area_lock(area) != 0) return true;
  MsgHandle* m = msg_open(area, kMsgCreate, 0);
  bool written = m && msg_write(m, 0, &h, text.data(), 300, 300, 0, nullptr) == 0;
  if (m) written = msg_close(m) == 0 && written;
  uint32_t number = area->cur_msg;
  area_unlock(area);
  if (!written) return true;
  m = msg_open(area, kMsgRead, static_cast<int32_t>(number));
  if (!m) return false;
  std::vector<char> back(msg_text_length(m) + 1);
  MsgHeader got;
  int32_t n = msg_read(m, &got, 0, msg_text_length(m), back.data(), 0, nullptr);
  msg_close(m);
  return n == 300 && std::string(back.data(), 300) == text && got.seenby_list == h.seenby_list;
}

// `writes`: whether inputs that ask for it post and delete.
inline bool hudson_fuzz_run(const uint8_t* data, size_t size, const std::string& dir,
                            bool writes = true) {
  std::vector<int> boards = hudson_fuzz_files(data, size, dir);
  bool write = writes && size > 0 && (data[0] & 1);
  MsgBaseInit& settings = msgbase_settings();
  settings.hudson_path = dir;
  settings.share_ok = 0;
  for (int board : boards) {
    MsgArea* area =
        area_open(std::to_string(board), kAreaOpenOrCreate, kAreaHudson | kAreaEchomail);
    if (!area) {
      if (msgbase_error() == kErrNone) return false;
      continue;
    }
    bool ok = area->num_msg == area->high_msg;
    for (uint32_t n = 1; ok && n <= area->num_msg; ++n) ok = hudson_fuzz_read(area, n);
    if (ok && write) {
      ok = hudson_fuzz_post(area);
      uint32_t before = area->num_msg;
      if (msg_delete(area, 1) == 0 && area->num_msg != before - 1) ok = false;
    }
    if (area_close(area) != 0 || !ok) return false;
  }
  return true;
}

}  // namespace ketlo::fuzzing
