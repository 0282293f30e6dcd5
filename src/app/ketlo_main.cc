/*
 * Turns the command line into an exit code: requests that only print or write files return early,
 * and just a run with a configuration directory goes through start_up, the loop and shut_down.
 */
#include "app/ketlo_main.h"

#include <cstdio>

#include "app/first_run.h"
#include "app/program_loop.h"
#include "app/starter_config.h"
#include "app/startup.h"
#include "core/command_line.h"
#include "core/config_location.h"
#include "core/memory.h"
#include "core/report.h"
#include "core/version.h"

namespace ketlo {

int ketlo_main(int argc, const char* const* argv) {
  install_out_of_memory_handler();
  CommandLine command_line = parse_command_line(argc, argv);
  // Tested first, so a faulty command line fails even when help is also set.
  if (!command_line.error.empty()) {
    std::fprintf(stderr, "ket386: %s\n%s", command_line.error.c_str(), command_line_usage());
    return kFatalExitCode;
  }
  if (command_line.show_help) {
    std::fputs(command_line_usage(), stdout);
    return 0;
  }
  if (command_line.show_version) {
    print_version(stdout);
    return 0;
  }
  // Comes before the search for ketlo.cfg, because a first run has none yet.
  if (command_line.init) return write_starter_config(command_line.starter, stdout, stderr);
  // Said before the terminal is taken, so that it stays on the screen.
  const ConfigLocation location = locate_config_dir(command_line.config_dir);
  if (!location.found) {
    print_first_run_help(location, stderr);
    return kFatalExitCode;
  }
  start_up(command_line, location.dir);
  run_program_loop();
  // The loop returns nothing; the exit code is shut_down's.
  return shut_down();
}

}  // namespace ketlo
