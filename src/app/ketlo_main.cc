#include "app/ketlo_main.h"

#include <cstdio>

#include "core/command_line.h"
#include "core/exit_code.h"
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
  std::string config_dir = resolve_config_dir(command_line.config_dir);
  std::printf("%s: configuration directory %s\n", kVersionText, config_dir.c_str());
  return compute_exit_code();
}

}  // namespace ketlo
