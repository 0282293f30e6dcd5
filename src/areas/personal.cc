// Personal mail found by the scans.
#include "areas/personal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "config/config.h"
#include "config/line_scan.h"
#include "config/user_names.h"
#include "core/bytes.h"
#include "core/reader_results.h"
#include "core/report.h"
#include "message/message_lookup.h"
#include "msgbase/jam.h"
#include "msgbase/jam_records.h"
#include "platform/file.h"
#include "reader/personal_view.h"
#include "ui/keyboard.h"
#include "ui/window.h"

namespace ketlo {
namespace {

// The JAM index is read in pieces of this many bytes (2000 records of 8 bytes).
constexpr size_t kJamPieceBytes = 16000;

// True when test(name) holds for one of the user's names.
template <typename Test>
bool any_user_name(Test test) {
  const std::span<const NameEntry> names = user_names();
  return std::any_of(names.begin(), names.end(), test);
}

template <typename... Args>
std::string formatted(const char* format, Args... args) {
  char text[200];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

}  // namespace

bool jam_crc_is_user(uint32_t crc) {
  return any_user_name([crc](const NameEntry& e) { return crc == e.jam_crc; });
}

bool name_begins_with_user(std::string_view stored) {
  return any_user_name([stored](const NameEntry& e) { return starts_with_nocase(stored, e.name); });
}

bool personal_search_msg(MsgArea* handle, AreaRecord& area) {
  Window progress{.top = 17,
                  .left = 5,
                  .bottom = 19,
                  .right = 73,
                  .frame_colour = 0x70,
                  .text_colour = 0x70,
                  .save = true};
  window_open(progress);
  bool stopped = false;
  const bool skip_received = option_set(opt_personal_skip_received);
  for (int32_t number = std::max(area.lastread + 1, 1); number <= area.high_msg && !stopped;
       ++number) {
    if (escape_pressed()) {
      stopped = true;
      break;
    }
    MsgHeader header;
    if (!read_header(handle, number, header)) continue;
    window_text(progress, 0, 0,
                formatted("%li %-36.36s ", static_cast<long>(number), header.to.c_str()));
    if (is_user_name(header.to) && !(skip_received && (header.attr & kAttrReceived)))
      stopped = show_personal(handle, area, static_cast<uint32_t>(number)) == kReaderLeaveArea;
  }
  window_close(progress);
  return stopped;
}

std::vector<uint32_t> jam_personal_hits(MsgArea* handle, const AreaRecord& area) {
  std::vector<uint32_t> hits;
  if (area.lastread >= area.high_msg) return hits;
  const int fd = jam_index_fd(handle);
  if (fd < 0) {
    report_box(formatted("Indexhandle: %d", fd));
    return hits;
  }
  const uint32_t base = jam_base_number(handle);
  // The first record after the last-read message; record d belongs to message base + d.
  int64_t record = std::max<int64_t>(int64_t{area.lastread} + 1 - base, 0);
  const int64_t length = file_length(fd);
  if (length < 0) {
    report_box(formatted("Error seeking JAM index (%s, errno %d)!", area.tag.c_str(), errno));
    return hits;
  }
  if (record * int64_t{kJamIndexRecordSize} >= length) {
    report_box(formatted("Seek too high - go away! (seek: %ld - len: %ld)",
                         static_cast<long>(record * kJamIndexRecordSize),
                         static_cast<long>(length)));
    report_box(formatted("Indexhandle: %d", fd));
    return hits;
  }
  std::vector<uint8_t> piece(kJamPieceBytes);
  for (;;) {
    const long got = file_read_at(fd, record * kJamIndexRecordSize, piece.data(), piece.size());
    if (got < 0) {
      report_box(formatted("Error reading JAM index (%s, errno: %d)!", area.tag.c_str(), errno));
      break;
    }
    const size_t records = static_cast<size_t>(got) / kJamIndexRecordSize;
    if (records == 0) break;
    for (size_t i = 0; i < records; ++i, ++record) {
      const auto uid = static_cast<uint32_t>(base + record);
      if (jam_crc_is_user(get_u32(&piece[i * kJamIndexRecordSize])) &&
          uid_to_number(handle, uid, kUidExact) != 0)
        hits.push_back(uid);
    }
  }
  return hits;
}

bool personal_search_jam(MsgArea* handle, AreaRecord& area) {
  return show_personal_hits(handle, area, jam_personal_hits(handle, area));
}

}  // namespace ketlo
