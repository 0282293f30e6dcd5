// The fidoconfig of the Linux tossers (hpt and its family): its area lines with their formats,
// descriptions, groups and own addresses, its Address and Sysop lines, include files, `set`
// variables with [NAME] expansion, if/ifdef/ifndef/elseif/else/endif, EchoAreaDefaults and
// CommentChar; for a starter configuration also the facts of fidoconfig.h.
//
// The whole file is read first and the areas are inserted afterwards, so that an area's -a
// address may name an Address line that stands further down.
#include <fnmatch.h>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/config.h"
#include "config/config_reader.h"
#include "config/config_report.h"
#include "config/import/fidoconfig.h"
#include "config/import/import_area.h"
#include "config/import/importers.h"
#include "config/line_scan.h"
#include "core/address.h"
#include "core/area.h"
#include "core/textfile.h"

namespace ketlo {
namespace {

// A file that includes itself would never end; real configurations nest one or two levels.
constexpr int kMaxIncludeDepth = 16;

// Area options whose next word is their value and means nothing to a reader (purge days,
// read and write levels, dupe handling, seen-by lists).
constexpr std::string_view kOptionsWithValue[] = {
    "-p", "-$m", "-lr", "-lw", "-dupeCheck", "-dupeHistory", "-sbadd", "-sbign",
};

bool takes_value(std::string_view option) {
  for (std::string_view known : kOptionsWithValue)
    if (equals_nocase(option, known)) return true;
  return false;
}

// The words of a line: blank- or tab-separated; a word that begins with a double quote runs to
// the next one (the quotes are not part of it).
std::vector<std::string> words_of(std::string_view line) {
  std::vector<std::string> words;
  size_t at = 0;
  while (true) {
    at = line.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) break;
    size_t end;
    if (line[at] == '"') {
      end = line.find('"', at + 1);
      words.emplace_back(line.substr(at + 1, end == std::string_view::npos ? end : end - at - 1));
      if (end != std::string_view::npos) ++end;
    } else {
      end = line.find_first_of(" \t", at);
      words.emplace_back(line.substr(at, end == std::string_view::npos ? end : end - at));
    }
    if (end == std::string_view::npos) break;
    at = end;
  }
  return words;
}

// The format named by -b; none for a pass-through area or a format that has no base here.
std::optional<uint16_t> base_format(std::string_view name) {
  if (equals_nocase(name, "Squish")) return kAreaSquish;
  if (equals_nocase(name, "Jam")) return kAreaJam;
  if (equals_nocase(name, "Msg")) return kAreaMsg;
  return std::nullopt;
}

// Groups are letters or words in this file, numbers in an area record: a number stays a
// number, anything else becomes the code of its first character (so A, B, C keep their order).
uint8_t group_number(std::string_view text) {
  if (text.empty()) return 0;
  if (text[0] >= '0' && text[0] <= '9') return static_cast<uint8_t>(decimal_value(text));
  return static_cast<uint8_t>(text[0]);
}

std::string_view trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The text without the double quotes around it, if it has them.
std::string unquoted(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    text = text.substr(1, text.size() - 2);
  return std::string(text);
}

// The text after a line's keyword, without blanks around it and the quotes around that.
std::string rest_of(std::string_view line) {
  LineScanner rest(line);
  rest.next(" \t");
  return unquoted(trimmed(rest.rest_of_line()));
}

NetAddress address_of(std::string_view text) {
  NetAddress address;
  address_from_text(text, address, -1);
  return address;
}

class FidoconfigReader {
 public:
  // The label is what the check list shows once the main file is open.
  FidoconfigReader(ImportProgress& progress, std::string label)
      : progress_(progress), label_(std::move(label)) {}

  // Reads one file with its includes; false when it cannot be opened.
  bool read_file(const std::string& path);
  // Adds the addresses, the operator's name and the areas found.
  void apply() const;
  const FidoconfigFacts& facts() const { return facts_; }

 private:
  void line(std::string_view text, const std::string& file);
  bool condition_line(const std::vector<std::string>& words, std::string_view line);
  bool condition(std::string_view expression) const;
  bool active() const { return branches_.empty() || branches_.back().active; }
  std::string_view without_comment(std::string_view text) const;
  std::string expanded(std::string_view text) const;
  std::string variable(std::string_view name) const;
  bool variable_defined(std::string_view name) const;
  void set_variable(std::string_view definition);
  void area_line(const std::vector<std::string>& words, uint16_t kind, uint16_t format,
                 const std::string& file);

  ImportProgress& progress_;
  std::string label_;
  int depth_ = 0;
  char comment_char_ = '#';
  // The two names that configurations test to tell their readers and systems apart.
  std::vector<std::pair<std::string, std::string>> variables_ = {{"module", "ketlo"},
                                                                 {"OS", "UNIX"}};
  // One per open if: whether its lines are read, whether one of its branches was, and whether
  // the lines around it are.
  struct Branch {
    bool active;
    bool taken;
    bool outer_active;
  };
  std::vector<Branch> branches_;
  std::vector<std::string> echo_defaults_;
  // The format of an EchoArea without -b. The tossers' library starts with Squish and sets
  // *.MSG on every EchoAreaDefaults line ("off" too) before its own -b, if any, is read.
  uint16_t echo_format_ = kAreaSquish;
  std::vector<NetAddress> addresses_;
  std::vector<ImportedArea> areas_;
  FidoconfigFacts facts_;
};

bool FidoconfigReader::read_file(const std::string& path) {
  if (depth_ >= kMaxIncludeDepth) {
    report_formatted("Includes nested too deeply: %s!", path.c_str());
    return true;
  }
  TextFile* file = text_open(path);
  if (!file) return false;
  if (depth_ == 0) progress_.opened(label_);
  ++depth_;
  for (char* text = text_read_line(file); text; text = text_read_line(file)) {
    progress_.step();
    line(text, path);
  }
  --depth_;
  text_close(file);
  return true;
}

// The comment character begins a comment at the start of a line or after a blank or tab,
// outside double quotes; elsewhere (a path such as /srv/c#) it is an ordinary character.
std::string_view FidoconfigReader::without_comment(std::string_view text) const {
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (text[i] == comment_char_ && !quoted &&
        (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t'))
      return text.substr(0, i);
  }
  return text;
}

std::string FidoconfigReader::variable(std::string_view name) const {
  for (auto it = variables_.rbegin(); it != variables_.rend(); ++it)
    if (equals_nocase(it->first, name)) return it->second;
  const char* value = std::getenv(std::string(name).c_str());
  return value ? value : "";
}

bool FidoconfigReader::variable_defined(std::string_view name) const {
  for (const auto& [defined, value] : variables_)
    if (equals_nocase(defined, name)) return true;
  return std::getenv(std::string(name).c_str()) != nullptr;
}

// Every [NAME] becomes the value of the variable (set in the file, else in the environment,
// else nothing); a "[" without its "]" stays as it is.
std::string FidoconfigReader::expanded(std::string_view text) const {
  std::string out;
  size_t at = 0;
  while (true) {
    size_t open = text.find('[', at);
    size_t close = open == std::string_view::npos ? open : text.find(']', open + 1);
    if (close == std::string_view::npos) break;
    out.append(text.substr(at, open - at));
    out += variable(text.substr(open + 1, close - open - 1));
    at = close + 1;
  }
  out.append(text.substr(at));
  return out;
}

// NAME=VALUE; a value in double quotes loses them.
void FidoconfigReader::set_variable(std::string_view definition) {
  size_t equals = definition.find('=');
  std::vector<std::string> name = words_of(definition.substr(0, equals));
  if (name.empty()) return;
  std::string value;
  if (equals != std::string_view::npos) {
    value = unquoted(trimmed(definition.substr(equals + 1)));
  }
  variables_.emplace_back(name[0], std::move(value));
}

void FidoconfigReader::line(std::string_view text, const std::string& file) {
  const std::string line = expanded(without_comment(text));
  std::vector<std::string> words = words_of(line);
  if (words.empty() || condition_line(words, line) || !active()) return;
  const std::string& keyword = words[0];
  if (equals_nocase(keyword, "EchoArea")) {
    std::vector<std::string> with_defaults(words.begin(),
                                           words.begin() + std::min<size_t>(3, words.size()));
    with_defaults.insert(with_defaults.end(), echo_defaults_.begin(), echo_defaults_.end());
    if (words.size() > 3) with_defaults.insert(with_defaults.end(), words.begin() + 3, words.end());
    area_line(with_defaults, kKindEchomail, echo_format_, file);
  } else if (equals_nocase(keyword, "NetmailArea")) {
    area_line(words, kKindNetmail, kAreaSquish, file);
  } else if (equals_nocase(keyword, "LocalArea") || equals_nocase(keyword, "BadArea") ||
             equals_nocase(keyword, "DupeArea")) {
    area_line(words, kKindLocal, kAreaSquish, file);
  } else if (equals_nocase(keyword, "EchoAreaDefaults")) {
    echo_format_ = kAreaMsg;
    echo_defaults_.assign(words.begin() + 1, words.end());
    if (echo_defaults_.size() == 1 && equals_nocase(echo_defaults_[0], "off"))
      echo_defaults_.clear();
  } else if (equals_nocase(keyword, "Address")) {
    if (words.size() > 1) addresses_.push_back(address_of(words[1]));
  } else if (equals_nocase(keyword, "Sysop")) {
    facts_.sysop = rest_of(line);
  } else if (equals_nocase(keyword, "Origin")) {
    facts_.origin = rest_of(line);
  } else if (equals_nocase(keyword, "Name")) {
    facts_.station = rest_of(line);
  } else if (equals_nocase(keyword, "EchoTossLog")) {
    if (words.size() > 1) facts_.echo_toss_log = import_file_name(words[1], directory_of(file));
  } else if (equals_nocase(keyword, "NodelistDir")) {
    if (words.size() > 1) facts_.nodelist_dir = import_file_name(words[1], directory_of(file));
  } else if (equals_nocase(keyword, "Nodelist")) {
    if (words.size() > 1 && facts_.nodelist_name.empty()) facts_.nodelist_name = words[1];
  } else if (equals_nocase(keyword, "set")) {
    LineScanner rest(line);
    rest.next(" \t");
    set_variable(rest.remaining());
  } else if (equals_nocase(keyword, "include")) {
    if (words.size() < 2) return;
    const std::string name = import_file_name(words[1], directory_of(file));
    if (!read_file(name)) report_formatted("Can't open %s!", name.c_str());
  } else if (equals_nocase(keyword, "CommentChar")) {
    if (words.size() > 1 && !words[1].empty()) comment_char_ = words[1][0];
  }
}

// if, ifdef, ifndef, elseif, else and endif; true when the line was one of them. The lines of
// a branch not taken are passed over, includes and variables among them.
bool FidoconfigReader::condition_line(const std::vector<std::string>& words,
                                      std::string_view line) {
  const std::string& keyword = words[0];
  LineScanner after(line);
  after.next(" \t");
  const std::string_view rest = trimmed(after.rest_of_line());
  const std::string name = words.size() > 1 ? words[1] : std::string();
  if (equals_nocase(keyword, "if") || equals_nocase(keyword, "ifdef") ||
      equals_nocase(keyword, "ifndef")) {
    bool value = equals_nocase(keyword, "if")      ? condition(rest)
                 : equals_nocase(keyword, "ifdef") ? variable_defined(name)
                                                   : !variable_defined(name);
    value = value && active();
    branches_.push_back({value, value, active()});
    return true;
  }
  if (branches_.empty()) return false;
  Branch& branch = branches_.back();
  if (equals_nocase(keyword, "elseif")) {
    branch.active = branch.outer_active && !branch.taken && condition(rest);
    branch.taken = branch.taken || branch.active;
  } else if (equals_nocase(keyword, "else")) {
    branch.active = branch.outer_active && !branch.taken;
    branch.taken = true;
  } else if (equals_nocase(keyword, "endif")) {
    branches_.pop_back();
  } else {
    return false;
  }
  return true;
}

// A == B, A != B (equal without regard to case), A =~ B, A !~ B (B a pattern with * and ?);
// the sides may stand in double quotes. A text without an operator is true when not empty.
bool FidoconfigReader::condition(std::string_view expression) const {
  static constexpr std::string_view kOperators[] = {"==", "!=", "=~", "!~"};
  for (std::string_view op : kOperators) {
    size_t at = expression.find(op);
    if (at == std::string_view::npos) continue;
    const std::string left = unquoted(trimmed(expression.substr(0, at)));
    const std::string right = unquoted(trimmed(expression.substr(at + 2)));
    const bool equal = op[1] == '=' ? equals_nocase(left, right)
                                    : fnmatch(right.c_str(), left.c_str(), FNM_CASEFOLD) == 0;
    return op[0] == '!' ? !equal : equal;
  }
  return !unquoted(expression).empty();
}

// KEYWORD TAG PATH options... links...: the tag and path are the first two words; of the
// options -b gives the format (`format` when absent), -d the description, -g the group, -a the
// own address; -pass or the path "passthrough" mean no base, and such an area adds nothing.
// A relative path is taken from the directory of the file that holds the line, as an include
// is, so that the areas are found wherever the program was started.
void FidoconfigReader::area_line(const std::vector<std::string>& words, uint16_t kind,
                                 uint16_t format, const std::string& file) {
  if (words.size() < 3 || equals_nocase(words[2], "passthrough")) return;
  ImportedArea area;
  area.tag = words[1];
  area.path = import_file_name(words[2], directory_of(file));
  area.kind = kind;
  area.private_mail = kind == kKindNetmail;
  area.format = format;
  for (size_t i = 3; i < words.size(); ++i) {
    const std::string& option = words[i];
    const bool has_value = i + 1 < words.size();
    if (equals_nocase(option, "-pass")) return;
    if (equals_nocase(option, "-b") && has_value) {
      std::optional<uint16_t> format = base_format(words[++i]);
      if (!format) return;
      area.format = *format;
    } else if (equals_nocase(option, "-d") && has_value) {
      area.description = words[++i];
    } else if (equals_nocase(option, "-g") && has_value) {
      area.group = group_number(words[++i]);
    } else if (equals_nocase(option, "-a") && has_value) {
      area.aka = address_of(words[++i]);
    } else if (takes_value(option) && has_value) {
      ++i;
    }
  }
  areas_.push_back(std::move(area));
}

// The tosser's addresses and its operator's name join those of ketlo.cfg when ketlo.cfg does
// not hold them already, so that the areas' -a addresses are known; the first of ketlo.cfg
// stays the main address and the default sender name.
void FidoconfigReader::apply() const {
  OwnAddresses& own = own_addresses();
  for (const NetAddress& address : addresses_) {
    bool known = false;
    for (int i = 0; i < own.count; ++i) known = known || own.list[i] == address;
    if (!known && own.count < kMaxAkas) own.list[own.count++] = address;
  }
  const std::string& sysop = facts_.sysop;
  if (!sysop.empty()) {
    bool known = false;
    for (const NameEntry& name : config().names) known = known || equals_nocase(name.name, sysop);
    if (!known) add_own_name(sysop);
  }
  for (const ImportedArea& area : areas_) insert_imported_area(area);
}

}  // namespace

void import_fidoconfig(bool from_environment) {
  const std::string slot = config().import_paths[slot_fidoconfig];
  // A name from the environment is taken as the shell gave it, one from ketlo.cfg from the
  // configuration directory.
  const std::string path = from_environment ? slot : config_file_name(slot);
  ImportProgress progress = ImportProgress::tosser_row();
  FidoconfigReader reader(progress, from_environment ? "$FIDOCONFIG: " + slot : slot);
  if (!reader.read_file(path)) {
    report_formatted("Can't open %s!", path.c_str());
    return;
  }
  reader.apply();
  progress.done();
}

std::optional<FidoconfigFacts> read_fidoconfig_facts(const std::string& path) {
  ImportProgress progress = ImportProgress::tosser_row();
  FidoconfigReader reader(progress, path);
  if (!reader.read_file(path)) return std::nullopt;
  return reader.facts();
}

}  // namespace ketlo
