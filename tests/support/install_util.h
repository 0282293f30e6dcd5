// What the install and first-run tests share: `make install`'s own step into a staging
// directory, and a command run with its output and exit status kept.
#pragma once
#include <string>

#include "platform/process.h"
#include "temp_dir.h"

namespace ketlo::testing {

struct CommandResult {
  int status = -1;  // the exit status (128 + signal), -1 when it could not be started
  std::string out;
  std::string err;
};

// Runs the shell command with standard output and error caught apart (and MAKEFLAGS of an
// outer make dropped, so that a make run inside a test stands on its own).
inline CommandResult run_command(const std::string& command) {
  TempDir scratch;
  CommandResult result;
  result.status = run_through_shell("env -u MAKEFLAGS -u MAKELEVEL sh -c " + shell_quote(command) +
                                    " >" + scratch.file("out") + " 2>" + scratch.file("err"));
  result.out = read_file(scratch.file("out"));
  result.err = read_file(scratch.file("err"));
  return result;
}

// What `make install DESTDIR=destdir PREFIX=prefix` does once the build is done.
inline CommandResult install_into(const std::string& destdir, const std::string& prefix) {
  return run_command("DESTDIR=" + shell_quote(destdir) + " cmake --install " +
                     shell_quote(KETLO_BINARY_DIR) + " --prefix " + shell_quote(prefix));
}

}  // namespace ketlo::testing
