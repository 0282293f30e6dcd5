// Reading ketmsg's command line.
#include "options.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "msgbase/attributes.h"
#include "msgbase/control.h"
#include "msgbase/format_ops.h"
#include "msgbase/msgbase.h"

namespace ketlo::ketmsg {

// parse_options also returns this whole text as an error. main's bad_command_line knows it by the
// leading "usage: " and then leaves out its short usage line, so the text has to keep that
// beginning.
const char* const kUsage =
    "usage: ketmsg [-c DIR] [--zone N] [--hudson DIR] [--flags-kludge] [--wait SECONDS]\n"
    "              [--raw] COMMAND FORMAT:PATH ...\n"
    "       ketmsg --help | --version\n"
    "  list FORMAT:PATH\n"
    "       one line per message, the fields separated by tabs, no header line:\n"
    "       number, unique id, from, to, subject, attributes (blank-separated words),\n"
    "       date written (YYYY-MM-DD hh:mm:ss)\n"
    "  search FORMAT:PATH [--from TEXT] [--to TEXT] [--subject TEXT] [--body TEXT]\n"
    "       [--kludges TEXT] [--not TEXT] [--word] [--case] [--new-only [--user NAME]]\n"
    "       the messages that hold every TEXT given (and not the --not TEXT in the body),\n"
    "       listed as list lists them; --word: whole words only, --case: the case counts;\n"
    "       a TEXT of at most 20 characters, or /REGEX/ (ECMAScript); --new-only: after the\n"
    "       last-read message of the user (JAM: of --user NAME, else of the configuration's\n"
    "       first NAME)\n"
    "  show FORMAT:PATH NUMBER\n"
    "  post FORMAT:PATH --from NAME --to NAME --subject TEXT [--orig ADDR] [--dest ADDR]\n"
    "       [--attr WORDS] [--kind netmail|echomail|local] [--origin TEXT]\n"
    "       the text comes from standard input; prints the new message's number.\n"
    "       netmail and echomail need --orig (the sender's address, also in the MSGID);\n"
    "       --origin adds the tear line and \" * Origin: TEXT (ADDR)\" (else the text is\n"
    "       stored as given)\n"
    "  delete FORMAT:PATH NUMBER\n"
    "--wait SECONDS: post and delete wait so long (12) while another program holds the\n"
    "base's lock, trying it again every few tenths of a second; 0 tries once.\n"
    "FORMAT is msg, squish, jam or hudson (hudson:BOARD with --hudson DIR).\n"
    "-c DIR names the configuration directory (ketlo.cfg) to read; without it the one\n"
    "ket386 uses is read when there is one (see ket386 --help).\n"
    "--zone N is the zone of addresses given without one (else the zone of the\n"
    "configuration's first ADDRESS, else 2); --flags-kludge writes the attributes that\n"
    "have no bit into a FLAGS control line.\n"
    "On a terminal, control characters of the messages (ESC, the C1 codes) are shown as\n"
    "pictures, so that no message can set the terminal's title, clipboard or keys; --raw\n"
    "writes the bytes as they are (as always into a pipe or a file).\n"
    "Exit codes: 0 done, 1 the base refused (the message says why), 2 a bad command line,\n"
    "254 a configuration that cannot be read.\n";

namespace {

// Takes plain decimal digits up to 2147483647. Ten characters at most keep strtoull far from
// overflow, and the range test then refuses values such as 2147483648, which still has ten digits.
// Zero passes, so callers that cannot use it test for it themselves. The upper limit also lets
// command_show cast the number to int32_t without turning it negative.
std::optional<uint32_t> number_of(const std::string& text) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  // strtoull alone would accept leading blanks and a sign, and would stop quietly at the first
  // other character.
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
  if (value > 0x7FFFFFFF) return std::nullopt;
  return static_cast<uint32_t>(value);
}

// Splits at the first colon, so the path may hold further colons: "jam:/a:b" is format "jam" with
// path "/a:b". For Hudson the part behind the colon is the board.
std::optional<std::string> parse_area(const std::string& word, Options& options) {
  size_t colon = word.find(':');
  if (colon == std::string::npos) return "missing FORMAT: in \"" + word + "\"";
  const FormatOps* format = format_by_keyword(word.substr(0, colon));
  if (!format) return "unknown format \"" + word.substr(0, colon) + "\"";
  // Added with |= because parse_options has already put the kind of area into the same field.
  options.type |= format->type_bit;
  options.area = word.substr(colon + 1);
  if (options.area.empty()) return "missing PATH in \"" + word + "\"";
  return std::nullopt;
}

std::optional<std::string> parse_kind(const std::string& word, Options& options) {
  static const std::map<std::string, uint16_t> kinds = {
      {"netmail", kAreaNetmail}, {"echomail", kAreaEchomail}, {"local", kAreaLocal}};
  auto kind = kinds.find(word);
  if (kind == kinds.end()) return "unknown kind \"" + word + "\"";
  // Only the low byte survives the mask, so what an earlier --kind put into the upper byte is
  // dropped before the new kind goes in.
  options.type = static_cast<uint16_t>((options.type & 0x00FF) | kind->second);
  return std::nullopt;
}

bool needs_orig(uint16_t type) {
  return (type & (kAreaNetmail | kAreaEchomail)) != 0;
}

// The options of post that can be wrong without the base: addresses, attribute words, and
// the sender's address where the message must carry one.
std::optional<std::string> check_post(Options& options) {
  if (!options.orig && needs_orig(options.type))
    return "post to a netmail or echomail area needs --orig ADDR (the sender's address)";
  // Reached without --orig only for a local area, where the sender's address is optional; an
  // origin line still needs it, as it ends with that address in parentheses.
  if (!options.orig && options.origin) return "--origin needs --orig ADDR (the origin's address)";
  // Both addresses start as the zone followed by zeros. That is what the message carries for an
  // address not given, such as a local post without --orig.
  options.orig_address = options.dest_address = NetAddress{options.zone, 0, 0, 0};
  if (options.orig && !address_parse_typed(*options.orig, options.zone, options.orig_address))
    return "bad address \"" + *options.orig + "\"";
  if (options.dest && !address_parse_typed(*options.dest, options.zone, options.dest_address))
    return "bad address \"" + *options.dest + "\"";
  options.attr_bits = kAttrLocal;
  // The substr(1) in the error text drops the blank that parse_options puts before each --attr
  // value.
  if (!attributes_parse(options.attr, options.attr_bits, options.attr2_bits))
    return "unknown attribute in \"" + options.attr.substr(1) + "\"; the words are:\n" +
           attribute_words();
  return std::nullopt;
}

// The one line of items of search: each TEXT given becomes an item on its place.
std::optional<std::string> search_items(Options& options) {
  // These bits go into every item, the --not one included, so --word and --case cannot be set for
  // a single TEXT.
  const uint16_t common =
      (options.word ? kItemWholeWord : 0) | (options.case_sensitive ? kItemCaseSensitive : 0);
  // The --not entry has to stay at index 5, where the loop looks for it. An empty --from, --to or
  // --subject counts as not given, because those fields are plain strings; --body, --kludges and
  // --not are optionals, so an empty value there stays in the table and is refused below.
  const std::pair<const std::string*, uint16_t> given[] = {
      {options.from.empty() ? nullptr : &options.from, kPlaceFrom},
      {options.to.empty() ? nullptr : &options.to, kPlaceTo},
      {options.subject.empty() ? nullptr : &options.subject, kPlaceSubject},
      {options.body ? &*options.body : nullptr, kPlaceBody},
      {options.kludges ? &*options.kludges : nullptr, kPlaceKludges},
      {options.not_text ? &*options.not_text : nullptr, kPlaceBody}};
  for (const auto& [text, place] : given) {
    if (!text) continue;
    // The slashes of a /REGEX/ count towards the limit, which leaves 18 characters between them.
    if (text->empty() || text->size() > kItemTextMax)
      return "a search text has 1 to 20 characters: \"" + *text + "\"";
    SearchItem item;
    item.text = *text;
    item.places = place;
    // Compares the pointers, not the texts: with "--body x --not x" only the second item is
    // negated, although both hold the same text and place.
    item.options = common | (text == given[5].first ? kItemNot : 0);
    options.search_items.push_back(std::move(item));
  }
  // A --not TEXT alone is enough to pass, since it makes an item too.
  if (options.search_items.empty()) return "search needs at least one TEXT to search for";
  return std::nullopt;
}

}  // namespace

// Returns nothing on success, else the text to print. Options and plain words may be mixed in any
// order: the loop stores the options and collects the words, which are judged only after it.
// Whatever depends on the default zone is left to complete_options, as the configuration has not
// been read yet.
std::optional<std::string> parse_options(const std::vector<std::string>& args, Options& options) {
  std::vector<std::string> words;
  bool have_kind = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Any argument that starts with -c lands here, so "-cfg" names the directory "fg".
    if (arg.rfind("-c", 0) == 0) {  // -c DIR or -cDIR, as ket386 takes it
      if (arg.size() == 2 && i + 1 >= args.size()) return "option -c needs a directory";
      options.config_dir = arg.size() > 2 ? arg.substr(2) : args[++i];
      continue;
    }
    // A word with a single dash counts as a plain word: in "show jam:x -5" the "-5" arrives as the
    // message number and is refused there.
    if (arg.rfind("--", 0) != 0) {
      words.push_back(arg);
      continue;
    }
    // An option without a value has to stand both in this test and in the choice below; one added
    // only here would set new_only.
    if (arg == "--flags-kludge" || arg == "--word" || arg == "--case" || arg == "--new-only" ||
        arg == "--raw") {
      (arg == "--flags-kludge" ? options.flags_kludge
       : arg == "--word"       ? options.word
       : arg == "--case"       ? options.case_sensitive
       : arg == "--raw"        ? options.raw
                               : options.new_only) = true;
      continue;
    }
    // Ends the reading at once, so nothing behind --help is checked and no command is needed, but
    // an error in front of it is still reported.
    if (arg == "--help" || arg == "--version") {
      (arg == "--help" ? options.help : options.version) = true;
      return std::nullopt;
    }
    // The names that take a value. Each needs its own branch below, because the last branch treats
    // whatever is left as --kind.
    static const char* const kValueOptions[] = {
        "--zone", "--wait", "--hudson",  "--from", "--to",     "--subject", "--orig", "--dest",
        "--attr", "--body", "--kludges", "--not",  "--origin", "--kind",    "--user"};
    if (std::find(std::begin(kValueOptions), std::end(kValueOptions), arg) ==
        std::end(kValueOptions))
      return "unknown option " + arg;
    if (i + 1 >= args.size()) return "option " + arg + " needs a value";
    // The next argument is the value whatever it looks like: "--from --to" sets the sender to
    // "--to".
    const std::string& value = args[++i];
    if (arg == "--zone") {
      std::optional<uint32_t> zone = number_of(value);
      // The zone is stored in 16 bits, so 65535 is the highest. It goes into zone_given, which
      // lets complete_options tell a missing --zone from a given one.
      if (!zone || *zone == 0 || *zone > 0xFFFF) return "bad zone \"" + value + "\"";
      options.zone_given = static_cast<uint16_t>(*zone);
    } else if (arg == "--wait") {
      std::optional<uint32_t> seconds = number_of(value);
      if (!seconds || *seconds > 86400) return "bad number of seconds \"" + value + "\"";
      options.wait_seconds = *seconds;
    } else if (arg == "--hudson") {
      options.hudson = value;
    } else if (arg == "--user") {
      options.user = value;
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
      // Repeated --attr options add up, each value behind a blank, while for the other text
      // options the last one wins.
      options.attr += " " + value;
    } else if (arg == "--body") {
      options.body = value;
    } else if (arg == "--kludges") {
      options.kludges = value;
    } else if (arg == "--not") {
      options.not_text = value;
    } else if (arg == "--origin") {
      options.origin = value;
    } else {
      if (auto error = parse_kind(value, options)) return error;
      have_kind = true;
    }
  }
  // Local is added only now, when it is certain that no --kind came; set beforehand, it would have
  // to be taken out again.
  if (!have_kind) options.type |= kAreaLocal;
  if (words.size() < 2) return std::string(kUsage);
  options.command = words[0];
  // The area is judged before the command, so "foo bar" is answered with the missing FORMAT: and
  // not with the usage.
  if (auto error = parse_area(words[1], options)) return error;
  const bool numbered = options.command == "show" || options.command == "delete";
  const size_t wanted = numbered ? 3 : 2;
  const bool known = options.command == "list" || options.command == "post" ||
                     options.command == "search" || numbered;
  if (!known || words.size() != wanted) return std::string(kUsage);
  if (numbered) {
    // number_of lets 0 through, but messages are numbered from 1.
    options.number = number_of(words[2]);
    if (!options.number || *options.number == 0) return "bad message number \"" + words[2] + "\"";
  }
  // The search items need nothing from the configuration, so they are built here. For post only
  // the names are checked now; an empty subject is accepted, and the addresses wait for
  // complete_options.
  if (options.command == "search") return search_items(options);
  if (options.command != "post") return std::nullopt;
  if (options.from.empty() || options.to.empty()) return "post needs --from and --to";
  return std::nullopt;
}

// With --zone given and neither -c nor --new-only the configuration is not read at all. --new-only
// asks for it even when --user names the user.
bool needs_config(const Options& options) {
  return !options.config_dir.empty() || !options.zone_given || options.new_only;
}

std::optional<std::string> complete_options(Options& options, uint16_t default_zone) {
  // Set for each command, not just post, because main's open_layer hands the zone to the
  // message-base layer. This therefore has to run before open_layer.
  options.zone = options.zone_given.value_or(default_zone);
  if (options.command != "post") return std::nullopt;
  return check_post(options);
}

}  // namespace ketlo::ketmsg
