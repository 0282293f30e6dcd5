/*
 * Loads the settings for command-line programs and answers questions about the user's zone and
 * name from them. read_tool_config comes first because it resets the shared settings;
 * set_tool_user follows, replacing the names that were read.
 */
#include "config/tool_config.h"

#include <cstdio>

#include "config/config.h"
#include "config/config_reader.h"
#include "core/config_location.h"
#include "core/report.h"

namespace ketlo {
namespace {

// The program and the file the configuration's messages are about, for their prefix.
std::string g_report_prefix;

// The handler receives only the message text, so the prefix has to be in g_report_prefix before
// reading starts.
void report_with_prefix(const std::string& text) {
  std::fprintf(stderr, "%s%s\n", g_report_prefix.c_str(), text.c_str());
}

}  // namespace

bool read_tool_config(const std::string& given_dir, const char* program, std::string& error) {
  config_reset();
  const ConfigLocation location = locate_config_dir(given_dir);
  if (!location.found) {
    // Finding nothing is an error only for a directory the caller named.
    if (given_dir.empty()) return true;
    error = "no ketlo.cfg in " + location.dir;
    return false;
  }
  g_report_prefix = std::string(program) + ": " + location.dir + "/ketlo.cfg: ";
  set_report_handler(report_with_prefix);
  set_fatal_handler(report_with_prefix);
  read_config(location.dir, nullptr);
  set_report_handler(nullptr);
  set_fatal_handler(nullptr);
  return true;
}

uint16_t tool_default_zone() {
  const OwnAddresses& own = own_addresses();
  // A zone of 0 in the first address counts as none and also gives 2.
  return own.count > 0 && own.list[0].zone != 0 ? own.list[0].zone : 2;
}

void set_tool_user(std::string_view name) {
  config().names.clear();
  add_own_name(name);
}

bool tool_user_known() {
  return !config().names.empty() && !config().names.front().name.empty();
}

}  // namespace ketlo
