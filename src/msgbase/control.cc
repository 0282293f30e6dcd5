// Control information, kludge header fields, trailing SEEN-BY/PATH/Via lines and subject file
// lists (see control.h for the forms).
#include "msgbase/control.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ketlo {
namespace {

// Folds ASCII letters only, independent of the locale, so bytes above 0x7F compare as they are.
char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (lower(text[i]) != lower(prefix[i])) return false;
  return true;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The decimal number at the start of text, as a 16-bit value (longer numbers wrap, as the
// on-disk fields they end up in are 16 bits wide).
uint16_t leading_number(std::string_view text) {
  // Masking at each digit keeps the product far inside 32 bits however long the number is: "65537"
  // gives 1. Text without a leading digit gives 0.
  uint32_t value = 0;
  for (char c : text) {
    if (!is_digit(c)) break;
    value = (value * 10 + static_cast<uint32_t>(c - '0')) & 0xFFFF;
  }
  return static_cast<uint16_t>(value);
}

// The number after keyword and blanks in a kludge such as "FMPT 5".
uint16_t kludge_number(std::string_view kludge, std::string_view keyword) {
  // The kludge must begin with the keyword, as ctrl_get returns it; a shorter string would make
  // substr throw.
  std::string_view rest = kludge.substr(keyword.size());
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  return leading_number(rest);
}

// The next word of text from pos (blanks and tabs separate words); pos moves behind it.
std::string_view next_word(std::string_view text, size_t& pos) {
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  // At the end of the text start equals the size and the word is empty, which callers take as the
  // end.
  size_t start = pos;
  while (pos < text.size() && text[pos] != ' ' && text[pos] != '\t') ++pos;
  return text.substr(start, pos - start);
}

// A FLAGS word and its bit. Each table row fills one of the two masks and leaves the other 0, so
// both can be tested or set without asking which one applies.
struct FlagsWord {
  const char* word;
  uint32_t attr;
  uint32_t attr2;
};

// In writing order (the table's left column, then its right column).
constexpr FlagsWord kFlagsWords[] = {
    {"PVT", kAttrPrivate, 0},        {"HLD", kAttrHold, 0},
    {"CRA", kAttrCrash, 0},          {"K/S", kAttrKillSent, 0},
    {"SNT", kAttrSent, 0},           {"RCV", kAttrReceived, 0},
    {"A/S", kAttrArchiveSent, 0},    {"DIR", kAttrDirect, 0},
    {"ZON", kAttrZoneGate, 0},       {"HUB", 0, kAttr2HubRoute},
    {"FIL", kAttrFileAttached, 0},   {"FRQ", kAttrFileRequest, 0},
    {"IMM", kAttrImmediate, 0},      {"XMA", 0, kAttr2Xmodem},
    {"KFS", kAttrKillFileSent, 0},   {"TFS", kAttrTruncFileSent, 0},
    {"LOK", kAttrLocked, 0},         {"RRQ", kAttrReturnReceiptRequest, 0},
    {"CFM", kAttrConfirmReceipt, 0}, {"HIR", 0, kAttr2HiResFax},
    {"COV", 0, kAttr2CoverLetter},   {"SIG", 0, kAttr2Signature},
    {"LET", 0, kAttr2Letterhead},    {"FAX", 0, kAttr2Fax},
};

// Appends ^A and a formatted kludge to control.
void append_kludge(std::string& control, const char* format, unsigned a, unsigned b = 0,
                   unsigned c = 0, unsigned d = 0, unsigned e = 0, unsigned f = 0) {
  char buffer[64];
  // snprintf returns the full length even when it cuts, so a format must stay under 64 bytes. The
  // longest one used here, INTL with five-digit numbers throughout, takes 40.
  int n = std::snprintf(buffer, sizeof buffer, format, a, b, c, d, e, f);
  control += kCtrlA;
  control.append(buffer, static_cast<size_t>(n));
}

// Splits a subject into its words (blanks and tabs separate them).
std::vector<std::string_view> subject_words(std::string_view subject) {
  // The words are views into the subject and hold only as long as it is not changed.
  std::vector<std::string_view> words;
  size_t pos = 0;
  for (;;) {
    std::string_view word = next_word(subject, pos);
    if (word.empty()) break;
    words.push_back(word);
  }
  return words;
}

}  // namespace

// Collects the kludges at the head of a message into one string, each led by ^A, and reports where
// the text begins. On entry length is the size of the block, on return that of the text. For
// "^AFMPT 5\r\rHi" (11 bytes) the result is "^AFMPT 5", text_start 8 and length 3: only the line
// end that closes the last kludge is taken, so the empty line stays in the text.
std::string ctrl_split(const char* text, size_t& length, size_t& text_start) {
  std::string control;
  const size_t n = length;
  size_t i = 0;
  while (i < n && is_line_end(text[i])) ++i;
  // With no kludge the text begins after the first line end at the start.
  size_t start = (n > 0 && is_line_end(text[0])) ? 1 : 0;
  while (i < n && text[i] != '\0') {
    const std::string_view line(text + i, n - i);
    const bool kludge = line[0] == kCtrlA;
    // An AREA: line counts as control information although it has no ^A; it is given one when
    // stored.
    if (!kludge && line.substr(0, 5) != "AREA:") break;
    const std::string_view after = line.substr(1);
    // Via and PATH lines end the head even with a ^A and stay in the text, where tail_split looks
    // for them.
    if (starts_with_nocase(after, "Via") || starts_with_nocase(after, "PATH")) break;
    if (kludge) ++i;
    control += kCtrlA;
    while (i < n && text[i] != '\0' && !is_line_end(text[i])) control += text[i++];
    // The text starts right after the line end of the last kludge; a NUL or the end of the
    // block leaves no text.
    start = (i < n && is_line_end(text[i])) ? i + 1 : i;
    while (i < n && is_line_end(text[i])) ++i;
  }
  // A last kludge with nothing behind its ^A would leave a bare marker at the end.
  if (!control.empty() && control.back() == kCtrlA) control.pop_back();
  text_start = start;
  length = n - start;
  return control;
}

// Finds the keyword only where a kludge can begin: at the start, after ^A or after CR. The match
// is case-sensitive, and the result holds the keyword as well as its value, so "^AFMPT 5^ATOPT 3"
// asked for TOPT gives "TOPT 3".
std::optional<std::string> ctrl_get(std::string_view control, std::string_view keyword) {
  if (keyword.empty()) return std::nullopt;
  for (size_t pos = control.find(keyword); pos != std::string_view::npos;
       pos = control.find(keyword, pos + 1)) {
    // The keyword can also occur inside another kludge's value; such a hit is passed over and the
    // search goes on one byte further.
    if (pos != 0 && control[pos - 1] != kCtrlA && control[pos - 1] != kCR) continue;
    size_t end = pos;
    while (end < control.size() && control[end] != kCtrlA && control[end] != kCR &&
           control[end] != '\0')
      ++end;
    return std::string(control.substr(pos, end - pos));
  }
  return std::nullopt;
}

// Deletes every kludge whose text begins with the keyword, from its ^A up to the next ^A or the
// end. Each round erases at least the marker itself, so searching again from the start comes to an
// end.
void ctrl_remove(std::string& control, std::string_view keyword) {
  std::string marker(1, kCtrlA);
  marker += keyword;
  for (size_t pos = control.find(marker); pos != std::string::npos; pos = control.find(marker)) {
    size_t end = control.find(kCtrlA, pos + 1);
    control.erase(pos, end == std::string::npos ? std::string::npos : end - pos);
  }
}

// Only text directly after a ^A is compared, and as a prefix.
bool ctrl_has(std::string_view control, std::string_view keyword, bool nocase) {
  for (size_t pos = control.find(kCtrlA); pos != std::string_view::npos;
       pos = control.find(kCtrlA, pos + 1)) {
    std::string_view after = control.substr(pos + 1);
    if (nocase ? starts_with_nocase(after, keyword) : after.substr(0, keyword.size()) == keyword)
      return true;
  }
  return false;
}

// Turns "^AA^AB" into "^AA\r^AB\r". The markers stay; a string that does not begin with ^A gives
// no text, and a NUL ends the conversion.
std::string ctrl_to_text(std::string_view control) {
  std::string text;
  size_t pos = 0;
  while (pos + 1 < control.size() && control[pos] == kCtrlA && control[pos + 1] != '\0') {
    size_t end = pos + 1;
    while (end < control.size() && control[end] != kCtrlA && control[end] != '\0') ++end;
    text.append(control.substr(pos, end - pos));
    text += kCR;
    pos = end;
  }
  return text;
}

void ctrl_copy_out(std::string_view control, char* out, uint32_t bytes) {
  // With bytes at 0, bytes - 1 below would wrap to a huge count.
  if (!out || bytes == 0) return;
  // One byte is kept for the terminator, so longer control information is cut to bytes - 1.
  size_t n = std::min<size_t>(bytes - 1, control.size());
  std::memcpy(out, control.data(), n);
  out[n] = '\0';
}

std::string ctrl_copy_in(const char* control, uint32_t bytes) {
  if (!control) return {};
  // strnlen bounds the scan, so a full block without a terminator can be read too.
  return std::string(control, strnlen(control, bytes));
}

// Fills in the zones, from INTL when present and otherwise from the address in a MSGID. The
// control string is only read, so both kludges stay in it.
void ctrl_take_zones(std::string_view control, MsgHeader& header) {
  if (std::optional<std::string> intl = ctrl_get(control, "INTL")) {
    std::string_view value = std::string_view(*intl).substr(4);
    size_t pos = 0;
    // Parsing starts from copies of the header's addresses because address_parse leaves parts that
    // the text lacks unchanged. INTL names the destination first.
    NetAddress dest = header.dest;
    NetAddress orig = header.orig;
    address_parse(next_word(value, pos), dest);
    address_parse(next_word(value, pos), orig);
    // When net and node agree on both sides, INTL describes the same addresses and is taken whole.
    // Otherwise the header keeps its own numbers and both sides get the zone of the INTL origin:
    // with INTL "2:5020/1 1:105/42" and a header destination of 1/2, both zones become 1.
    if (dest.net == header.dest.net && dest.node == header.dest.node &&
        orig.net == header.orig.net && orig.node == header.orig.node) {
      header.dest = dest;
      header.orig = orig;
    } else {
      header.dest.zone = header.orig.zone = orig.zone;
    }
    return;
  }
  size_t found = text_find_nocase(control, "MSGID:");
  if (found == std::string_view::npos) return;
  std::string_view value = control.substr(found + 6);
  // The value ends at the next kludge or a NUL, so digits of a following kludge are not taken for
  // a zone.
  value = value.substr(0, value.find(kCtrlA));
  value = value.substr(0, value.find('\0'));
  size_t digit = 0;
  while (digit < value.size() && !is_digit(value[digit])) ++digit;
  if (digit == value.size()) return;
  size_t end = digit;
  while (end < value.size() && is_digit(value[end])) ++end;
  // Only a number that is written as the zone of an address counts; a MSGID of another kind
  // ("<123@host> …") carries no zone.
  if (end == value.size() || value[end] != ':') return;
  if (value.find('/', end) == std::string_view::npos) return;
  // For " 2:5020/1 1234abcd" the first run of digits is "2", followed by a colon and later a
  // slash, so the zone is 2. Zone 0 changes nothing.
  uint16_t zone = leading_number(value.substr(digit));
  if (zone != 0) header.orig.zone = header.dest.zone = zone;
}

// Both numbers are read before the kludges are deleted; without a kludge the header's point stays
// as it was.
void ctrl_take_points(std::string& control, MsgHeader& header) {
  if (std::optional<std::string> fmpt = ctrl_get(control, "FMPT"))
    header.orig.point = kludge_number(*fmpt, "FMPT");
  if (std::optional<std::string> topt = ctrl_get(control, "TOPT"))
    header.dest.point = kludge_number(*topt, "TOPT");
  ctrl_remove(control, "FMPT");
  ctrl_remove(control, "TOPT");
}

void ctrl_take_flags(std::string& control, MsgHeader& header) {
  // Every FLAGS kludge is read before they all go, so that no word is lost.
  const std::string_view all(control);
  // The pieces are views into control, so nothing may be removed from it until the loop is done.
  for (size_t pos = 0; pos < all.size();) {
    size_t end = all.find(kCtrlA, pos);
    if (end == std::string_view::npos) end = all.size();
    std::string_view kludge = all.substr(pos, end - pos);
    if (kludge.substr(0, 5) == "FLAGS") flags_parse(kludge.substr(5), header);
    pos = end + 1;
  }
  ctrl_remove(control, "FLAGS");
}

// Zones come first because an address in INTL may carry a point; FMPT and TOPT, read afterwards,
// then override it. FMPT, TOPT and FLAGS leave the control string, INTL and MSGID remain.
void ctrl_to_header(std::string& control, MsgHeader& header) {
  ctrl_take_zones(control, header);
  ctrl_take_points(control, header);
  ctrl_take_flags(control, header);
}

std::string flags_words(uint32_t attr, uint32_t attr2) {
  std::string words;
  for (const FlagsWord& entry : kFlagsWords) {
    // Bits without a word in the table are left out silently.
    if (!((attr & entry.attr) || (attr2 & entry.attr2))) continue;
    if (!words.empty()) words += ' ';
    words += entry.word;
  }
  return words;
}

std::string flags_format(uint32_t attr, uint32_t attr2) {
  // The literal is in two parts because a hex escape takes every hex digit that follows: "\x01F"
  // would be read as one character.
  std::string kludge =
      "\x01"
      "FLAGS";
  for (const FlagsWord& entry : kFlagsWords) {
    if (!((attr & entry.attr) || (attr2 & entry.attr2))) continue;
    kludge += ' ';
    kludge += entry.word;
  }
  return kludge;
}

// Looks for each table word anywhere in the string, in capitals only, so neither separators nor
// order matter and unknown words are ignored. Bits are only added.
void flags_parse(std::string_view words, MsgHeader& header) {
  for (const FlagsWord& entry : kFlagsWords) {
    if (words.find(entry.word) == std::string_view::npos) continue;
    header.attr |= entry.attr;
    header.attr2 |= entry.attr2;
  }
}

void ctrl_add_intl(std::string& control, const MsgHeader& header, uint16_t default_zone) {
  // INTL is left out only when both sides are in the default zone. With default zone 2, a message
  // from 2:5020/1 to 1:105/42 gets "INTL 1:105/42 2:5020/1".
  if (header.orig.zone == default_zone && header.dest.zone == default_zone) return;
  if (ctrl_has(control, "INTL", true)) return;
  // Destination first, the order ctrl_take_zones reads. Points have no place here and travel in
  // FMPT and TOPT.
  append_kludge(control, "INTL %u:%u/%u %u:%u/%u", header.dest.zone, header.dest.net,
                header.dest.node, header.orig.zone, header.orig.net, header.orig.node);
}

// A point of 0 is not written, and a kludge already there is not doubled.
void ctrl_add_points(std::string& control, const MsgHeader& header) {
  if (header.orig.point != 0 && !ctrl_has(control, "FMPT"))
    append_kludge(control, "FMPT %u", header.orig.point);
  if (header.dest.point != 0 && !ctrl_has(control, "TOPT"))
    append_kludge(control, "TOPT %u", header.dest.point);
}

bool flags_needed(const MsgHeader& header, uint32_t attr_mask, uint32_t attr2_mask) {
  return (header.attr & attr_mask) || (header.attr2 & attr2_mask);
}

void ctrl_add_flags(std::string& control, const MsgHeader& header, uint32_t attr_mask,
                    uint32_t attr2_mask) {
  // Without this test flags_format would give a bare FLAGS kludge with no words.
  if (!flags_needed(header, attr_mask, attr2_mask)) return;
  control += flags_format(header.attr & attr_mask, header.attr2 & attr2_mask);
}

// Direct is stored as crash and hold together, with its own bit kept. attr_stored_to_direct folds
// the pair back, so direct survives the round trip.
uint32_t attr_direct_to_stored(uint32_t attr) {
  return (attr & kAttrDirect) ? attr | kAttrCrash | kAttrHold : attr;
}

// Both bits must be set; crash or hold alone passes unchanged. A message marked crash and hold by
// other means also comes back as direct.
uint32_t attr_stored_to_direct(uint32_t attr) {
  constexpr uint32_t both = kAttrCrash | kAttrHold;
  return (attr & both) == both ? (attr & ~both) | kAttrDirect : attr;
}

// Takes SEEN-BY, PATH and Via lines off the end of a text, reading backwards line by line until
// another non-empty line appears, and returns how many bytes to drop. For "Hi\rSEEN-BY: 5020/1\r"
// (19 bytes) the cut falls behind "Hi" and the result is 17.
size_t tail_split(const char* block, size_t length, MsgHeader& header) {
  // Searches may call this for every message of an area: the scans use the library's
  // vectorised searches.
  const size_t n = strnlen(block, length);
  if (n == 0) return 0;
  StringList seenby, path, via;
  size_t tail_start = length;
  bool taken = false;
  size_t end = n;  // the string still to look at is block[0, end)
  while (end > 0) {
    const void* last_cr = memrchr(block, kCR, end);
    size_t cr = last_cr ? static_cast<size_t>(static_cast<const char*>(last_cr) - block) + 1 : 0;
    // cr is one past the last CR, or 0 when the remaining string is one line.
    size_t cut = cr == 0 ? 0 : cr - 1;
    while (cut > 0 && is_line_end(block[cut - 1])) --cut;
    // Skips the ^A that may lead PATH and Via lines, so the keywords match with or without it.
    size_t line = cr;
    while (line < end && (is_line_end(block[line]) || block[line] == kCtrlA)) ++line;
    const std::string_view text(block + line, end - line);
    if (starts_with_nocase(text, "SEEN-BY: ")) {
      strlist_add(seenby, text.substr(9), std::nullopt, true);
      taken = true;
    } else if (starts_with_nocase(text, "PATH: ")) {
      strlist_add(path, text.substr(6), std::nullopt, true);
      taken = true;
    } else if (starts_with_nocase(text, "VIA ")) {
      strlist_add(via, text.substr(4), std::nullopt, true);
      taken = true;
    } else if (!text.empty()) {
      break;
    }
    // Empty lines reach this point too, so those between or after the tail lines go with the tail.
    tail_start = cut;
    end = cut;
  }
  // Empty lines alone do not make a tail; the text then keeps them.
  if (!taken) return 0;
  header.seenby_list.insert(header.seenby_list.end(), seenby.begin(), seenby.end());
  header.path_list.insert(header.path_list.end(), path.begin(), path.end());
  header.via_list.insert(header.via_list.end(), via.begin(), via.end());
  // Counted from length rather than n, so a NUL and whatever follows it are dropped with the tail.
  return length - tail_start;
}

// Each line starts with its CR, so the text in front needs no closing one and the tail itself ends
// without one. PATH and Via carry a ^A, SEEN-BY does not.
std::string tail_build(const MsgHeader& header, uint16_t area_type) {
  std::string tail;
  if (area_is_echo_like(area_type)) {
    for (const StringItem& item : header.seenby_list) tail += "\rSEEN-BY: " + item.text;
    for (const StringItem& item : header.path_list) tail += "\r\x01PATH: " + item.text;
  }
  if (area_is_net_like(area_type))
    for (const StringItem& item : header.via_list) tail += "\r\x01Via " + item.text;
  return tail;
}

void subject_to_files(MsgHeader& header) {
  // The files keep the order of the subject, so that rewriting a header stores the same subject.
  for (std::string_view word : subject_words(header.subject)) strlist_add(header.attach_list, word);
  // The words are views into the subject, so it can be cleared only now.
  header.subject.clear();
}

// Reads file requests with optional passwords. With freq_joined a password hangs on the name
// ("FILES!pw"), otherwise it is a word of its own ("FILES !pw").
void subject_to_requests(MsgHeader& header, int freq_joined) {
  StringList& list = header.request_list;
  bool may_take_password = false;  // the last entry is a name still without password
  for (std::string_view word : subject_words(header.subject)) {
    if (freq_joined) {
      // The last "!" splits the word, so a name may contain one itself: "a!b!pw" gives "a!b" and
      // "pw". With nothing behind it, as in "a.zip!", no password is stored.
      size_t bang = word.rfind('!');
      if (bang == std::string_view::npos || bang + 1 == word.size())
        strlist_add(list, word.substr(0, bang));
      else
        strlist_add(list, word.substr(0, bang), word.substr(bang + 1));
      continue;
    }
    // The flag ensures that list.back() is an entry made in this loop, and that a name takes one
    // password at most. A "!" on its own counts as a name.
    if (word[0] == '!' && may_take_password && word.size() > 1) {
      list.back().extra = std::string(word.substr(1));
      may_take_password = false;
      continue;
    }
    strlist_add(list, word);
    may_take_password = true;
  }
  header.subject.clear();
}

// Joins the files and requests into a subject that fits the field with its terminator.
std::string files_to_subject(const MsgHeader& header, int freq_joined, size_t field_size) {
  std::string subject;
  auto add = [&](const std::string& entry) {
    size_t grown = subject.size() + (subject.empty() ? 0 : 1) + entry.size();
    // An entry that does not fit is left out whole, never cut, while a shorter one after it may
    // still go in. With field_size 72 the subject holds at most 71 characters.
    if (grown + 1 > field_size) return;
    if (!subject.empty()) subject += ' ';
    subject += entry;
  };
  for (const StringItem& item : header.attach_list) add(item.text);
  for (const StringItem& item : header.request_list) {
    std::string entry = item.text;
    if (item.extra && !item.extra->empty()) {
      entry += freq_joined ? "!" : " !";
      // The password joins the entry before the size test, so it cannot be dropped apart from its
      // name.
      entry += item.extra->substr(0, 69);
    }
    add(entry);
  }
  return subject;
}

// Requests go first and empty the subject, so when request and attach bits are both set, all words
// become requests and no file is added.
void subject_to_lists(MsgHeader& header) {
  if (header.attr & (kAttrFileRequest | kAttrFileUpdateRequest))
    subject_to_requests(header, msgbase_settings().freq_joined);
  if (header.attr & kAttrFileAttached) subject_to_files(header);
}

// The lists take precedence over header.subject once either has an entry. The limits differ:
// field_size includes the terminator, max_length counts characters only.
std::string subject_for_writing(const MsgHeader& header, size_t max_length, size_t field_size) {
  if (!header.attach_list.empty() || !header.request_list.empty())
    return files_to_subject(header, msgbase_settings().freq_joined, field_size);
  return header.subject.substr(0, max_length);
}

// Changes only the parts that the text contains: "2:5020/1.7@fidonet" sets all four, "5020/1"
// leaves zone and point alone, ".7" sets just the point, and a bare "5" changes nothing. Callers
// therefore put their defaults into address first.
void address_parse(std::string_view text, NetAddress& address) {
  // A domain ("@fidonet") is not part of the numbers.
  text = text.substr(0, text.find('@'));
  std::string_view rest = text;
  if (size_t colon = rest.find(':'); colon != std::string_view::npos) {
    address.zone = leading_number(rest);
    rest.remove_prefix(colon + 1);
  }
  if (size_t slash = rest.find('/'); slash != std::string_view::npos) {
    address.net = leading_number(rest);
    rest.remove_prefix(slash + 1);
    address.node = leading_number(rest);
  }
  if (size_t dot = rest.find('.'); dot != std::string_view::npos)
    address.point = leading_number(rest.substr(dot + 1));
}

// Accepts digits and the signs ":/." only, and requires a slash, so a domain or a bare number is
// refused. On refusal address is untouched.
bool address_parse_typed(std::string_view text, uint16_t zone, NetAddress& address) {
  if (text.empty() || text.find_first_not_of("0123456789:/.") != std::string_view::npos ||
      text.find('/') == std::string_view::npos)
    return false;
  // Resets every part first, so no old point survives: "5020/1" with zone 2 becomes 2:5020/1 with
  // point 0.
  address = NetAddress{zone, 0, 0, 0};
  address_parse(text, address);
  return true;
}

// Searches without regard to ASCII case while stepping over two-byte characters whole, so that
// their second byte is not mistaken for a letter. An empty pattern is found at 0.
size_t text_find_nocase(std::string_view text, std::string_view pattern) {
  if (pattern.empty()) return 0;
  auto char_size = [&](size_t i) -> size_t {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    // Bytes up to 0x80, 0xFF and the last byte of the text stand alone. Otherwise the second byte
    // decides: 0x83 0x41 is one character, 0x83 0x20 is two.
    if (lead <= 0x80 || lead == 0xFF || i + 1 >= text.size()) return 1;
    unsigned char second = static_cast<unsigned char>(text[i + 1]);
    bool two = (second >= 0x40 && second <= 0x7E) || (second >= 0xA1 && second <= 0xFE);
    return two ? 2 : 1;
  };
  for (size_t start = 0; start < text.size(); start += char_size(start)) {
    size_t t = start;
    size_t p = 0;
    // A two-byte character in the text ends the comparison, so only single-byte characters can
    // match.
    while (p < pattern.size() && t < text.size() && char_size(t) == 1 &&
           lower(text[t]) == lower(pattern[p])) {
      ++t;
      ++p;
    }
    if (p == pattern.size()) return start;
  }
  return std::string_view::npos;
}

}  // namespace ketlo
