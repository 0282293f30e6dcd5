#include "app/nodelist_refresh.h"

#include <unistd.h>

#include <filesystem>

#include "app/first_run.h"
#include "areas/scan.h"
#include "config/config.h"
#include "config/config_report.h"
#include "nodelist/fdx_compile.h"
#include "nodelist/new_nodelist.h"
#include "ui/status.h"
#include "ui/window.h"

namespace ketlo {

std::string nodelist_compile_command(const std::string& raw, const std::string& dir) {
  return "ketnl compile " + shell_word(raw) + " " + shell_word(dir);
}

void compile_new_nodelist() {
  const std::string& dir = config().fd_nodelist_dir;
  if (dir.empty()) return;
  const std::string raw = outdated_nodelist(dir);
  if (raw.empty()) return;
  // The indexes go beside the raw list. A directory the user may not write (one the tosser's
  // account keeps) keeps the old indexes, which still find most entries.
  if (access(dir.c_str(), W_OK) != 0) {
    set_status_notice("A new nodelist: " + nodelist_compile_command(raw, dir));
    return;
  }
  Window window = open_scan_window();
  window_text(
      window, 0, 0,
      " Compiling the new nodelist " + std::filesystem::path(raw).filename().string() + "..");
  // Zone 0: the zone of the list's own first Zone line.
  const CompileResult result = fdx_compile(raw, dir, 0);
  window_close(window);
  if (!result.error.empty())
    report_formatted("Can't compile the nodelist %s: %s!", raw.c_str(), result.error.c_str());
}

}  // namespace ketlo
