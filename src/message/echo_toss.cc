#include "message/echo_toss.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>

#include "config/config.h"
#include "core/report.h"
#include "msgbase/format_ops.h"
#include "msgbase/msgbase.h"
#include "platform/file.h"
#include "platform/lock.h"

namespace ketlo {
namespace {

// Lines of the log are compared up to this length, as the tosser writes them.
constexpr size_t kLogLineMax = 119;

void notice(const std::string& text) {
  report_box(text);
}

bool tag_listed(const std::string& log, const std::string& tag) {
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(start, std::min(end - start, kLogLineMax));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (strcasecmp(line.c_str(), tag.c_str()) == 0) return true;
    start = end + 1;
  }
  return false;
}

std::string without_trailing_separator(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

// One "path uid" line for the tosser that scans JAM bases by these lists; others may read the
// list while it is written, never write it at the same time.
void log_jam_message(const AreaRecord& area, MsgArea* handle) {
  const bool echo_like = area.kind == kKindEchomail || area.kind == kKindNews;
  const std::string path =
      path_join(config().jam_list_dir, echo_like ? "echomail.jam" : "netmail.jam");
  const int fd = file_open(path, FileAccess::write, kFileCreate);
  if (fd < 0) {
    char text[400];
    std::snprintf(text, sizeof text, "Error opening %s (errno: %d)!", path.c_str(), errno);
    notice(text);
    return;
  }
  const std::string line = without_trailing_separator(area.path) + " " +
                           std::to_string(number_to_uid(handle, handle->cur_msg)) + "\n";
  lock_whole_file(fd);
  if (file_seek(fd, 0, SEEK_END) < 0 || file_write(fd, line.data(), line.size()) < 0)
    notice("Error writing " + path + "!");
  file_close(fd);
}

}  // namespace

void log_echo_tag(const std::string& tag) {
  const std::string& path = config().echotoss_log;
  if (path.empty()) return;
  const int fd = file_open(path, FileAccess::read_write, kFileCreate);
  if (fd < 0) {
    notice("Error opening " + path + "!");
    return;
  }
  // The whole read-check-append happens under the lock, so that a tosser taking the log (or a
  // second Ketlo adding a tag) never sees half a line or adds the tag twice.
  lock_whole_file(fd);
  const int64_t size = file_length(fd);
  std::string log(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (size > 0 && file_read_at(fd, 0, log.data(), log.size()) != size) log.clear();
  if (!tag_listed(log, tag)) {
    // A last line left without its line end by another program must not swallow the tag.
    std::string line = (!log.empty() && log.back() != '\n') ? "\n" : "";
    line += tag + "\n";
    if (file_seek(fd, 0, SEEK_END) < 0 || file_write(fd, line.data(), line.size()) < 0)
      notice("Error writing " + path + "!");
  }
  file_close(fd);
}

void note_written_area(AreaRecord& area, MsgArea* handle) {
  area.written = 1;
  if (area.kind == kKindLocal) return;
  const Config& c = config();
  if (area.kind == kKindNetmail && !c.netmail_semaphore.empty()) file_touch(c.netmail_semaphore);
  const FormatOps& format = format_ops(area.base_type);
  if (!format.written_list || c.jam_list_dir.empty()) {
    if ((area.kind == kKindEchomail || area.kind == kKindNews) && format.echo_tag_logged)
      log_echo_tag(area.tag);
    return;
  }
  log_jam_message(area, handle);
}

}  // namespace ketlo
