/*
 * Turns the lines of ketkeys.cfg into key bindings, macros and user menu entries. read_key_file
 * passes each line to one KeyFileReader, which remembers the current section between lines. A
 * line's first word decides its route: a menu word leads to menu_line, any other known key to
 * binding_line. Both hand the rest to parse_command_list, which reduces it to a single int16_t,
 * storing longer lists in macro_table() and returning a code for the index.
 */
#include "config/keyfile.h"

#include "config/commands.h"
#include "config/config_report.h"
#include "config/key_names.h"
#include "config/line_scan.h"
#include "config/user_menu.h"
#include "core/crc32.h"
#include "core/textfile.h"
#include "platform/data_dir.h"
#include "platform/file.h"
#include "ui/keys.h"

namespace ketlo {
namespace {

// The sections of the key file; the first five are the binding tables by context number.
enum Section : int {
  section_global = kContextNone,
  section_area_selection = kContextAreaSelection,
  section_message_reader = kContextMessageReader,
  section_editor = kContextEditor,
  section_list = kContextList,
  section_menu = 5,
};

// The names keep their closing bracket because the reader strips only the opening one: "[Editor]"
// is looked up as "Editor]", and "[Editor" matches nothing.
constexpr std::pair<const char*, Section> kSections[] = {
    {"Global]", section_global},
    {"AreaSelection]", section_area_selection},
    {"MessageReader]", section_message_reader},
    {"Editor]", section_editor},
    {"List]", section_list},
    {"Menu]", section_menu},
};

constexpr size_t kMaxWordLength = 99;
constexpr size_t kShownPathLength = 25;

// At most 25 characters appear between the parentheses: a path of 40 is cut to its first 23
// followed by "..".
std::string shown_path(const std::string& path) {
  if (path.size() <= kShownPathLength) return "(" + path + ")";
  return "(" + path.substr(0, kShownPathLength - 2) + "..)";
}

std::optional<Section> section_named(std::string_view name) {
  for (const auto& [text, section] : kSections)
    if (equals_nocase(name, text)) return section;
  return std::nullopt;
}

// A menu entry: its text in single or double quotes, then its command list.
void menu_line(int16_t kind, std::string_view value, int line_number,
               std::span<const CommandWord> commands) {
  // The limit is tested before the command list is parsed, so a refused entry leaves no macro
  // behind in the table.
  std::vector<MenuEntry>& entries = user_menu_entries();
  if (entries.size() >= kMaxMenuEntries) {
    report_formatted("Can't have more than %d menu entries!", int(kMaxMenuEntries));
    return;
  }
  size_t close = std::string_view::npos;
  // The text ends at the same kind of quote that opened it, so "Don't" in double quotes may hold
  // an apostrophe. A close of 1 means an empty text, which is refused like a missing quote.
  if (!value.empty() && (value[0] == '"' || value[0] == '\'')) close = value.find(value[0], 1);
  if (close == std::string_view::npos || close == 1) {
    report_formatted("Invalid menu entry in line %d (ketkeys.cfg)!", line_number);
    return;
  }
  std::optional<int16_t> command =
      parse_command_list(value.substr(close + 1), line_number, commands);
  if (!command) {
    report_formatted("Unknown command: %.*s (ketkeys.cfg, line %d)", int(value.size()),
                     value.data(), line_number);
    return;
  }
  entries.push_back({kind, std::string(value.substr(1, close - 1)), *command});
}

void binding_line(Section section, int key, std::string_view value, int line_number,
                  std::span<const CommandWord> commands) {
  // Parsed before the section is looked at, so unknown words are reported in the menu section too.
  std::optional<int16_t> code = parse_command_list(value, line_number, commands);
  if (!code) {
    report_formatted("Unknown command: %.*s (ketkeys.cfg, line %d)", int(value.size()),
                     value.data(), line_number);
    return;
  }
  // A plain key binding inside the menu section binds nothing.
  if (section == section_menu) return;
  // The cast holds only because section_menu has returned above; the other sections have the
  // values of their contexts.
  key_maps().at(static_cast<KeyContext>(section), key) = *code;
}

struct KeyFileReader {
  std::span<const CommandWord> commands;
  // Bindings that stand before the first heading go to the global table.
  Section section = section_global;

  void line(std::string_view text, int line_number) {
    LineScanner scanner(text);
    std::string_view word = scanner.next();
    // Lines marked DOS or OS2 are passed over whole, while a 386 mark is merely dropped and the
    // next word takes its place as the key or heading.
    if (word.empty() || equals_nocase(word, "DOS") || equals_nocase(word, "OS2")) return;
    if (equals_nocase(word, "386")) word = scanner.next();
    if (word.empty() || word[0] == ';') return;
    if (word[0] == '[') {
      // An unknown heading leaves the section as it was, so the lines below it still count for the
      // previous one.
      if (std::optional<Section> named = section_named(word.substr(1)))
        section = *named;
      else
        report_formatted("Unknow section: %.*s (ketkeys.cfg, line %d)", int(word.size()),
                         word.data(), line_number);
      return;
    }
    std::string_view value = scanner.rest_of_line();
    // A key without a value is ignored before its name is checked, so it draws no message.
    if (value.empty()) return;
    int key = key_code(word);
    if (key == kNoKey) {
      report_formatted("Unknown key: %.*s (ketkey.cfg, line %d)", int(word.size()), word.data(),
                       line_number);
    } else if (is_menu_kind(key)) {
      if (section != section_menu)
        report_formatted("Menu item in non-menu section! (ketkey.cfg, line %d)", line_number);
      else
        menu_line(static_cast<int16_t>(key), value, line_number, commands);
    } else {
      binding_line(section, key, value, line_number, commands);
    }
  }
};

// Items of a command list collected in order; more than one (or any quoted text) makes a macro.
struct CommandList {
  std::vector<int16_t> codes;
  bool quoted = false;

  // Moves the codes out, so it can be called only once. F1 alone gives its own code, a quoted "a"
  // a macro of one code, and an empty pair of quotes nothing.
  std::optional<int16_t> result() {
    if (codes.empty()) return std::nullopt;
    if (codes.size() == 1 && !quoted) return codes[0];
    return macro_code(add_macro(std::move(codes)));
  }
};

}  // namespace

int add_macro(std::vector<int16_t> codes) {
  return macro_table().add(std::move(codes));
}

std::optional<int16_t> command_code(std::string_view word, std::span<const CommandWord> commands) {
  std::string upper = upper_ascii(word.substr(0, kMaxWordLength));
  // Commands come before keys, so a word that is both means the command. A 0 from find_command
  // stands for no match.
  if (int16_t command = find_command(commands, keyword_crc(upper))) return command;
  int key = key_code(upper);
  // Menu words are not keys: their kinds would read as area-selection commands.
  if (key != kNoKey && !is_menu_kind(key)) return static_cast<int16_t>(key);
  report_formatted("Unknown command: %.50s!", upper.c_str());
  return std::nullopt;
}

// An unknown word or an unclosed quote ends the list but keeps the items before it: a known
// command followed by an unknown word still yields that command.
std::optional<int16_t> parse_command_list(std::string_view text, int line_number,
                                          std::span<const CommandWord> commands) {
  CommandList list;
  size_t i = 0;
  while (true) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= text.size() || text[i] == '\r' || text[i] == '\n') break;
    if (text[i] == '"' || text[i] == '\'') {
      size_t close = text.find(text[i], i + 1);
      if (close == std::string_view::npos) {
        report_formatted("String without ending quote (ketkeys.cfg, line %d)", line_number);
        break;
      }
      // Without the unsigned cast a character such as 0xE4 could become -28 instead of 228 where
      // char is signed, and negative values are used for commands.
      for (size_t c = i + 1; c < close; ++c)
        list.codes.push_back(static_cast<unsigned char>(text[c]));
      list.quoted = true;
      i = close + 1;
      continue;
    }
    size_t end = text.find_first_of(kWordDelimiters, i);
    // The word is never empty, since blanks and line ends were handled above; this is what
    // guarantees that i moves on.
    std::string_view word = text.substr(i, end == std::string_view::npos ? end : end - i);
    std::optional<int16_t> code = command_code(word, commands);
    if (!code) break;
    list.codes.push_back(*code);
    i += word.size();
  }
  return list.result();
}

int read_key_file(const std::string& config_dir, StartupChecklist* checklist,
                  std::span<const CommandWord> commands, std::string* default_used) {
  std::string path = config_dir.empty() ? "ketkeys.cfg" : config_dir + "/ketkeys.cfg";
  // A configuration written by hand needs no key file of its own: the installed default keys
  // stand in for a missing one. A key file that is there but cannot be read stays an error,
  // as the user's own keys would silently be lost otherwise.
  if (!file_exists(resolve_name(path))) {
    const std::string installed = path_join(installed_data_dir(), "ketkeys.cfg");
    if (file_exists(installed)) {
      path = installed;
      if (default_used) *default_used = installed;
    }
  }
  TextFile* file = text_open(path);
  if (!file) return -1;
  if (checklist) checklist->write(kChecklistKeyFileRow, 42, 0x07, shown_path(path));

  KeyFileReader reader{commands};
  int line_number = 0;
  for (char* text = text_read_line(file); text; text = text_read_line(file)) {
    // Comments and blank lines count too, so the numbers in messages match the file.
    ++line_number;
    if (checklist && line_number % 5 == 1)
      checklist->spin(kChecklistKeyFileRow, kChecklistMarkColumn, 0x07);
    reader.line(text, line_number);
  }
  text_close(file);
  // The mark goes into the spinner's cell and replaces it.
  if (checklist)
    checklist->write(kChecklistKeyFileRow, kChecklistMarkColumn, kCheckMarkAttribute,
                     std::string(1, kCheckMark));
  return 0;
}

}  // namespace ketlo
