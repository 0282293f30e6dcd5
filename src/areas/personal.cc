// Personal mail found by the scans.
#include "areas/personal.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "config/config.h"
#include "config/line_scan.h"
#include "config/user_names.h"
#include "core/reader_results.h"
#include "core/report.h"
#include "message/message_lookup.h"
#include "msgbase/format_ops.h"
#include "reader/personal_view.h"
#include "ui/keyboard.h"
#include "ui/window.h"

namespace ketlo {
namespace {

// True when test(name) holds for one of the user's names.
template <typename Test>
bool any_user_name(Test test) {
  // With no names configured the answer is false.
  const std::span<const NameEntry> names = user_names();
  return std::any_of(names.begin(), names.end(), test);
}

// The arguments go straight to snprintf, so each must match its format letter, and a std::string
// must be passed as c_str(). Results are cut at 199 characters.
template <typename... Args>
std::string formatted(const char* format, Args... args) {
  char text[200];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

}  // namespace

// The stored name may be longer than the user's, not shorter: with the user name "Sysop", "SYSOP
// Two" matches and "Sys" does not.
bool name_begins_with_user(std::string_view stored) {
  return any_user_name([stored](const NameEntry& e) { return starts_with_nocase(stored, e.name); });
}

bool personal_search_headers(MsgArea* handle, AreaRecord& area) {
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
  // Starts after the last-read message, but never below 1: lastread 5 and high_msg 8 give 6, 7 and
  // 8, while lastread 0 or -1 starts at 1.
  for (int32_t number = std::max(area.lastread + 1, 1); number <= area.high_msg && !stopped;
       ++number) {
    if (escape_pressed()) {
      stopped = true;
      break;
    }
    MsgHeader header;
    // A number whose header cannot be read is passed over, and the search goes on.
    if (!read_header(handle, number, header)) continue;
    window_text(progress, 0, 0,
                formatted("%li %-36.36s ", static_cast<long>(number), header.to.c_str()));
    // Leaving the area from the view sets stopped, which ends the loop and, through the return
    // value, the whole scan. Received mail is skipped only when the option asks for it.
    if (is_user_name(header.to) && !(skip_received && (header.attr & kAttrReceived)))
      stopped = show_personal(handle, area, static_cast<uint32_t>(number)) == kReaderLeaveArea;
  }
  window_close(progress);
  return stopped;
}

namespace {

// The index search's failures, said as the area's index was found.
void report_index_failure(const AddresseeHits& found, const AreaRecord& area) {
  using Failure = AddresseeHits::Failure;
  // no_index and beyond_end break out to the handle report at the end; cant_size and read_error
  // return, having said all they have to say.
  switch (found.failure) {
    case Failure::none:
      return;
    case Failure::no_index:
      break;
    case Failure::cant_size:
      report_box(formatted("Error seeking JAM index (%s, errno %d)!", area.tag.c_str(),
                           found.error_number));
      return;
    case Failure::beyond_end:
      report_box(formatted("Seek too high - go away! (seek: %ld - len: %ld)",
                           static_cast<long>(found.seek), static_cast<long>(found.length)));
      break;
    case Failure::read_error:
      report_box(formatted("Error reading JAM index (%s, errno: %d)!", area.tag.c_str(),
                           found.error_number));
      return;
  }
  report_box(formatted("Indexhandle: %d", found.index_handle));
}

}  // namespace

std::vector<uint32_t> user_addressee_keys(const FormatOps& format) {
  std::vector<uint32_t> keys;
  // A format without a key function gives an empty list, so callers need not test for it first.
  if (!format.addressee_key) return keys;
  for (const NameEntry& name : user_names()) keys.push_back(format.addressee_key(name.name));
  return keys;
}

bool personal_search_index(MsgArea* handle, AreaRecord& area) {
  const FormatOps& format = format_ops(area.base_type);
  // The format must have addressee_hits, which is called unchecked here; scan_one picks this
  // search only when it is set.
  const AddresseeHits found =
      format.addressee_hits(handle, area.lastread, area.high_msg, user_addressee_keys(format));
  report_index_failure(found, area);
  // A failure does not end the search: whatever hits were collected are still handed to the view,
  // and only its answer decides whether the scan stops.
  return show_personal_hits(handle, area, found.uids);
}

}  // namespace ketlo
