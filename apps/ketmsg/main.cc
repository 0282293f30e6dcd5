// ketmsg: Ketlo's command-line window onto the message bases (list, search, show, post, delete).
#include <stdlib.h>
#include <unistd.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "config/tool_config.h"
#include "core/version.h"
#include "error_prefix.h"
#include "msgbase/format_ops.h"
#include "msgbase/msgbase.h"
#include "options.h"
#include "platform/glyphs.h"
#include "visible_controls.h"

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

// The base as the errors name it: its path, or the Hudson directory and board.
std::string base_name(const ketlo::ketmsg::Options& options) {
  if (!ketlo::format_ops(options.type).path_is_board) return options.area;
  return (options.hudson.empty() ? std::string(".") : options.hudson) + " board " + options.area;
}

// --help and --version, on standard output.
int print_information(const ketlo::ketmsg::Options& options) {
  if (options.help) {
    std::cout << ketlo::ketmsg::kUsage;
  } else {
    ketlo::print_tool_version(stdout, "ketmsg");
  }
  return 0;
}

// A command line that cannot be run: exit code 2. A single error line gets the short usage
// after it; the whole usage stands alone.
int bad_command_line(const std::string& error) {
  const bool usage = error.rfind("usage: ", 0) == 0;
  std::cerr << error << (error.back() == '\n' ? "" : "\n")
            << (usage ? ""
                      : "usage: ketmsg [OPTIONS] COMMAND FORMAT:PATH ... (see ketmsg --help)\n");
  return 2;
}

// The configuration, where the command takes something from it, then the options that need it.
std::optional<std::string> configure(ketlo::ketmsg::Options& options) {
  std::string error;
  if (ketlo::ketmsg::needs_config(options) &&
      !ketlo::read_tool_config(options.config_dir, "ketmsg", error))
    return "ketmsg: " + error;
  if (!options.user.empty()) ketlo::set_tool_user(options.user);
  return ketlo::ketmsg::complete_options(options, ketlo::tool_default_zone());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ketlo::ketmsg;
  Options options;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (auto error = parse_options(args, options)) return bad_command_line(*error);
  if (options.help || options.version) return print_information(options);
  if (auto error = configure(options)) return bad_command_line(*error);
  if (!open_layer(options)) {
    std::cerr << "cannot create a temporary directory\n";
    return 1;
  }
  LinePrefixBuffer prefixed(std::cerr.rdbuf(), base_name(options) + ": ");
  std::ostream errors(&prefixed);
  VisibleControlsBuffer visible(std::cout.rdbuf(), ketlo::is_utf8_codeset(ketlo::locale_charset()));
  std::ostream out(options.raw || !isatty(STDOUT_FILENO) ? std::cout.rdbuf() : &visible);
  int result = 1;
  if (options.command == "list")
    result = command_list(options, out, errors);
  else if (options.command == "search")
    result = command_search(options, out, errors);
  else if (options.command == "show")
    result = command_show(options, out, errors);
  else if (options.command == "post")
    result = command_post(options, std::cin, out, errors);
  else
    result = command_delete(options, errors);
  ketlo::msgbase_close();
  out.flush();
  return result;
}
