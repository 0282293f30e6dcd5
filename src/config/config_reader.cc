/*
 * Reads ketlo.cfg and its includes line by line into the shared Config, the area list, the own
 * addresses and the colours. ConfigReader::read sets defaults, then read_file hands lines to
 * read_line, which finds the keyword by CRC or else as text and passes the rest of the line to
 * that keyword's function. Order counts: area lines copy the default character sets, and -P and
 * AKAFORCE look up own addresses already read. Tosser imports, character-set rules and the check
 * for an area follow the file. A malformed line is mostly reported and skipped, while a file that
 * cannot be opened goes to fatal_box.
 */
#include "config/config_reader.h"

#include <limits.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "config/charset_rules.h"
#include "config/commands.h"
#include "config/config.h"
#include "config/config_keywords.h"
#include "config/config_report.h"
#include "config/import/tosser_import.h"
#include "config/line_scan.h"
#include "core/crc32.h"
#include "core/report.h"
#include "core/textfile.h"
#include "msgbase/format_ops.h"
#include "platform/file.h"
#include "ui/colours.h"
#include "ui/keys.h"
#include "ui/screen.h"
#include "ui/ui_settings.h"

namespace ketlo {
namespace {

// A file that includes itself, directly or through others, would never end; this many levels
// are far more than any real configuration uses.
constexpr int kMaxIncludeDepth = 16;

// A fixed width lets the label of a short path cover all of a longer one drawn earlier at the same
// place.
constexpr int kIncludeNameWidth = 36;

// "(" path ")" in exactly 36 columns: padded with blanks, or cut so that it ends in "..)".
std::string include_label(const std::string& path) {
  std::string label = "(" + path + ")";
  // A path of 40 characters makes a label of 42: its first 33 characters stay and "..)" brings it
  // to 36. A path of up to 34 characters fits whole.
  if (label.size() > kIncludeNameWidth) return label.substr(0, kIncludeNameWidth - 3) + "..)";
  label.resize(kIncludeNameWidth, ' ');
  return label;
}

std::string in_config_dir(const std::string& config_dir, const char* name) {
  // With no directory the bare name is used, relative to the current directory; putting "/" in
  // front would point to the root instead.
  return config_dir.empty() ? std::string(name) : config_dir + "/" + name;
}

// A relative path in the configuration is taken from the configuration directory, so that a
// set-up named by -c works from wherever the program is started.
std::string from_config_dir(std::string_view path) {
  const std::string& dir = config().config_dir;
  // An empty path has to stay empty, because joining it would turn an unset value into the
  // directory itself. With the directory /etc/ketlo, "logs/toss" becomes "/etc/ketlo/logs/toss",
  // while "/var/toss" is returned as it is.
  if (path.empty() || path.front() == '/' || dir.empty()) return std::string(path);
  return (std::filesystem::path(dir) / path).string();
}

// Index of an own address among those defined, or -1.
int find_own_address(const NetAddress& address) {
  // The index follows the order in which addresses were added, and a duplicate gives the lower
  // one. Addresses not yet read are not found, so an ADDRESS line has to precede the -P options
  // and AKAFORCE lines that name it.
  const OwnAddresses& own = own_addresses();
  for (int i = 0; i < own.count; ++i)
    if (own.list[i] == address) return i;
  return -1;
}

NetAddress parse_address(std::string_view text) {
  NetAddress address;
  address_from_text(text, address, -1);
  return address;
}

// ---- Area lines ----------------------------------------------------------------------------

// The first format (in the order the type bits are weighed) whose letter is an option of the
// line, either case; the format without a letter otherwise.
uint16_t format_from_options(std::string_view options) {
  const FormatOps* plain = nullptr;
  for (const FormatOps* format : all_formats()) {
    if (!format->option) plain = format;
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(format->option)));
    // For the format without a letter both spellings come out as a bare "-", which would match any
    // option; the test of format->option in the loop keeps that from counting.
    const char spellings[][3] = {{'-', format->option, '\0'}, {'-', lower, '\0'}};
    for (const char* spelling : spellings)
      if (format->option && options.find(spelling) != std::string_view::npos)
        return format->type_bit;
  }
  // Relies on all_formats() holding a format without a letter, as plain would still be null
  // otherwise.
  return plain->type_bit;
}

// The text behind the first of two spellings of an option, or none.
std::optional<std::string_view> option_argument(std::string_view options, char upper_letter) {
  const char upper[] = {'-', upper_letter, '\0'};
  const char lower[] = {'-', static_cast<char>(upper_letter - 'A' + 'a'), '\0'};
  // npos is the largest size_t, so min gives the earlier of two matches, or the only one, and npos
  // just when both spellings are missing.
  size_t at = std::min(options.find(upper), options.find(lower));
  if (at == std::string_view::npos) return std::nullopt;
  // The view runs on to the end of the options, and the caller has to find where the argument
  // stops: for 'A' in "-Apc -P2:201/5" it is "pc -P2:201/5".
  return options.substr(at + 2);
}

// The attribute bit of a letter of an -A option or FREQATTRIBUTES (any case), or 0: P private,
// C crash, K kill/sent, H hold, D direct, I immediate.
uint32_t attribute_bit(char letter) {
  // Setting 0x20 makes a small letter of an ASCII capital: 'P' is 0x50 and becomes 0x70, 'p'.
  switch (letter | 0x20) {
    case 'p':
      return 0x1;
    case 'c':
      return 0x2;
    case 'k':
      return 0x80;
    case 'h':
      return 0x200;
    case 'd':
      return 0x40000;
    case 'i':
      return 0x100000;
    default:
      return 0;
  }
}

void area_attribute_options(AreaRecord& area, std::string_view options, int line_number) {
  std::optional<std::string_view> letters = option_argument(options, 'A');
  if (!letters) return;
  for (char c : *letters) {
    // The argument still has the following options behind it, so the loop must end itself at a
    // blank or at the next "-". From "-ApR -P2:201/5" it takes p and R only.
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '-') break;
    const uint32_t bit = attribute_bit(c);
    // R has to be tested before the bit, because attribute_bit returns 0 for it and it would be
    // reported as junk. A junk letter is reported, and the letters after it still count.
    if ((c | 0x20) == 'r')
      area.read_only = 1;
    else if (bit != 0 && bit != 0x200)  // hold is no attribute of an area's new messages
      area.default_attr |= bit;
    else
      report_formatted("Junk attribute in %.*s (line %d)", int(options.size()), options.data(),
                       line_number);
  }
}

// Paths are as long as the system allows and never cut: a cut path names another file, and a
// later open could create a base there. One the system cannot take is reported.
bool path_fits(std::string_view path, int line_number) {
  // PATH_MAX includes the terminating null character, hence "less than" and not "at most".
  if (path.size() < PATH_MAX) return true;
  report_formatted("Path too long on line %d!", line_number);
  return false;
}

// Expects a quoted description, a tag, a path and then options that begin with "-". The area
// belongs to the local pointer until the last statement, so an early return frees it and no
// half-read area reaches the list.
void area_line(const std::string& line, std::string_view rest, uint16_t kind, int line_number) {
  const Config& settings = config();
  std::unique_ptr<AreaRecord> area = area_new();
  // Copies the defaults as they stand at this line; what a later DEFAULTINPUT or DEFAULTOUTPUT
  // line sets is not seen here.
  area->charset_in = settings.default_assume_charset;
  area->charset_out = settings.default_output_charset;

  size_t open = rest.find('"');
  // Without an opening quote, close becomes npos as well, so the one test below catches either
  // missing quote.
  size_t close = open == std::string_view::npos ? open : rest.find('"', open + 1);
  if (close == std::string_view::npos) {
    report_formatted("Illegal line format in %.30s (line %d)", line.c_str(), line_number);
    return;
  }
  area->description = cut(rest.substr(open + 1, close - open - 1), 59);

  // Scanning starts behind the closing quote, so the description may hold blanks without being
  // split into tag and path.
  LineScanner words(rest.substr(close + 1));
  std::string_view tag = words.next();
  std::string_view path = words.next();
  if (tag.empty() || path.empty()) {
    // Dropping the area without a word would leave the user guessing why it is missing.
    report_formatted("Illegal line format in %.30s (line %d)", line.c_str(), line_number);
    return;
  }
  area->tag = std::string(tag);
  std::string_view options = words.rest_of_line();
  if (!options.empty() && options.front() != '-') {
    // A path with a blank ends at the blank: a base there would be made at a path the user
    // never meant, so the area is left out and the user told.
    const std::string_view cut_off = options.substr(0, options.find(" -"));
    // For the path "/mail/my area" followed by an option, path holds "/mail/my" and cut_off holds
    // "area", since it stops before the first " -". The message can so show the path as the user
    // wrote it.
    report_formatted("Blank in the path \"%.*s %.*s\" (line %d)! The area is left out.",
                     int(path.size()), path.data(), int(cut_off.size()), cut_off.data(),
                     line_number);
    return;
  }
  // The format must be known before the path is stored, as it decides whether the path is a file
  // name or a board number.
  const uint16_t format = format_from_options(options);
  // A Hudson area's "path" is its board number.
  if (!path_fits(path, line_number)) return;
  const std::string area_path = without_trailing_separator(path);
  // A board number stays as written: from_config_dir would make a file path such as
  // "/etc/ketlo/12" out of board 12.
  area->path = format_ops(format).path_is_board ? area_path : from_config_dir(area_path);
  area_attribute_options(*area, options, line_number);
  area_option_string(*area, options, line_number);
  area->kind = kind;
  // One field holds both facts: the type bit of the format chosen by the options and the bit that
  // goes with the kind of area.
  area->base_type = static_cast<uint16_t>(format | kind_base_bit(kind));
  area_insert(std::move(area));
}

// ---- Address macros ------------------------------------------------------------------------

void macro_line(const std::string& line, std::string_view rest, bool usenet, int line_number) {
  // Each piece is read with its own delimiters. The key ends at a blank, comma or tab, but the
  // name does not end at a blank, so it may have several words: "ed,The Editor,2:201/5,Hello"
  // gives the key "ed", the name "The Editor", the address 2:201/5 and the subject "Hello". A
  // Usenet macro has its address between key and name.
  LineScanner pieces(rest);
  AddressMacro macro;
  macro.key = cut(pieces.next(" ,\t"), 19);
  if (usenet) {
    std::string_view address = pieces.next(" ,\t");
    if (address.empty()) {
      report_formatted("Illegal macro format in %s", line.c_str());
      return;
    }
    macro.usenet_address = cut(address, 100);
  }
  macro.name = cut(pieces.next(",\n\t\r"), 99);
  if (macro.key.empty() || macro.name.empty()) {
    report_formatted("Illegal macro format in %s (line %d)", line.c_str(), line_number);
    return;
  }
  std::string_view address = pieces.next(",\n\t\r");
  // A subject is looked for only behind an address; a macro without one keeps the values a new
  // AddressMacro starts with.
  if (!address.empty()) {
    macro.address = parse_address(address);
    macro.subject = cut(pieces.next("\n\t\r"), 99);
  }
  config().macros.push_back(std::move(macro));
}

// ---- Names and own addresses ---------------------------------------------------------------

void name_line(std::string_view rest) {
  add_own_name(quoted_value(rest));
}

void address_line(std::string_view word) {
  OwnAddresses& own = own_addresses();
  if (own.count >= kMaxAkas) {
    report_formatted("Too many AKA's defined! Skipping %.*s", int(word.size()), word.data());
    return;
  }
  // The slot number is what areas and AKAFORCE rules store as their AKA, so an address must keep
  // its place once added. The test above has to come first, as it keeps count from passing
  // kMaxAkas.
  own.list[own.count++] = parse_address(word);
}

// zone:net/node[.point] where every part that begins with "*" is the wildcard.
NetAddress parse_pattern(std::string_view text) {
  auto part = [](std::string_view piece) -> uint16_t {
    if (!piece.empty() && piece[0] == '*') return kAddressWildcard;
    return static_cast<uint16_t>(decimal_value(piece));
  };
  NetAddress address;
  size_t colon = text.find(':');
  size_t slash = text.find('/', colon + 1);
  address.zone = part(text.substr(0, colon));
  address.net = part(text.substr(colon + 1, slash - colon - 1));
  std::string_view node = text.substr(slash + 1);
  size_t dot = node.find('.');
  address.node = part(node.substr(0, dot));
  // Without a dot the point keeps the value of a new NetAddress and does not become a wildcard.
  if (dot != std::string_view::npos) address.point = part(node.substr(dot + 1));
  return address;
}

void akaforce_line(std::string_view rest, int line) {
  LineScanner words(rest);
  std::string_view pattern = words.next();
  std::string_view own = words.next();
  if (pattern.empty() || own.empty()) {
    report_formatted("Error in AKAFORCE statement (line %d)!", line);
    return;
  }
  // Asks for a "/" somewhere behind a ":", which is what parse_pattern needs to find its parts;
  // whether the parts are numbers is not looked at.
  auto well_formed = [](std::string_view text) {
    size_t colon = text.find(':');
    return colon != std::string_view::npos && text.find('/', colon) != std::string_view::npos;
  };
  if (!well_formed(pattern) || !well_formed(own)) {
    report_formatted("Illegal address format (line %d)!", line);
    return;
  }
  // Any defined own address may be forced, not only the first few.
  int aka = find_own_address(parse_pattern(own));
  if (aka < 0) {
    report_formatted("Unknown AKA in AKAFORCE statement (line %d)!", line);
    return;
  }
  // The rule stores the index of the own address and not the address itself. Only a value of 0 or
  // more gets here, so the cast loses nothing.
  config().akaforce.push_back({parse_pattern(pattern), static_cast<uint32_t>(aka)});
}

// Letters that mean nothing add 0 and are passed over without a message. "pC" gives 0x1 | 0x2 =
// 0x3, and H counts here although an area line rejects it.
uint32_t request_attributes(std::string_view letters) {
  uint32_t bits = 0;
  for (char c : letters) bits |= attribute_bit(c);
  return bits;
}

// ---- Start-up choices, output files, character sets ----------------------------------------

void startup_scan_line(std::string_view word) {
  // The command is only stored here; ConfigReader::read pushes it as a key when everything has
  // been read. "no" and an invalid word leave the stored command as it is.
  if (equals_nocase(word, "yes"))
    config().startup_command = cmd_area_scan_rest;
  else if (equals_nocase(word, "personal"))
    config().startup_command = cmd_area_personal_scan;
  else if (!equals_nocase(word, "no"))
    report_formatted("Invalid value (%.*s) for Startup_Scan keyword!", int(word.size()),
                     word.data());
}

void startup_mode_line(std::string_view word) {
  static constexpr std::pair<const char*, uint8_t> kModes[] = {
      {"all", 0}, {"tagged", 1}, {"new", 2}, {"newtagged", 3}};
  // Whole words are compared, so "newtagged" does not stop at the row for "new". The return inside
  // the loop means the message is reached only when no row matches.
  for (const auto& [name, view] : kModes) {
    if (equals_nocase(word, name)) {
      config().startup_view = view;
      return;
    }
  }
  report_formatted("Unknow startup mode: %.*s", int(word.size()), word.data());
}

void write_name_line(std::string_view word, int line_number) {
  if (word.empty()) return;
  Config& settings = config();
  if (!path_fits(word, line_number)) return;
  const std::string file = from_config_dir(word);
  // The first output file replaces the ketlo.prn default that ConfigReader::read set before the
  // file was read; later ones only join the list.
  if (settings.output_files.empty()) settings.print_file = file;
  settings.output_files.push_back(file);
}

// The rules are kept here and applied to the areas once the character-set translation exists.
void charset_rule_line(std::string_view rest, std::vector<CharsetRule>& rules,
                       const char* message) {
  LineScanner words(rest);
  std::string charset = cut(upper_ascii(words.next()), 7);
  std::string_view pattern = words.next();
  // An empty pattern also covers a line without a character set, as the words are taken in order.
  if (pattern.empty()) {
    report_box(message);
    return;
  }
  // Makes one rule for each pattern: "latin1 a* b*" adds LATIN1 with "a*" and LATIN1 with "b*", in
  // the order of the line.
  for (; !pattern.empty(); pattern = words.next()) rules.push_back({charset, std::string(pattern)});
}

void charset_words_line(std::string_view rest) {
  LineScanner words(rest);
  for (std::string_view word = words.next(); !word.empty(); word = words.next())
    config().charset_words.push_back(upper_ascii(word));
}

void v7_flag_line(std::string_view rest, uint8_t kind, int line_number) {
  LineScanner words(rest);
  std::string_view number = words.next();
  std::string_view name = words.next();
  // The test of name has to come first: when there is a second word there is a first one too, so
  // number[0] exists. Only the first character of the number is checked.
  if (name.empty() || number[0] < '0' || number[0] > '9') {
    report_formatted("Incorrect V7 flag definition on line %d!", line_number);
    return;
  }
  std::vector<V7FlagDef>& flags = config().v7_flags;
  if (flags.size() >= kMaxV7Flags) {
    report_box("Too many V7 flags defined!");
    return;
  }
  flags.push_back({static_cast<int16_t>(decimal_value(number)), cut(name, 9), kind});
}

void drive_replace_line(std::string_view rest, int line_number) {
  LineScanner parts(rest);
  // The colon is a delimiter too, so "C: D:" and "C D" give the same two letters.
  std::string_view drive = parts.next(" :\t\r\n");
  std::string_view replacement = parts.next(" :\t\r\n");
  auto letter = [](std::string_view text) {
    return text.size() == 1 &&
           ((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z'));
  };
  if (!letter(drive) || !letter(replacement)) {
    report_formatted("Incorrect 'DriveReplace' format on line %d!", line_number);
    return;
  }
  // Gives 0 to 25, whatever the case of the letter: 'C' becomes 'c' and then 2. The replacement is
  // stored in the case it was written in.
  int index = (drive[0] | 0x20) - 'a';
  config().drive_replace[index] = replacement[0];
}

void display_code_page_line(std::string_view word, int line_number) {
  CodePageId page;
  // page has no value until the name is recognised, so the failing branch must return before it is
  // used.
  if (!code_page_from_name(word, &page)) {
    report_formatted("Unknown code page: %.*s (line %d)!", int(word.size()), word.data(),
                     line_number);
    return;
  }
  config().display_code_page = page;
}

// ---- The keyword tables --------------------------------------------------------------------

void handler_line(Handler handler, LineScanner& value, int line_number) {
  // Handlers for a single value take the next word, while those with a list or several fields get
  // the rest of the line and scan it themselves.
  switch (handler) {
    case Handler::address:
      address_line(value.next());
      return;
    case Handler::uucp_address:
      config().uucp_gate_address = parse_address(value.next());
      return;
    case Handler::freq_attributes:
      // Bits are added with OR, so several FREQATTRIBUTES lines add up instead of replacing each
      // other.
      config().frq_attributes |= request_attributes(value.next());
      return;
    case Handler::akaforce:
      akaforce_line(value.rest_of_line(), line_number);
      return;
    case Handler::startup_scan:
      startup_scan_line(value.next());
      return;
    case Handler::startup_mode:
      startup_mode_line(value.next());
      return;
    case Handler::write_name:
      write_name_line(value.next(), line_number);
      return;
    case Handler::convert_output:
      charset_rule_line(value.rest_of_line(), config().convert_output_rules,
                        "ConvertOutput statement without charset name!");
      return;
    case Handler::assume_charset:
      charset_rule_line(value.rest_of_line(), config().assume_charset_rules,
                        "AssumeCharset statement without charset name!");
      return;
    case Handler::charset_words:
      charset_words_line(value.rest_of_line());
      return;
  }
}

void table_keyword(const ConfigKeyword& keyword, LineScanner& value, int line_number) {
  Config& settings = config();
  switch (keyword.kind) {
    case KeywordKind::import_path:
      // Kept for the tosser import that runs after ketlo.cfg has been read.
      settings.import_paths[keyword.value] = std::string(value.next());
      return;
    case KeywordKind::handler:
      handler_line(static_cast<Handler>(keyword.value), value, line_number);
      return;
    case KeywordKind::string: {
      const StringSetting& setting = string_setting(keyword.value);
      // A null field stands for the area sort keys. Binding a reference here lets the code below
      // store both cases in the same way.
      std::string& field = setting.field ? settings.*setting.field : area_list().sort_keys;
      std::string_view word = setting.whole_line ? value.rest_of_line() : value.next();
      // Removes the blanks that a whole-line value can end in. If there is nothing but blanks the
      // search gives npos, and npos + 1 wraps to 0, which leaves an empty word.
      word = word.substr(0, word.find_last_not_of(" \t") + 1);
      if (!setting.is_path)
        field = cut(without_trailing_separator(word), setting.max);
      else if (path_fits(word, line_number))
        field = from_config_dir(without_trailing_separator(word));
      return;
    }
    // Any word other than "yes", or none at all, clears the bits. That is how a line switches off
    // an option that kDefaultOptionFlags turned on.
    case KeywordKind::option:
      if (equals_nocase(value.next(), "YES"))
        settings.option_flags |= keyword.value;
      else
        settings.option_flags &= ~keyword.value;
      return;
    case KeywordKind::colour:
      // reset_colours has run before the file is read, so a colour without a line keeps its
      // default.
      colours()[keyword.value] = static_cast<uint16_t>(decimal_value(value.rest_of_line()));
      return;
    case KeywordKind::v7_kind:
      v7_flag_line(value.rest_of_line(), static_cast<uint8_t>(keyword.value), line_number);
      return;
  }
}

std::string text_value(TextForm form, LineScanner& value) {
  switch (form) {
    case TextForm::word:
      return std::string(value.next());
    case TextForm::rest:
      return std::string(value.rest_of_line());
    case TextForm::quoted:
      return quoted_value(value.remaining());
  }
  // Each form returns above; this is reached only by a value that is none of the enumerators.
  return {};
}

void text_keyword(ConfigReader& reader, const TextKeywordEntry& entry, const std::string& line,
                  LineScanner& value) {
  Config& settings = config();
  const int line_number = reader.line_number();
  switch (entry.keyword) {
    case TextKeyword::area:
      area_line(line, value.remaining(), entry.area_kind, line_number);
      return;
    case TextKeyword::macro:
      macro_line(line, value.remaining(), false, line_number);
      return;
    case TextKeyword::usenet_macro:
      macro_line(line, value.remaining(), true, line_number);
      return;
    case TextKeyword::name:
      name_line(value.remaining());
      return;
    case TextKeyword::text:
      // Writes through the field pointer of the row, which rows for text settings must therefore
      // fill in.
      settings.*entry.text = cut(text_value(entry.form, value), entry.max);
      return;
    case TextKeyword::include:
      // The included file is read to its end before the next line of this one, so its lines act as
      // if they stood here. line_number_ is left at a line of the included file until read_line
      // sets it again.
      reader.read_include(value.next());
      return;
    case TextKeyword::startup_lines:
      settings.startup_lines = static_cast<uint8_t>(decimal_value(value.next()));
      return;
    case TextKeyword::kill_original:
      settings.kill_original = static_cast<uint8_t>(parse_yes_no_ask(value.next(), line_number));
      return;
    case TextKeyword::zonegate:
      settings.zonegate = static_cast<uint8_t>(parse_yes_no_ask(value.next(), line_number));
      return;
    case TextKeyword::squish_offset:
      settings.squish_lastread_offset = static_cast<uint16_t>(decimal_value(value.next()));
      return;
    case TextKeyword::hudson_offset:
      settings.hudson_lastread_offset = static_cast<uint16_t>(decimal_value(value.next()));
      return;
    case TextKeyword::drive_replace:
      drive_replace_line(value.rest_of_line(), line_number);
      return;
    case TextKeyword::display_code_page:
      display_code_page_line(value.next(), line_number);
      return;
  }
}

// Upper-cases the word in place inside the line it was taken from.
void upper_case_in_line(std::string& line, std::string_view word) {
  // The word must be a view into this very string, as its place is found by subtracting the two
  // data pointers. The characters change in the shared buffer, so the caller's view shows the
  // capitals too, and the values behind the keyword keep their case.
  size_t at = static_cast<size_t>(word.data() - line.data());
  for (size_t i = at; i < at + word.size(); ++i)
    if (line[i] >= 'a' && line[i] <= 'z') line[i] = static_cast<char>(line[i] - 'a' + 'A');
}

// Copies what the screen layer reads from the settings into its own record.
void publish_ui_settings() {
  // This is a copy made once, as the last step of ConfigReader::read; a later change in Config
  // does not reach this record by itself.
  UiSettings& ui = ui_settings();
  ui.clock = option_set(opt_clock);
  ui.bios_keyboard = option_set(opt_bios_keyboard);
  ui.input_overwrite_first = option_set(opt_input_overwrite_first);
  ui.config_dir = config().config_dir;
  screen_set_code_page(config().display_code_page);
}

}  // namespace

// Returns 0 for no, 1 for yes and 2 for ask, in any case. Any other word, an empty one included,
// is reported and counts as no.
int parse_yes_no_ask(std::string_view word, int line_number) {
  if (equals_nocase(word, "no")) return 0;
  if (equals_nocase(word, "yes")) return 1;
  if (equals_nocase(word, "ask")) return 2;
  report_formatted("Error: %.*s should be 'Yes', 'No' or 'Ask' (line %d)!", int(word.size()),
                   word.data(), line_number);
  return 0;
}

void add_own_name(std::string_view text) {
  // Cut before the CRC is taken, so that jam_crc belongs to the name as stored.
  std::string name = cut(text, 39);
  Config& settings = config();
  if (settings.names.size() >= kMaxNames) {
    report_formatted("Too many Names defined! Skipping %s", name.c_str());
    return;
  }
  // The CRC is taken over a lower-cased copy, so "Sysop" and "SYSOP" get the same jam_crc, while
  // the entry keeps the spelling of the user. Only A to Z are changed.
  std::string lower = name;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  NameEntry entry;
  entry.jam_crc = crc32_block(lower.data(), lower.size(), 0xFFFFFFFFu);
  entry.name = std::move(name);
  settings.names.push_back(std::move(entry));
}

void area_option_string(AreaRecord& area, std::string_view options, int line_number) {
  std::optional<std::string_view> argument = option_argument(options, 'P');
  if (!argument) return;
  std::string_view text = argument->substr(0, argument->find_first_of(kWordDelimiters));
  if (text.empty()) {
    report_formatted("Can't figure out -P switch in line %d!", line_number);
    return;
  }
  NetAddress address = parse_address(text);
  // Only an address already among the own ones is accepted. On failure the area keeps the AKA it
  // had, and area_line still adds it to the list.
  int aka = find_own_address(address);
  if (aka < 0) {
    report_formatted("Unknown AKA (%hu:%hu/%hu.%hu) referenced (line %d)!", address.zone,
                     address.net, address.node, address.point, line_number);
    return;
  }
  area.aka = static_cast<uint8_t>(aka);
}

void ConfigReader::read_line(std::string& line, int line_number) {
  // Kept in the reader so that text_keyword and read_include can name the line in their messages
  // without being handed it.
  line_number_ = line_number;
  LineScanner scanner(line);
  std::string_view word = scanner.next();
  if (word.empty() || word[0] == ';') return;
  // A line that starts with DOS or OS2 is skipped whole, whereas 386 is only a prefix: "386 NAME
  // x" is read as "NAME x".
  if (equals_nocase(word, "DOS") || equals_nocase(word, "OS2")) return;
  if (equals_nocase(word, "386")) {
    word = scanner.next();
    if (word.empty() || word[0] == ';') return;
  }
  // Must come before the lookups, since the CRCs and the text table are both made for capitals.
  upper_case_in_line(line, word);

  if (const ConfigKeyword* keyword = find_config_keyword(keyword_crc(word))) {
    table_keyword(*keyword, scanner, line_number);
    return;
  }
  for (const TextKeywordEntry& entry : text_keywords()) {
    if (word == entry.word) {
      text_keyword(*this, entry, line, scanner);
      return;
    }
  }
  report_formatted("Unknown keyword: %.30s on line %d!", std::string(word).c_str(), line_number);
}

void ConfigReader::read_include(std::string_view word) {
  if (word.empty()) return;
  // An include inside an included file is also taken from the configuration directory, not from
  // the directory of the file that names it.
  const std::string path = from_config_dir(word);
  // ketlo.cfg itself counts as a level, because read_file raises the depth for it too. At the
  // limit only this include is skipped and reading goes on with the next line.
  if (include_depth_ >= kMaxIncludeDepth) {
    report_formatted("Includes nested too deeply: %.*s (line %d)!", int(word.size()), word.data(),
                     line_number_);
    return;
  }
  read_file(path, true);
}

void ConfigReader::read_file(const std::string& path, bool is_include) {
  if (is_include) {
    tick(kChecklistIncludeRow);
    draw(kChecklistIncludeRow, 30, 0x07, include_label(path));
  }
  // Only a plain file ends: a device such as /dev/zero never does, and a FIFO or a terminal
  // would wait for a writer at the open already.
  TextFile* file = is_regular_file(path) ? text_open(path) : nullptr;
  // The loop below uses file without another test, so it relies on fatal_box not returning.
  if (!file) fatal_box(" Darn! I can't open " + path + "! ");

  ++include_depth_;
  // A local count for each file, so the numbering of the outer file goes on unchanged after an
  // include.
  int line_number = 0;
  for (char* text = text_read_line(file); text; text = text_read_line(file)) {
    ++line_number;
    if (is_include && line_number % 5 == 1) spin(kChecklistIncludeRow);
    if (text[0] == ';') continue;
    // read_line changes the text in place and keeps views into it, even while an include reads
    // other files, so it gets a string of its own.
    std::string line(text);
    // The shortest keyword, NAME, has four characters, so anything under five has no room for a
    // keyword with a value.
    if (line.size() < 5) continue;
    read_line(line, line_number);
  }
  --include_depth_;
  text_close(file);
  // spin has drawn over the column of the check mark, so it is put back at the end.
  if (is_include) tick(kChecklistIncludeRow);
}

void ConfigReader::read(const std::string& config_dir) {
  Config& settings = config();
  // Has to be set first: from_config_dir reads it from the settings for each relative path in the
  // file.
  settings.config_dir = config_dir;
  reset_colours();
  settings.print_file = in_config_dir(config_dir, "ketlo.prn");
  settings.lastread_name = "lastread";
  settings.printer_device = "PRN";
  // These defaults go in before the file is read, so that option lines can still clear single
  // bits.
  settings.option_flags |= kDefaultOptionFlags;

  tick(kChecklistConfigRow);
  draw(kChecklistConfigRow, 35, 0x07, "(Ketlo.cfg)");
  read_file(in_config_dir(config_dir, "ketlo.cfg"), false);

  // The order of these steps matters. The imports need the paths gathered from the file, and the
  // character-set rules and the test for an empty area list come after them, so that areas brought
  // in by an import count as well.
  run_tosser_imports(checklist_, line_number_);
  apply_charset_rules();
  if (!area_list().head) fatal_box("No areas defined!");
  free_excluded_tags();
  // "internal" is compared in any case. EDITOR is not a path setting, so the word arrives here
  // without the configuration directory in front.
  if (equals_nocase(settings.editor, "INTERNAL")) settings.internal_editor = 1;
  // Zero means that no scan was asked for. The command goes into the key queue, so it is handled
  // later as if it had been typed.
  if (settings.startup_command != 0) push_key(settings.startup_command);
  publish_ui_settings();
}

void ConfigReader::draw(int row, int column, uint8_t attribute, const std::string& text) const {
  // The checklist may be null, and then nothing is drawn while the reading itself goes on
  // unchanged.
  if (checklist_) checklist_->write(row, column, attribute, text);
}

void ConfigReader::spin(int row) const {
  if (checklist_) checklist_->spin(row, kChecklistMarkColumn, 0x07);
}

void ConfigReader::tick(int row) const {
  draw(row, kChecklistMarkColumn, kCheckMarkAttribute, std::string(1, kCheckMark));
}

void read_config(const std::string& config_dir, StartupChecklist* checklist) {
  // The reader is a temporary that holds only the state of this run; what it read stays in the
  // shared settings.
  ConfigReader(checklist).read(config_dir);
}

}  // namespace ketlo
