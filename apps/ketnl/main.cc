// ketnl: the raw weekly nodelist made into the FD-style indexes Ketlo looks names and addresses
// up in, and a command-line look-up in them for scripts.
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "config/tool_config.h"
#include "core/version.h"

namespace {

const char kUsage[] =
    "usage: ketnl compile [--zone N] NODELIST-FILE DIR\n"
    "       ketnl find [-c DIR] [--zone N] DIR NAME-OR-ADDRESS\n"
    "       ketnl --help | --version\n"
    "\n"
    "compile  writes DIR/nodelist.fdx and DIR/userlist.fdx from the raw nodelist (and from\n"
    "         fdnet.pvt and fdpoint.pvt beside it); --zone gives the zone of a segment\n"
    "         without a Zone line\n"
    "find     prints the entries for a name (or the start of one) or an address, one a line:\n"
    "         address, sysop, system, location, phone, flags, separated by tabs; an address\n"
    "         without a zone is in --zone N, else in the zone of the first ADDRESS of the\n"
    "         configuration (-c DIR, else the one ket386 uses), else in zone 2\n";

// What parse collects: words keeps the command and its operands in order, and an empty zone means
// that --zone was not given.
struct Arguments {
  std::vector<std::string> words;
  std::optional<uint16_t> zone;
  std::string config_dir;
};

// Accepts 1 to 65535 with nothing after the digits: "2x" fails because end stops at the x, and "0"
// and "65536" fail the range check, so a zone of 0 can't come from the user.
std::optional<uint16_t> zone_of(const std::string& text) {
  char* end = nullptr;
  const long zone = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || zone <= 0 || zone > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(zone);
}

// The words and the options (--zone N, -c DIR or -cDIR); false for a bad or lone option.
bool parse(const std::vector<std::string>& args, Arguments& parsed) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool has_value = i + 1 < args.size();
    if (arg == "--zone") {
      // The ++i consumes the value, so it is not taken for a word on the next turn.
      if (!has_value || !(parsed.zone = zone_of(args[++i]))) return false;
    } else if (arg == "-c") {
      if (!has_value) return false;
      parsed.config_dir = args[++i];
    } else if (arg.rfind("-c", 0) == 0) {
      // Reached only when the argument is longer than "-c", as the exact match is tested first:
      // "-cconf" gives "conf".
      parsed.config_dir = arg.substr(2);
    } else if (arg.rfind("-", 0) == 0) {
      return false;
    } else {
      parsed.words.push_back(arg);
    }
  }
  return true;
}

// Needs the three words main has checked for. The configuration is read when its zone is needed or
// when -c names one; with --zone and no -c it is left alone, so a failure to read it can't stop
// the look-up.
int find(const Arguments& parsed) {
  std::string error;
  if ((!parsed.zone || !parsed.config_dir.empty()) &&
      !ketlo::read_tool_config(parsed.config_dir, "ketnl", error)) {
    std::cerr << "ketnl: " << error << '\n';
    return 2;
  }
  return ketlo::ketnl::command_find(parsed.words[1], parsed.words[2],
                                    parsed.zone.value_or(ketlo::tool_default_zone()), std::cout,
                                    std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    ketlo::print_tool_version(stdout, "ketnl");
    return 0;
  }
  Arguments parsed;
  // The command and exactly two operands: a name with a space must be quoted, since find DIR John
  // Smith makes four words and ends in the usage text.
  if (parse(args, parsed) && parsed.words.size() == 3) {
    // With -c given, compile is not run and falls through to the usage text. A zone of 0 stands
    // for no --zone.
    if (parsed.words[0] == "compile" && parsed.config_dir.empty())
      return ketlo::ketnl::command_compile(parsed.words[1], parsed.words[2],
                                           parsed.zone.value_or(0), std::cout, std::cerr);
    if (parsed.words[0] == "find") return find(parsed);
  }
  std::cerr << kUsage;
  return 2;
}
