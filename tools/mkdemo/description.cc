// Reading the demo description (the format is described in description.h).
#include "mkdemo/description.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>

#include "core/address.h"
#include "core/area.h"
#include "core/crc32.h"
#include "msgbase/attributes.h"
#include "msgbase/control.h"
#include "msgbase/dates.h"
#include "msgbase/format_ops.h"
#include "platform/codepage.h"

namespace ketlo::mkdemo {
namespace {

// Turns the text of a demo description into areas and messages ready to be stored. The Parser
// reads line by line and keeps a state that tells whether a line is a field, body text or the
// start of a block. A message is collected in UTF-8 in pending_ and is checked, encoded and given
// its control lines only when its block ends, so its fields may come in any order. Settings take
// effect from where they stand, so they belong before the areas and messages that need them. Any
// error sets the error text with name and line and ends the parse without a result.
std::string_view trim(std::string_view text) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

// Changes ASCII letters only, independent of the locale; the bytes of UTF-8 characters pass
// unchanged.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Kludges that address a netmail come first in a message, as mail programs write them.
bool is_addressing_kludge(std::string_view kludge) {
  return kludge.starts_with("INTL ") || kludge.starts_with("FMPT ") || kludge.starts_with("TOPT ");
}

// Good for one run: run moves the description out. The name and the error text are held by
// reference and must outlive the parser.
class Parser {
 public:
  Parser(const std::string& name, std::string& error) : name_(name), error_(error) {}

  std::optional<Description> run(const std::string& text);

 private:
  // top is between blocks. A message is in fields up to its first blank line and in body from
  // there to the next block.
  enum class State { top, settings, area, fields, body };

  // Returns false so that callers can write "return fail(...)". The line reported is line_number_,
  // which finish_message changes for a while.
  bool fail(const std::string& what) {
    error_ = name_ + ":" + std::to_string(line_number_) + ": " + what;
    return false;
  }
  bool line(std::string_view text);
  bool directive(std::string_view text);
  bool field(std::string_view text);
  bool settings_field(const std::string& key, std::string_view value);
  bool area_field(const std::string& key, std::string_view value);
  bool message_field(const std::string& key, std::string_view value);
  bool finish_block();
  bool finish_message();
  bool finish_area();

  bool address(std::string_view text, NetAddress& out);
  bool name_and_address(std::string_view value, std::string& name, NetAddress& address,
                        bool address_required);
  bool date(std::string_view text, uint32_t& out);
  bool encode(std::string_view utf8, std::string& out);

  // The area opened last, to which fields and messages belong; null before the first @area. The
  // pointer goes stale when another area is appended.
  DemoArea* area() { return description_.areas.empty() ? nullptr : &description_.areas.back(); }

  const std::string& name_;
  std::string& error_;
  int line_number_ = 0;
  State state_ = State::top;
  Description description_;
  NetAddress own_address_;
  bool has_own_address_ = false;

  // The message being read.
  struct Pending {
    DemoMessage message;
    std::string from, to, subject, body;  // UTF-8
    std::string reply_label;
    std::string chrs;
    // Used when the message has no chrs field.
    CodePageId page = CodePageId::cp437;
    bool utf8 = false;  // texts stored as they are written here
    std::vector<std::string> kludges;
    bool has_to_address = false;
    int line = 0;  // of its @message line, for the messages about the whole message
  };
  Pending pending_;
};

std::optional<Description> Parser::run(const std::string& text) {
  std::istringstream in(text);
  std::string raw;
  while (std::getline(in, raw)) {
    ++line_number_;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (!line(raw)) return std::nullopt;
  }
  // No directive follows the last block, so it is closed here; otherwise the last message would be
  // lost. An error in a last area block is reported one line past the end.
  ++line_number_;
  if (!finish_block()) return std::nullopt;
  return std::move(description_);
}

bool Parser::line(std::string_view text) {
  if (text.starts_with("@") && !text.starts_with("@@")) {
    // The open block must be finished first, because directive replaces the state and, for
    // @message, clears pending_.
    if (!finish_block()) return false;
    return directive(text);
  }
  // Comment lines ("#") may stand anywhere, also between a body and the next block, so they
  // are never text; a body line that begins with "#" is written "##".
  if (text.starts_with("#") && !text.starts_with("##")) return true;
  if (state_ == State::body) {
    // Removes one of the doubled characters: "@@page" becomes "@page". Body lines are otherwise
    // kept untrimmed, blank ones included.
    if (text.starts_with("@@") || text.starts_with("##")) text.remove_prefix(1);
    pending_.body += text;
    pending_.body += '\n';
    return true;
  }
  // The first blank line after @message starts the body, and later ones are part of it. In a
  // settings or area block a blank line ends the block, and between blocks it does nothing.
  if (trim(text).empty()) {
    if (state_ != State::fields) return finish_block();
    state_ = State::body;
    return true;
  }
  if (state_ == State::top) return fail("text outside a block");
  return field(text);
}

bool Parser::directive(std::string_view text) {
  std::string_view rest = trim(text.substr(1));
  size_t blank = rest.find_first_of(" \t");
  std::string word = lower(rest.substr(0, blank));
  // "@Area  TEST" gives the word "area" and the argument "TEST"; the argument keeps its case.
  std::string_view argument = blank == std::string_view::npos ? "" : trim(rest.substr(blank));
  if (word == "settings") {
    state_ = State::settings;
    return true;
  }
  if (word == "area") {
    if (argument.empty()) return fail("@area needs a tag");
    // Tags that differ only in the case of ASCII letters count as the same area.
    for (const DemoArea& other : description_.areas)
      if (lower(other.tag) == lower(argument)) return fail("area " + other.tag + " twice");
    description_.areas.push_back(DemoArea{});
    area()->tag = argument;
    state_ = State::area;
    return true;
  }
  if (word == "message") {
    if (!area()) return fail("@message before the first @area");
    // Starts from defaults, so no field of the message before carries over.
    pending_ = Pending{};
    pending_.message.label = argument;
    pending_.line = line_number_;
    state_ = State::fields;
    return true;
  }
  return fail("unknown block @" + word);
}

bool Parser::field(std::string_view text) {
  // Only the first colon separates, so a value may contain more, as the time in "date: 2001-02-03
  // 10:30" does.
  size_t colon = text.find(':');
  if (colon == std::string_view::npos) return fail("a field line is \"name: value\"");
  std::string key = lower(trim(text.substr(0, colon)));
  std::string_view value = trim(text.substr(colon + 1));
  switch (state_) {
    case State::settings:
      return settings_field(key, value);
    case State::area:
      return area_field(key, value);
    case State::fields:
      return message_field(key, value);
    case State::top:
    case State::body:
      break;
  }
  return fail("unexpected field");
}

bool Parser::settings_field(const std::string& key, std::string_view value) {
  if (key == "zone") {
    // atoi gives 0 for text that does not start with a number, which the range check rejects.
    int zone = std::atoi(std::string(value).c_str());
    if (zone <= 0 || zone > 0xFFFF) return fail("bad zone");
    description_.zone = static_cast<uint16_t>(zone);
    return true;
  }
  if (key == "address") {
    // Uses the zone known at this point, so a zone line must come before the address to count for
    // it.
    if (!address(value, own_address_)) return false;
    has_own_address_ = true;
    return true;
  }
  if (key == "hudson") {
    description_.hudson_path = value;
    return true;
  }
  return fail("unknown setting " + key);
}

bool Parser::area_field(const std::string& key, std::string_view value) {
  DemoArea& a = *area();
  if (key == "format") {
    const std::string format = lower(value);
    const FormatOps* named = format_by_keyword(format);
    if (!named) return fail("format is msg, squish, jam or hudson");
    // The low byte of base_type holds the format and the high byte the kind. Each field replaces
    // only its own byte, so the two may come in either order.
    a.base_type = static_cast<uint16_t>((a.base_type & 0xFF00) | named->type_bit);
    return true;
  }
  if (key == "kind") {
    const std::string kind = lower(value);
    // 0 stands for an unknown word and is rejected below.
    uint16_t number = kind == "netmail"    ? kKindNetmail
                      : kind == "local"    ? kKindLocal
                      : kind == "echomail" ? kKindEchomail
                      : kind == "news"     ? kKindNews
                      : kind == "mail"     ? kKindMail
                                           : 0;
    if (!number) return fail("kind is netmail, local, echomail, news or mail");
    a.base_type = static_cast<uint16_t>((a.base_type & 0x00FF) | kind_base_bit(number));
    return true;
  }
  if (key == "path") {
    a.path = value;
    return true;
  }
  if (key == "description") {
    a.description = value;
    return true;
  }
  return fail("unknown area field " + key);
}

bool Parser::message_field(const std::string& key, std::string_view value) {
  if (key == "from") return name_and_address(value, pending_.from, pending_.message.orig, true);
  if (key == "to") {
    // Any comma counts as the start of an address, so a recipient whose name contains a comma
    // needs an address after it. Without a comma, finish_message fills in the address from the
    // settings.
    pending_.has_to_address = value.find(',') != std::string_view::npos;
    return name_and_address(value, pending_.to, pending_.message.dest, false);
  }
  if (key == "subject") {
    pending_.subject = value;
    return true;
  }
  if (key == "date") return date(value, pending_.message.date);
  if (key == "attr") {
    if (!attributes_parse(value, pending_.message.attr, pending_.message.attr2))
      return fail("unknown attribute in \"" + std::string(value) + "\"");
    return true;
  }
  if (key == "reply") {
    pending_.reply_label = value;
    return true;
  }
  if (key == "kludge") {
    pending_.kludges.emplace_back(value);
    return true;
  }
  if (key == "chrs") {
    // Only the first word selects the code page: "CP866 2" is looked up as "CP866", while the
    // whole value goes into the CHRS control line. "UTF-8" must be written in exactly this case.
    std::string_view page_name = value.substr(0, value.find(' '));
    pending_.utf8 = page_name == "UTF-8";
    if (!pending_.utf8 && !code_page_from_name(page_name, &pending_.page))
      return fail("no code page for CHRS " + std::string(value));
    pending_.chrs = value;
    return true;
  }
  if (key == "seen-by") {
    pending_.message.seenby.emplace_back(value);
    return true;
  }
  if (key == "path") {
    pending_.message.path.emplace_back(value);
    return true;
  }
  if (key == "deleted") {
    // Any value other than yes, in upper or lower case, means not deleted.
    pending_.message.deleted = lower(value) == "yes";
    return true;
  }
  return fail("unknown message field " + key);
}

bool Parser::finish_block() {
  // A message that is still in its fields is complete too; it just has an empty body.
  if (state_ == State::fields || state_ == State::body) return finish_message();
  if (state_ == State::area) return finish_area();
  state_ = State::top;
  return true;
}

bool Parser::finish_area() {
  state_ = State::top;
  const DemoArea& a = *area();
  // Checked when the block ends, because format, kind and path may come in any order. A blank line
  // straight after @area therefore fails here.
  if (!(a.base_type & kAreaFormatBits) || !(a.base_type & 0xFF00) || a.path.empty())
    return fail("area " + a.tag + " needs format, kind and path");
  if (format_ops(a.base_type).path_is_board && description_.hudson_path.empty())
    return fail("a Hudson area needs \"hudson:\" in @settings");
  return true;
}

bool Parser::finish_message() {
  state_ = State::top;
  // Errors below concern the whole message and should point to its @message line, not to the line
  // that ended it. The current number is put back at the end; after an error reading stops, so it
  // need not be.
  const int here = line_number_;
  line_number_ = pending_.line;
  DemoArea& a = *area();
  // A date of 0 means that no date field was read.
  if (pending_.from.empty() || pending_.message.date == 0 || pending_.subject.empty())
    return fail("a message needs from, subject and date");
  if (pending_.to.empty()) pending_.to = "All";
  if (!pending_.has_to_address) {
    if (!has_own_address_) return fail("\"to\" without address needs \"address:\" in @settings");
    pending_.message.dest = own_address_;
  }
  while (pending_.body.ends_with("\n\n")) pending_.body.pop_back();
  // The loop above leaves one newline at most and this removes it: "Hi" followed by three newlines
  // ends as "Hi".
  if (pending_.body.ends_with('\n')) pending_.body.pop_back();
  // Done before encoding, which passes the carriage returns through as ASCII.
  for (char& c : pending_.body)
    if (c == '\n') c = kCR;
  if (!encode(pending_.from, pending_.message.from) || !encode(pending_.to, pending_.message.to) ||
      !encode(pending_.subject, pending_.message.subject) ||
      !encode(pending_.body, pending_.message.body))
    return false;

  // Built from the tag and the message's position, "TEST#0" for the first in TEST, so the same
  // description gives the same MSGID on each run. Inserting a message changes the serials of those
  // after it in the area.
  const std::string serial_key = a.tag + "#" + std::to_string(a.messages.size());
  char serial[16];
  std::snprintf(serial, sizeof serial, "%08x",
                ~crc32_block(serial_key.data(), serial_key.size(), 0xFFFFFFFF));
  pending_.message.msgid = format_address(pending_.message.orig) + " " + serial;

  // The order is addressing kludges, MSGID, REPLY, CHRS, then the other kludges as they were
  // listed. Each starts with kCtrlA, and nothing else separates them.
  std::string control;
  for (const std::string& k : pending_.kludges)
    if (is_addressing_kludge(k)) control += kCtrlA + k;
  // The character is made a string first, since adding a char to a literal would move the pointer
  // instead of joining text.
  control += std::string(1, kCtrlA) + "MSGID: " + pending_.message.msgid;
  if (!pending_.reply_label.empty()) {
    // Searches this area only, and the current message is not in it yet, so reply_to is always a
    // lower index, as the writer of the bases requires. If a label was used twice, the later
    // message wins.
    for (size_t i = 0; i < a.messages.size(); ++i)
      if (a.messages[i].label == pending_.reply_label)
        pending_.message.reply_to = static_cast<int>(i);
    if (pending_.message.reply_to < 0)
      return fail("no earlier message " + pending_.reply_label + " here");
    control += std::string(1, kCtrlA) + "REPLY: " + a.messages[pending_.message.reply_to].msgid;
  }
  if (!pending_.chrs.empty()) control += std::string(1, kCtrlA) + "CHRS: " + pending_.chrs;
  for (const std::string& k : pending_.kludges)
    if (!is_addressing_kludge(k)) control += kCtrlA + k;
  pending_.message.control = control;

  a.messages.push_back(std::move(pending_.message));
  line_number_ = here;
  return true;
}

bool Parser::address(std::string_view text, NetAddress& out) {
  if (!address_parse_typed(text, description_.zone, out))
    return fail("bad address \"" + std::string(text) + "\"");
  return true;
}

bool Parser::name_and_address(std::string_view value, std::string& name, NetAddress& address_out,
                              bool address_required) {
  // Splits at the last comma, so the name may contain commas itself: "Doe, Jane, 2:280/1" gives
  // "Doe, Jane".
  size_t comma = value.rfind(',');
  if (comma == std::string_view::npos) {
    if (address_required) return fail("\"Name, address\" expected");
    name = value;
    return true;
  }
  name = trim(value.substr(0, comma));
  return address(trim(value.substr(comma + 1)), address_out);
}

bool Parser::date(std::string_view text, uint32_t& out) {
  TimeFields f;
  int year = 0, month = 0;
  int fields = std::sscanf(std::string(text).c_str(), "%d-%d-%d %d:%d:%d", &year, &month, &f.day,
                           &f.hour, &f.minute, &f.second);
  // Five values are enough because the seconds are optional; without them f.second keeps its
  // initial value.
  if (fields < 5 || year < 1980 || year > 2099 || month < 1 || month > 12 || f.day < 1 ||
      f.day > 31 || f.hour > 23 || f.minute > 59 || f.second > 59)
    return fail("date is YYYY-MM-DD HH:MM[:SS]");
  // TimeFields counts years from 1900 and months from 0, so March 2001 becomes 101 and 2.
  f.years = year - 1900;
  f.month = month - 1;
  out = time_from_fields(f);
  return true;
}

// UTF-8 into the message's code page (checked and kept for a UTF-8 message); ASCII stays
// as it is.
bool Parser::encode(std::string_view utf8, std::string& out) {
  out.clear();
  for (size_t i = 0; i < utf8.size();) {
    auto byte = static_cast<uint8_t>(utf8[i]);
    if (byte < 0x80) {
      out += static_cast<char>(byte);
      ++i;
      continue;
    }
    // The lead byte tells how many bytes follow; -1 marks a continuation byte where a character
    // should start.
    int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : -1;
    // The second test catches a character cut off by the end of the text before its missing bytes
    // are read.
    if (extra < 0 || i + static_cast<size_t>(extra) >= utf8.size()) return fail("bad UTF-8");
    // The mask keeps the payload bits of the lead byte: 0x1F for one byte following, 0x0F for two,
    // 0x07 for three. For C3 A9 this gives 3, and the loop makes it 3 * 64 + 0x29 = 0xE9.
    char32_t character = byte & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      auto next = static_cast<uint8_t>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) return fail("bad UTF-8");
      character = (character << 6) | (next & 0x3F);
    }
    // Copied unchanged, but only after its continuation bytes have been checked above.
    if (pending_.utf8) {
      out.append(utf8.substr(i, static_cast<size_t>(extra) + 1));
      i += static_cast<size_t>(extra) + 1;
      continue;
    }
    int local = code_page_from_unicode(pending_.page, character);
    // A character missing from the code page is an error rather than being replaced, so no text is
    // altered unnoticed.
    if (local < 0) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
      return fail(std::string("character ") + code + " is not in " + code_page_name(pending_.page));
    }
    out += static_cast<char>(local);
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

}  // namespace

// The name appears only in error messages; nothing is opened under it.
std::optional<Description> parse_description(const std::string& text, const std::string& name,
                                             std::string& error) {
  Parser parser(name, error);
  return parser.run(text);
}

std::optional<Description> read_description(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot read";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // The path doubles as the name in errors. The file is read in binary, and run removes the
  // carriage returns at line ends.
  return parse_description(text.str(), path, error);
}

}  // namespace ketlo::mkdemo
