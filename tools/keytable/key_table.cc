/*
 * Joins two texts into Markdown tables: the key file says which keys each section binds to a
 * command, and the command tables of the documentation say what the command does. Both are first
 * parsed into maps, then key_tables walks the fixed list of screens and looks each one up, so that
 * list sets the order and the titles, and sections outside it are left out. Commands without a
 * description are gathered for the caller. A separate last step puts the finished tables into the
 * README text. Everything works on strings in memory, and no state is kept between calls.
 */
#include "key_table.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <vector>

namespace ketlo::keytable {
namespace {

struct Screen {
  const char* section;  // as written in ketkeys.cfg, lower case
  const char* title;
};

// Section names must be lower case here, because the headings of the key file are lowered before
// they become map keys.
constexpr Screen kScreens[] = {{"areaselection", "Area list"},
                               {"messagereader", "Message reader"},
                               {"list", "Message list"},
                               {"editor", "Internal editor"}};

// The spellings on the left must be lower case: key_display_name lowers the word before it
// compares.
constexpr std::pair<const char*, const char*> kNamedKeys[] = {
    {"del", "Del"},           {"ins", "Ins"},         {"home", "Home"},
    {"end", "End"},           {"pageup", "PgUp"},     {"pagedown", "PgDn"},
    {"cursorup", "Up"},       {"cursordown", "Down"}, {"cursorleft", "Left"},
    {"cursorright", "Right"}, {"esc", "Esc"},         {"backspace", "Backspace"},
    {"tab", "Tab"},           {"enter", "Enter"},     {"space", "Space"},
    {"greyminus", "Grey-"}};

std::string lower(std::string_view text) {
  std::string out(text);
  // The cast matters: tolower is undefined for a negative char other than EOF, which a byte above
  // 127 can be.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::vector<std::string> words_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The text up to its first "; " outside parentheses: the rest is detail that the README leaves
// to the document.
std::string first_clause(const std::string& text) {
  // With "a (b; c); d" the result is "a (b; c)". A stray ")" doesn't take the depth below zero, so
  // a later "; " still ends the clause.
  int depth = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && depth > 0) --depth;
    if (text[i] == ';' && text[i + 1] == ' ' && depth == 0) return text.substr(0, i);
  }
  return text;
}

// The rows of the documentation's command tables (those headed "| word | default keys | what
// it does |"): word -> what it does. Option tables name some of the same words.
std::map<std::string, std::string> command_descriptions(std::string_view documentation) {
  std::map<std::string, std::string> descriptions;
  std::istringstream in{std::string(documentation)};
  bool in_command_table = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("| word | default keys |", 0) == 0) {
      in_command_table = true;
      continue;
    }
    // The first line that doesn't start with a bar ends the table. The "|---|" line below the
    // heading keeps it open and is skipped by the next test.
    if (line.empty() || line[0] != '|') in_command_table = false;
    if (!in_command_table || line.rfind("| `", 0) != 0) continue;
    // For "| `SAVE` | F2 | saves |" word_end is 7, last_bar 21 and text_start 13, giving "SAVE"
    // and the five characters from 16, "saves". The last column is found from the right, so a bar
    // in the keys column does no harm.
    const size_t word_end = line.find('`', 3);
    const size_t last_bar = line.rfind(" |");
    const size_t text_start = line.rfind(" | ", last_bar - 1);
    if (word_end == std::string::npos || last_bar == std::string::npos ||
        text_start == std::string::npos || text_start <= word_end)
      continue;
    // emplace keeps the first description when a word appears in several rows.
    descriptions.emplace(line.substr(3, word_end - 3),
                         first_clause(line.substr(text_start + 3, last_bar - text_start - 3)));
  }
  return descriptions;
}

struct Binding {
  std::string command;
  std::vector<std::string> keys;
};

// The bindings of one command each of every section, in the order of the file: a key bound
// to one command word (macros and menu lines are left out).
std::map<std::string, std::vector<Binding>> bindings_by_section(std::string_view key_file) {
  std::map<std::string, std::vector<Binding>> sections;
  std::string section = "global";
  std::istringstream in{std::string(key_file)};
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // For "[Editor]" the bracket is at 7, so six characters are taken. Without a closing bracket
      // the rest of the line becomes the name.
      section = lower(line.substr(1, line.find(']') - 1));
      continue;
    }
    // Only a semicolon after a blank starts a comment here, so a key word such as "@;" stays
    // whole.
    std::vector<std::string> words = words_of(line.substr(0, line.find(" ;")));
    if (words.size() != 2 || words[1].find_first_of("\"'") != std::string::npos) continue;
    std::vector<Binding>& list = sections[section];
    const std::string command = upper(words[1]);
    // A list searched in turn, not a map, keeps the order of the file. Repeated commands share one
    // entry: "f2 save" and a later "@s SAVE" give SAVE with the keys F2, Alt-S.
    auto found = std::find_if(list.begin(), list.end(),
                              [&](const Binding& b) { return b.command == command; });
    if (found == list.end()) found = list.insert(list.end(), Binding{command, {}});
    found->keys.push_back(key_display_name(words[0]));
  }
  return sections;
}

std::string joined(const std::vector<std::string>& keys) {
  std::string out;
  for (const std::string& key : keys) out += (out.empty() ? "" : ", ") + key;
  return out;
}

}  // namespace

std::string key_display_name(std::string_view word) {
  // A single character is the key itself, so "#", "^" and "@" alone are not taken as prefixes. The
  // word must not be empty, as word[0] is read next.
  if (word.size() == 1) return std::string(word);
  std::string prefix;
  switch (word[0]) {
    case '#':
      prefix = "Shift-";
      break;
    case '^':
      prefix = "Ctrl-";
      break;
    case '@':
      prefix = "Alt-";
      break;
    default:
      break;
  }
  std::string_view rest = prefix.empty() ? word : word.substr(1);
  // "#x" alone is the upper-case letter, typed with Shift.
  if (rest.size() == 1) return word[0] == '#' ? upper(rest) : prefix + upper(rest);
  const std::string name = lower(rest);
  for (const auto& [spelling, shown] : kNamedKeys)
    if (name == spelling) return prefix + shown;
  // One-character names have returned by now, so name[1] exists. "@f10" becomes "Alt-F10".
  if (name[0] == 'f' && std::isdigit(static_cast<unsigned char>(name[1])))
    return prefix + upper(name);
  // An unknown name is shown as written, with its prefix sign instead of "Shift-", "Ctrl-" or
  // "Alt-".
  return std::string(word);
}

std::string key_tables(std::string_view key_file, std::string_view documentation,
                       std::string* missing) {
  const std::map<std::string, std::string> descriptions = command_descriptions(documentation);
  const std::map<std::string, std::vector<Binding>> sections = bindings_by_section(key_file);
  std::string out;
  for (const Screen& screen : kScreens) {
    const auto section = sections.find(screen.section);
    if (section == sections.end()) continue;
    out += std::string(out.empty() ? "" : "\n") + "**" + screen.title + "**\n\n" +
           "| keys | command | what it does |\n|---|---|---|\n";
    for (const Binding& binding : section->second) {
      // Commands were put in upper case when parsed but the documentation's words were not, so the
      // latter must be written in upper case to match.
      const auto text = descriptions.find(binding.command);
      // A command without a description still gets its row. It is listed once per screen that
      // binds it, so a word can appear twice in *missing.
      if (text == descriptions.end()) *missing += (missing->empty() ? "" : " ") + binding.command;
      out += "| " + joined(binding.keys) + " | `" + binding.command + "` | " +
             (text == descriptions.end() ? "" : text->second) + " |\n";
    }
  }
  return out;
}

// Both marks survive, so the result can be fed in again, and the same tables then give the same
// text. A successful result contains the marks and is never empty, which lets empty stand for
// failure; marks in the wrong order fail too.
std::string replace_between_marks(std::string_view readme, std::string_view tables) {
  const size_t begin = readme.find(kBeginMark);
  const size_t end = readme.find(kEndMark);
  if (begin == std::string_view::npos || end == std::string_view::npos || end < begin) return {};
  const size_t after_begin = begin + kBeginMark.size();
  return std::string(readme.substr(0, after_begin)) + "\n" + std::string(tables) +
         std::string(readme.substr(end));
}

}  // namespace ketlo::keytable
