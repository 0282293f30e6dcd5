#include "core/command_line.h"

#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

namespace ketlo {
namespace {

constexpr const char* kUsage =
    "usage: ket386 [-p] [-c DIR]            read and write mail (-p: pause after start-up;\n"
    "                                      -c DIR or -cDIR: the configuration directory)\n"
    "       ket386 -v | --version           the version and licence\n"
    "       ket386 --init [DIR] [--name NAME] [--address ADDRESS] [--netmail PATH]\n"
    "              [--echo PATH] [--origin TEXT]\n"
    "                                      write a starter ketlo.cfg and ketkeys.cfg\n"
    "       ket386 --help\n"
    "Without -c the configuration directory is the current directory when it holds\n"
    "ketlo.cfg, else $KETLO_CONFIG, else $XDG_CONFIG_HOME/ketlo (~/.config/ketlo).\n"
    "Exit status: after a run, one bit for each kind of area written in (1 netmail,\n"
    "2 echomail, 4 local, 8 mail, 16 news; 0 for none); 254 after an error (a bad command\n"
    "line, --init refused, no configuration, a fatal error).\n";

// The value slot of a "--" option that takes one.
std::string* starter_field(StarterOptions& starter, const char* option) {
  if (std::strcmp(option, "--name") == 0) return &starter.name;
  if (std::strcmp(option, "--address") == 0) return &starter.address;
  if (std::strcmp(option, "--netmail") == 0) return &starter.netmail;
  if (std::strcmp(option, "--echo") == 0) return &starter.echo;
  if (std::strcmp(option, "--origin") == 0) return &starter.origin;
  return nullptr;
}

// One "--" option at argv[*i] (and its value, moving *i past it); false after an error.
bool long_option(int argc, const char* const* argv, int* i, CommandLine& result) {
  const char* arg = argv[*i];
  const bool has_next = *i + 1 < argc && argv[*i + 1];
  if (std::strcmp(arg, "--help") == 0) {
    result.show_help = true;
  } else if (std::strcmp(arg, "--version") == 0) {
    result.show_version = true;
  } else if (std::strcmp(arg, "--init") == 0) {
    result.init = true;
    // The directory is optional: the next word, unless it is an option.
    if (has_next && argv[*i + 1][0] != '-') result.starter.dir = argv[++*i];
  } else if (std::string* field = starter_field(result.starter, arg)) {
    if (!has_next) {
      result.error = std::string(arg) + " needs a value";
      return false;
    }
    *field = argv[++*i];
  } else {
    result.error = std::string("unknown option ") + arg;
    return false;
  }
  return true;
}

bool any_starter_option(const StarterOptions& starter) {
  return !starter.name.empty() || !starter.address.empty() || !starter.netmail.empty() ||
         !starter.echo.empty() || !starter.origin.empty();
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv) {
  CommandLine result;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!arg || (arg[0] != '-' && arg[0] != '/') || arg[1] == '\0') continue;
    if (arg[0] == '-' && arg[1] == '-') {
      if (!long_option(argc, argv, &i, result)) return result;
      continue;
    }
    switch (std::tolower(static_cast<unsigned char>(arg[1]))) {
      case 'v':
        result.show_version = true;
        return result;
      case 'p':
        result.pause_at_start = true;
        break;
      case 'c':
        // "-cDIR" as on DOS, or "-c DIR" as Linux programs take it.
        if (arg[2] != '\0') {
          result.config_dir = arg + 2;
        } else if (i + 1 < argc && argv[i + 1] && argv[i + 1][0] != '\0' && argv[i + 1][0] != '-') {
          result.config_dir = argv[++i];
        } else {
          result.error = std::string(arg) + " needs a directory";
          return result;
        }
        break;
      default:
        break;
    }
  }
  // "ket386 -cDIR --init" writes where that ket386 -cDIR will look.
  if (result.init && result.starter.dir.empty()) result.starter.dir = result.config_dir;
  if (!result.init && any_starter_option(result.starter))
    result.error = "--name, --address, --netmail, --echo and --origin go with --init";
  return result;
}

const char* command_line_usage() {
  return kUsage;
}

std::string resolve_config_dir(const std::string& given) {
  // Paths are as long as the system allows: nothing is cut (a cut path would name another
  // directory); one the system cannot take fails where a file in it is opened.
  std::string dir = given;
  if (dir.empty()) {
    if (char* cwd = getcwd(nullptr, 0)) {
      dir = cwd;
      free(cwd);
    }
  }
  // "/" alone is the root, not a trailing separator.
  if (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir;
}

}  // namespace ketlo
