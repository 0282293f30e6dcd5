#include "app/ketlo_main.h"

#include <cstdio>

#include "app/program_loop.h"
#include "app/startup.h"
#include "core/command_line.h"
#include "core/memory.h"
#include "core/version.h"

namespace ketlo {

int ketlo_main(int argc, const char* const* argv) {
  install_out_of_memory_handler();
  CommandLine command_line = parse_command_line(argc, argv);
  if (command_line.show_version) {
    print_version(stdout);
    return 0;
  }
  start_up(command_line);
  run_program_loop();
  return shut_down();
}

}  // namespace ketlo
