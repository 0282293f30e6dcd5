#include "message/message_load.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "config/line_scan.h"
#include "config/user_names.h"
#include "core/report.h"
#include "message/charset.h"
#include "message/gateway_name.h"
#include "message/visibility.h"
#include "message/wrap.h"
#include "msgbase/control.h"
#include "msgbase/dates.h"
#include "msgbase/format_ops.h"

namespace ketlo {
namespace {

// Longest SEEN-BY, PATH or Via line shown.
constexpr size_t kTailLineMax = 79;
// Longest internet address taken from a gateway "to:" line.
constexpr size_t kGatewayAddressMax = 99;
// Replies a header can list.
constexpr size_t kMaxReplies = 9;
// The gateway "to:" line is looked for among this many first text lines.
constexpr int kGatewayLinesSearched = 4;

bool starts_nocase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

std::string_view skip_blanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

// What follows a kludge's keyword, without the blanks in front.
std::string_view value_after(std::string_view text, size_t keyword_length) {
  return skip_blanks(text.substr(std::min(keyword_length, text.size())));
}

// Reads as many parts of "zone:net/node.point" as stand at the start of text, the way a
// scanf of "%hu:%hu/%hu.%hu" does: each number may follow blanks, and the first part that is
// missing or not preceded by its separator ends the reading. Parts not read stay 0.
NetAddress scan_address(std::string_view text) {
  NetAddress address;
  uint16_t* parts[] = {&address.zone, &address.net, &address.node, &address.point};
  const char separators[] = {':', '/', '.'};
  size_t at = 0;
  for (size_t part = 0; part < 4; ++part) {
    if (part > 0) {
      if (at >= text.size() || text[at] != separators[part - 1]) break;
      ++at;
    }
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) break;
    unsigned value = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
      value = value * 10 + static_cast<unsigned>(text[at++] - '0');
    *parts[part] = static_cast<uint16_t>(value);
  }
  return address;
}

bool net_like_kind(const AreaRecord& area) {
  return area.kind == kKindNetmail || area.kind == kKindMail;
}

// Locks the area as a write needs it, through the reader's waiting lock when there is one.
int lock_for_write(MsgArea* area) {
  const LoadHooks& hooks = load_hooks();
  return hooks.lock_retry ? hooks.lock_retry(area) : area_lock(area);
}

// An open message read piece by piece: the constructor opens it and reads the header, the
// control information and the first piece of text in one layer call; next() hands out the
// text, translated and ending at its first NUL. Failures are shown in message boxes.
class MessageReader {
 public:
  MessageReader(int32_t number, MsgArea* area, const AreaRecord& area_record, MessageRecord& record,
                bool translate = true)
      : record_(record) {
    handle_ = msg_open(area, kMsgRead, number);
    if (!handle_) {
      report_with_extended_info("Can't open message (" + std::to_string(number) + ")!");
      return;
    }
    number_ = static_cast<int32_t>(area->cur_msg);
    record.uid = number_to_uid(area, area->cur_msg);
    record.text_length = known_length(msg_text_length(handle_));
    record.control_length = known_length(msg_control_length(handle_));

    std::vector<char> control(record.control_length + 1, '\0');
    piece_.assign(std::min(record.text_length, kLoadPieceBytes), '\0');
    const int32_t got =
        msg_read(handle_, &record.header, 0, static_cast<uint32_t>(piece_.size()), piece_.data(),
                 record.control_length, record.control_length ? control.data() : nullptr);
    if (got < 0) {
      report_with_extended_info("Error reading msg no " + std::to_string(number) + "!");
      close_quietly();
      return;
    }
    // The header is shown with the box; the text is left out.
    if (record.header.text_damaged) {
      set_msgbase_error(kErrBadFile);
      report_with_extended_info("Error reading msg no " + std::to_string(number) + "!");
    }
    record.control = control.data();
    if (translate) translation_ = ReadTranslation(record.control, area_record);
    for (std::string* field : {&record.header.from, &record.header.to, &record.header.subject})
      translation_.field(*field);
    take_piece(piece_, static_cast<size_t>(got));
  }
  ~MessageReader() { close_quietly(); }
  MessageReader(const MessageReader&) = delete;
  MessageReader& operator=(const MessageReader&) = delete;

  bool ok() const { return handle_ != nullptr; }
  bool failed() const { return failed_; }
  // The real number of the message (the area's current message after opening).
  int32_t number() const { return number_; }

  // The next piece of text; false at the end of the text or after "Error reading message!".
  bool next(std::string& piece) {
    if (!handle_ || failed_) return false;
    if (first_) {
      first_ = false;
      if (!piece_.empty()) {
        piece.swap(piece_);
        return true;
      }
    }
    if (ended_ || offset_ >= record_.text_length) return false;
    piece.assign(std::min(record_.text_length - offset_, kLoadPieceBytes), '\0');
    const int32_t got = msg_read(handle_, nullptr, offset_, static_cast<uint32_t>(piece.size()),
                                 piece.data(), 0, nullptr);
    if (got < 0) {
      report_with_extended_info("Error reading message!");
      failed_ = true;
      return false;
    }
    take_piece(piece, static_cast<size_t>(got));
    return !piece.empty();
  }

  // Closes the message; "Error closing!" when the layer reports a failure.
  void close() {
    if (handle_ && msg_close(handle_) != 0) report_with_extended_info("Error closing!");
    handle_ = nullptr;
  }

 private:
  static uint32_t known_length(uint32_t length) { return length == 0xFFFFFFFFu ? 0 : length; }

  // Keeps the first `got` bytes read into piece, up to a NUL that ends the text; a layer that
  // delivers nothing more also ends it. The next read starts behind the whole span asked
  // for: text positions count the bytes of the stored text, and Hudson delivers fewer (it
  // drops the length byte of every record it crosses), so counting what was delivered would
  // read the end of the span again.
  void take_piece(std::string& piece, size_t got) {
    offset_ += static_cast<uint32_t>(piece.size());
    piece.resize(std::min(got, piece.size()));
    if (const size_t nul = piece.find('\0'); nul != std::string::npos) {
      piece.resize(nul);
      ended_ = true;
    }
    if (got == 0) ended_ = true;
    translation_.piece(piece, ended_ || offset_ >= record_.text_length);
  }

  void close_quietly() {
    if (handle_) msg_close(handle_);
    handle_ = nullptr;
  }

  MessageRecord& record_;
  MsgHandle* handle_ = nullptr;
  ReadTranslation translation_;
  std::string piece_;
  uint32_t offset_ = 0;
  int32_t number_ = 0;
  bool first_ = true;
  bool ended_ = false;
  bool failed_ = false;
};

// The user is the addressee: To is one of the user's names and, in a netmail area, the
// destination is one of the user's addresses.
bool addressed_to_user(const MsgHeader& header, const AreaRecord& area) {
  if (!is_user_name(header.to)) return false;
  if (area.kind != kKindNetmail) return true;
  const OwnAddresses& own = own_addresses();
  return std::any_of(own.list.begin(), own.list.begin() + std::clamp(own.count, 0, kMaxAkas),
                     [&](const NetAddress& aka) { return aka == header.dest; });
}

// The facts carried by the kludges, in their order. Taken from the control information itself
// rather than from its display lines, so that a value longer than the screen is kept whole.
void take_control_facts(MessageRecord& record, bool net_like) {
  std::string_view rest = record.control;
  while (!rest.empty()) {
    if (rest.front() == kCtrlA) rest.remove_prefix(1);
    const size_t end = std::min(rest.find(kCtrlA), rest.size());
    const std::string_view kludge = rest.substr(0, end);
    rest.remove_prefix(end);

    if (kludge.starts_with("MSGID:")) {
      if (record.msgid.empty()) {
        record.msgid = cut(value_after(kludge, 6), kMsgidMax);
        const NetAddress origin = scan_address(record.msgid);
        if (!net_like && origin.zone && origin.net) record.header.orig = origin;
      }
    } else if (starts_nocase(kludge, "ORGANIZATION: ")) {
      record.organization = cut(value_after(kludge, 14), kOrganizationMax);
    } else if (starts_nocase(kludge, "REPLYTO")) {
      const std::string_view value = value_after(kludge, 7);
      const size_t blank = std::min(value.find(' '), value.size());
      record.reply_address = scan_address(value.substr(0, blank));
      record.reply_name = cut(skip_blanks(value.substr(blank)), kReplyNameMax);
    } else if (starts_nocase(kludge, "REPLYADDR")) {
      record.reply_internet = cut(value_after(kludge, 9), kReplyInternetMax);
    }
    if (record.reply_address.zone && !record.reply_name.empty() && !record.reply_internet.empty())
      record.state |= kStateReplyRoute;
  }
}

// The address in brackets at the end of an origin line, "(2:123/456.7@fidonet)": from the last
// "/" inside the brackets back over digits, ":" and "/", forward to a blank, bracket or "@".
// False when the line does not end that way.
bool origin_line_address(std::string_view line, NetAddress& out) {
  if (line.empty() || line.back() != ')') return false;
  const size_t open = line.rfind('(');
  const size_t slash = line.rfind('/');
  if (open == std::string_view::npos || slash == std::string_view::npos || slash < open)
    return false;
  size_t start = slash;
  while (start > 0 && (std::isdigit(static_cast<unsigned char>(line[start - 1])) ||
                       line[start - 1] == ':' || line[start - 1] == '/'))
    --start;
  const size_t end = line.find_first_of(" ()@", start);
  out = NetAddress{};
  address_from_text(line.substr(start, end - start), out, -1);
  return true;
}

// The facts carried by the text lines: the origin line's address (echo-like and local areas),
// a gateway "to:" line among the first text lines (netmail and mail areas, removed from the
// display with an empty line after it) and ORGANIZATION lines.
void take_text_facts(MessageRecord& record, TextLines& body, bool net_like) {
  int text_lines = 0;
  for (LinePos line = body.begin(); line != body.end();) {
    LinePos next = std::next(line);
    if (line->kind() == kLineControl) {
      line = next;
      continue;
    }
    ++text_lines;
    NetAddress origin;
    if (!net_like && line->kind() == kLineOrigin && origin_line_address(line->text, origin))
      record.header.orig = origin;
    if (starts_nocase(line->text, "ORGANIZATION: "))
      record.organization = cut(value_after(line->text, 14), kOrganizationMax);
    if (net_like && text_lines <= kGatewayLinesSearched &&
        record.header.dest_address_text.empty() && gateway_name(record.header.to) &&
        starts_nocase(line->text, "to:")) {
      record.header.dest_address_text = cut(value_after(line->text, 3), kGatewayAddressMax);
      if (next != body.end() && next->kind() != kLineControl && next->text.empty())
        next = body.erase(next);
      body.erase(line);
    }
    line = next;
  }
}

void append_tail_lines(TextLines& body, const StringList& list, std::string_view keyword) {
  for (const StringItem& item : list) {
    std::string line(keyword);
    line += item.text;
    if (line.size() > kTailLineMax) line.resize(kTailLineMax);
    body.push_back({std::move(line), kLineControl | kLineParagraphEnd});
  }
}

// JAM keeps only the first reply in a header and chains the others through each reply's
// next-reply link: collect up to nine, stopping at a 0 or repeated link.
void follow_reply_chain(MsgArea* area, MsgHeader& header, int32_t loaded) {
  if (!format_ops(area->type).replies_chained || header.replies[0] == 0) return;
  size_t count = 1;
  while (count < kMaxReplies) {
    // A reply deleted since ends the chain without a word: the links of the others stay as
    // they were written, so this would otherwise be said at every visit.
    const uint32_t number = uid_to_number(area, header.replies[count - 1], kUidExact);
    if (number == 0) break;
    MsgHandle* handle = msg_open(area, kMsgHeaderOnly, static_cast<int32_t>(number));
    if (!handle && (msgbase_error() == kErrNoMessage || msgbase_error() == kErrDeleted)) break;
    MsgHeader reply;
    const bool read = handle && msg_read(handle, &reply, 0, 0, nullptr, 0, nullptr) >= 0;
    if (handle) msg_close(handle);
    if (!read) {
      report_box("Error reading reply-chain message!");
      break;
    }
    const uint32_t link = reply.reply_next;
    header_free(reply);
    const auto collected = header.replies.begin() + static_cast<std::ptrdiff_t>(count);
    if (link == 0 || std::find(header.replies.begin(), collected, link) != collected) break;
    header.replies[count++] = link;
  }
  // Reading the chain moved the area's current message; put it back on this one.
  if (MsgHandle* handle = msg_open(area, kMsgRead, loaded)) msg_close(handle);
}

void replace_by_private_notice(MessageRecord& record) {
  record.text_blocks = TextBlocks{};
  record.header.from = "Ketlo";
  record.header.to = "Reader";
  record.header.subject = "Sorry.";
  record.lines.assign(1, TextLine{kPrivateNotice, kLineNormal});
}

// The receipt needs the whole header of the message that asked for it; a header-rewrite open
// need not deliver all of it (JAM leaves out the names), so it is read again.
void send_receipt_for(MsgArea* area, AreaRecord& record, int32_t number) {
  MsgHandle* handle = msg_open(area, kMsgHeaderOnly, number);
  if (!handle) return;
  MsgHeader asked;
  const bool read = msg_read(handle, &asked, 0, 0, nullptr, 0, nullptr) >= 0;
  msg_close(handle);
  if (read) load_hooks().send_receipt(area, record, asked, number);
  header_free(asked);
}

}  // namespace

LoadHooks& load_hooks() {
  static LoadHooks hooks;
  return hooks;
}

void reset_load_hooks() {
  load_hooks() = LoadHooks{};
}

void report_with_extended_info(const std::string& text) {
  report_box(text);
  report_box(std::string("Extended info: ") + msgbase_error_text(msgbase_error()));
}

std::unique_ptr<MessageRecord> message_load(int32_t number, MsgArea* area, AreaRecord& record,
                                            int width) {
  auto message = std::make_unique<MessageRecord>();
  MessageReader reader(number, area, record, *message);
  if (!reader.ok()) return nullptr;

  TextLines body;
  std::string pending;
  std::string piece;
  while (reader.next(piece)) {
    pending += piece;
    wrap_into(body, pending, width, false, false);
  }
  if (reader.failed()) return nullptr;
  wrap_into(body, pending, width, true, false);
  reader.close();
  classify_lines(body);

  const int32_t loaded = reader.number();
  if (addressed_to_user(message->header, record)) {
    message->state |= kStateToUser;
    // A base that can only be read keeps its marks; the visit said so once.
    if (!(message->header.attr & kAttrReceived) && !area->read_only) {
      MsgHeader stored;
      if (mark_received(area, record, loaded, true, &stored) != 0) {
        report_with_extended_info("Error updating message to 'Received' status!");
      } else {
        message->header.attr = stored.attr;
        message->header.date_received = stored.date_received;
      }
    }
  }

  if (!message->control.empty()) {
    std::string kludges = ctrl_to_text(message->control);
    TextLines control;
    wrap_into(control, kludges, width, true, false);
    for (TextLine& line : control) line.flags |= kLineControl;
    body.splice(body.begin(), control);
  }

  const bool net_like = net_like_kind(record);
  if (!net_like) message->header.orig = NetAddress{};
  take_control_facts(*message, net_like);
  take_text_facts(*message, body, net_like);

  append_tail_lines(body, message->header.seenby_list, "SEEN-BY: ");
  append_tail_lines(body, message->header.path_list, "PATH: ");
  append_tail_lines(body, message->header.via_list, "Via ");
  message->lines = std::move(body);

  follow_reply_chain(area, message->header, loaded);

  if (hiding_applies(record) && !may_see_header(message->header))
    replace_by_private_notice(*message);
  return message;
}

std::unique_ptr<MessageRecord> message_load_text(int32_t number, MsgArea* area, AreaRecord& record,
                                                 bool keep_control, bool as_stored) {
  auto message = std::make_unique<MessageRecord>();
  MessageReader reader(number, area, record, *message, !as_stored);
  if (!reader.ok()) return nullptr;
  message->text_blocks = TextBlocks(message->text_length + 1, 1024, 16000);
  std::string piece;
  while (reader.next(piece))
    message->text_blocks.append(piece.data(), static_cast<long>(piece.size()));
  if (reader.failed()) return nullptr;
  reader.close();
  if (!keep_control) message->control.clear();
  return message;
}

int mark_received(MsgArea* area, AreaRecord& record, int32_t number, bool set, MsgHeader* updated) {
  const bool lock_here = !area->locked;
  if (lock_here && lock_for_write(area) != 0) return -1;

  int result = -1;
  bool receipt = false;
  MsgHeader header;
  if (MsgHandle* handle = msg_open(area, kMsgReadRewrite, number)) {
    if (msg_read(handle, &header, 0, 0, nullptr, 0, nullptr) >= 0) {
      if (set) {
        header.attr |= kAttrReceived;
        if (header.date_received == 0) header.date_received = time_now();
        receipt = (header.attr & kAttrConfirmReceipt) && option_set(opt_auto_receipt) &&
                  (record.kind == kKindNetmail || record.kind == kKindLocal ||
                   record.kind == kKindMail) &&
                  load_hooks().send_receipt;
        if (receipt) header.attr &= ~kAttrConfirmReceipt;
      } else {
        header.attr &= ~kAttrReceived;
      }
      result = msg_write(handle, 0, &header, nullptr, 0, 0, 0, nullptr);
    }
    if (msg_close(handle) != 0) result = -1;
  }
  if (result == 0 && receipt) send_receipt_for(area, record, number);
  if (lock_here) {
    // Unlocking clears the layer's code; the caller's box needs the code of the failure.
    const uint16_t error = msgbase_error();
    area_unlock(area);
    if (result != 0) set_msgbase_error(error);
  }
  if (result == 0 && updated) {
    updated->attr = header.attr;
    updated->date_received = header.date_received;
  }
  header_free(header);
  return result;
}

}  // namespace ketlo
