// ketmsg: Ketlo's command-line window onto the message bases (list, show, post, delete).
#include <stdlib.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#include "msgbase/msgbase.h"
#include "options.h"

namespace {

// The layer's lock test runs in a directory of its own: two ketmsg runs side by side must not
// meet over the test file, or one of them would work without locks.
bool open_layer(const ketlo::ketmsg::Options& options) {
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ketmsg-XXXXXX";
  if (!mkdtemp(pattern.data())) return false;
  ketlo::MsgBaseInit init;
  init.default_zone = options.zone;
  ketlo::msgbase_open(init, pattern, options.flags_kludge ? 1 : 0, options.hudson);
  rmdir(pattern.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ketlo::ketmsg;
  Options options;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (auto error = parse_options(args, options)) {
    std::cerr << *error << (error->back() == '\n' ? "" : "\n");
    return 2;
  }
  if (!open_layer(options)) {
    std::cerr << "cannot create a temporary directory\n";
    return 1;
  }
  int result = 1;
  if (options.command == "list")
    result = command_list(options, std::cout, std::cerr);
  else if (options.command == "show")
    result = command_show(options, std::cout, std::cerr);
  else if (options.command == "post")
    result = command_post(options, std::cin, std::cout, std::cerr);
  else
    result = command_delete(options, std::cerr);
  ketlo::msgbase_close();
  std::cout.flush();
  return result;
}
