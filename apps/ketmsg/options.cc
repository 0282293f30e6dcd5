// Reading ketmsg's command line.
#include "options.h"

#include <cstdlib>
#include <map>

#include "msgbase/msgbase.h"

namespace ketlo::ketmsg {

const char* const kUsage =
    "usage: ketmsg [--zone N] [--hudson DIR] [--flags-kludge] COMMAND FORMAT:PATH ...\n"
    "  list FORMAT:PATH\n"
    "  show FORMAT:PATH NUMBER\n"
    "  post FORMAT:PATH --from NAME --to NAME --subject TEXT [--orig ADDR] [--dest ADDR]\n"
    "       [--attr WORDS] [--kind netmail|echomail|local]   (the text comes from standard input)\n"
    "  delete FORMAT:PATH NUMBER\n"
    "FORMAT is msg, squish, jam or hudson (hudson:BOARD with --hudson DIR).\n";

namespace {

std::optional<uint32_t> number_of(const std::string& text) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
  if (value > 0x7FFFFFFF) return std::nullopt;
  return static_cast<uint32_t>(value);
}

std::optional<std::string> parse_area(const std::string& word, Options& options) {
  static const std::map<std::string, uint16_t> formats = {
      {"msg", kAreaMsg}, {"squish", kAreaSquish}, {"jam", kAreaJam}, {"hudson", kAreaHudson}};
  size_t colon = word.find(':');
  if (colon == std::string::npos) return "missing FORMAT: in \"" + word + "\"";
  auto format = formats.find(word.substr(0, colon));
  if (format == formats.end()) return "unknown format \"" + word.substr(0, colon) + "\"";
  options.type |= format->second;
  options.area = word.substr(colon + 1);
  if (options.area.empty()) return "missing PATH in \"" + word + "\"";
  return std::nullopt;
}

std::optional<std::string> parse_kind(const std::string& word, Options& options) {
  static const std::map<std::string, uint16_t> kinds = {
      {"netmail", kAreaNetmail}, {"echomail", kAreaEchomail}, {"local", kAreaLocal}};
  auto kind = kinds.find(word);
  if (kind == kinds.end()) return "unknown kind \"" + word + "\"";
  options.type = static_cast<uint16_t>((options.type & 0x00FF) | kind->second);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> parse_options(const std::vector<std::string>& args, Options& options) {
  std::vector<std::string> words;
  bool have_kind = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) != 0) {
      words.push_back(arg);
      continue;
    }
    if (arg == "--flags-kludge") {
      options.flags_kludge = true;
      continue;
    }
    if (i + 1 >= args.size()) return "option " + arg + " needs a value";
    const std::string& value = args[++i];
    if (arg == "--zone") {
      std::optional<uint32_t> zone = number_of(value);
      if (!zone || *zone == 0 || *zone > 0xFFFF) return "bad zone \"" + value + "\"";
      options.zone = static_cast<uint16_t>(*zone);
    } else if (arg == "--hudson") {
      options.hudson = value;
    } else if (arg == "--from") {
      options.from = value;
    } else if (arg == "--to") {
      options.to = value;
    } else if (arg == "--subject") {
      options.subject = value;
    } else if (arg == "--orig") {
      options.orig = value;
    } else if (arg == "--dest") {
      options.dest = value;
    } else if (arg == "--attr") {
      options.attr += " " + value;
    } else if (arg == "--kind") {
      if (auto error = parse_kind(value, options)) return error;
      have_kind = true;
    } else {
      return "unknown option " + arg;
    }
  }
  if (!have_kind) options.type |= kAreaLocal;
  if (words.size() < 2) return std::string(kUsage);
  options.command = words[0];
  if (auto error = parse_area(words[1], options)) return error;
  const bool numbered = options.command == "show" || options.command == "delete";
  const size_t wanted = numbered ? 3 : 2;
  if ((options.command != "list" && options.command != "post" && !numbered) ||
      words.size() != wanted)
    return std::string(kUsage);
  if (numbered) {
    options.number = number_of(words[2]);
    if (!options.number || *options.number == 0) return "bad message number \"" + words[2] + "\"";
  }
  if (options.command == "post" && (options.from.empty() || options.to.empty()))
    return "post needs --from and --to";
  return std::nullopt;
}

}  // namespace ketlo::ketmsg
