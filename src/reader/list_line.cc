// Lines of the message list.
#include "reader/list_line.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "config/config.h"
#include "config/user_names.h"
#include "message/gateway_name.h"
#include "message/header_texts.h"
#include "message/message_lookup.h"
#include "reader/draw_header.h"
#include "ui/screen.h"

namespace ketlo {

namespace {

// How many of the user's names the list compares To and From with.
constexpr size_t kNamesCompared = 10;
// How much of a gateway message's text is searched for its "to:" line, and in how many lines.
constexpr uint32_t kGatewayTextBytes = 511;
constexpr int kGatewayLines = 4;
// Longest recipient taken from a "to:" line.
constexpr size_t kGatewayNameMax = 100;

// Whose mail a message is.
enum : uint8_t {
  kToUser = 0x02,    // addressed to one of the user's names
  kFromUser = 0x04,  // written by one of them (and not to one of them)
};

constexpr const char* kMaskedFrom = "Ketlo";
constexpr const char* kMaskedTo = "Reader";
constexpr const char* kMaskedSubject =
    "Personal message, not to/from you                                 ";

// Gateway mail travels in netmail and mail areas only.
bool to_gateway(const AreaRecord& area, const std::string& to) {
  return (area.kind == kKindNetmail || area.kind == kKindMail) && gateway_name(to);
}

// The first word after "to:" in one of the first lines of text, or "" when there is none.
std::string gateway_recipient(std::string_view text) {
  for (int line = 0; line < kGatewayLines && !text.empty(); ++line) {
    const size_t end = std::min(text.find_first_of("\r\n"), text.size());
    std::string_view row = text.substr(0, end);
    text.remove_prefix(end);
    if (text.size() > 1 && text[0] == '\r' && text[1] == '\n') text.remove_prefix(1);
    if (!text.empty()) text.remove_prefix(1);
    if (row.size() < 3 || strncasecmp(row.data(), "to:", 3) != 0) continue;
    row.remove_prefix(3);
    const size_t start = std::min(row.find_first_not_of(' '), row.size());
    row.remove_prefix(start);
    return std::string(row.substr(0, std::min({row.find(' '), row.size(), kGatewayNameMax})));
  }
  return "";
}

// Reads the start of the text of message `number`; "" when it cannot be read.
std::string text_start(MsgArea* handle, uint32_t number) {
  MsgHandle* message = msg_open(handle, kMsgRead, static_cast<int32_t>(number));
  if (!message) return "";
  std::string text(kGatewayTextBytes, '\0');
  const int32_t got = msg_read(message, nullptr, 0, kGatewayTextBytes, text.data(), 0, nullptr);
  msg_close(message);
  text.resize(got > 0 ? std::min(static_cast<size_t>(got), text.size()) : 0);
  return text.substr(0, std::min(text.find('\0'), text.size()));
}

void blank_toggles(std::string& text) {
  std::replace(text.begin(), text.end(), kListToggle, ' ');
}

// The text cut or padded with blanks to exactly `width` characters.
std::string field(const std::string& text, int width) {
  std::string out = text.substr(0, static_cast<size_t>(std::max(width, 0)));
  out.resize(static_cast<size_t>(std::max(width, 0)), ' ');
  return out;
}

// The text cut or padded to `width` characters on the screen, where toggles take no room.
std::string fit(const std::string& text, int width) {
  return field(text, width + static_cast<int>(std::count(text.begin(), text.end(), kListToggle)));
}

std::string emphasised(const std::string& text, bool on) {
  return on ? kListToggle + text + kListToggle : text;
}

ListLine unreadable_line(uint32_t uid, uint32_t number, int width) {
  char text[64];
  std::snprintf(text, sizeof text, " ** Cannot open message (%5lu) **  ",
                static_cast<unsigned long>(number));
  return ListLine{uid, field(text, width)};
}

}  // namespace

ListLine list_line(MsgArea* handle, const AreaRecord& area, uint32_t uid, uint32_t number,
                   const ListLayout& layout) {
  const int width = screen_cols() - 2;
  MsgHeader header;
  if (!read_shown_header(handle, area, number, header)) return unreadable_line(uid, number, width);
  if (to_gateway(area, header.to)) {
    const std::string recipient = gateway_recipient(text_start(handle, number));
    if (!recipient.empty()) header.to = recipient;
  }
  std::string subject = header.subject;
  if (subject.empty() && (header.attr & (kAttrFileAttached | kAttrFileRequest)))
    subject = file_list_text(header);
  const uint8_t whose = is_user_name(header.to, kNamesCompared)     ? kToUser
                        : is_user_name(header.from, kNamesCompared) ? kFromUser
                                                                    : 0;
  std::string from = header.from;
  std::string to = header.to;
  if (layout.masked && (header.attr & kAttrPrivate) && whose == 0) {
    from = kMaskedFrom;
    to = kMaskedTo;
    subject = kMaskedSubject;
  }
  for (std::string* text : {&from, &to, &subject}) blank_toggles(*text);

  char number_text[16];
  std::snprintf(number_text, sizeof number_text, " %5ld ", static_cast<long>(number));
  const std::string date = format_date(header.date_written, kDateShort);
  const bool own_from = whose == kFromUser;
  const bool own_to = whose == kToUser;
  std::string text = number_text + emphasised(field(from, 20), own_from) + ' ';
  if (layout.brief)
    text += field(subject, screen_cols() - 37) + ' ' + date;
  else
    text +=
        emphasised(field(to, 20), own_to) + ' ' + field(subject, screen_cols() - 58) + ' ' + date;
  text = fit(text, width);
  return ListLine{uid, layout.brief ? emphasised(text, own_to) : text};
}

void ListCache::fill(MsgArea* handle, const AreaRecord& area, const std::vector<uint32_t>& uids,
                     const std::vector<uint32_t>& numbers, const ListLayout& layout) {
  std::unordered_map<uint32_t, ListLine> kept;
  for (ListLine& line : lines_) kept.emplace(line.uid, std::move(line));
  lines_.clear();
  lines_.reserve(uids.size());
  for (size_t i = 0; i < uids.size(); ++i) {
    auto found = kept.find(uids[i]);
    lines_.push_back(found != kept.end() ? std::move(found->second)
                                         : list_line(handle, area, uids[i], numbers[i], layout));
  }
}

}  // namespace ketlo
