// list, show, post and delete: every step goes through the layer's operations, so that the
// tool behaves on each format exactly as the reader does.
#include "commands.h"

#include <cstdio>
#include <functional>
#include <iostream>
#include <iterator>
#include <random>
#include <vector>

#include "config/tool_config.h"
#include "core/address.h"
#include "core/area_type.h"
#include "core/version.h"
#include "message/lastread.h"
#include "msgbase/attributes.h"
#include "msgbase/control.h"
#include "msgbase/dates.h"
#include "msgbase/format_ops.h"
#include "msgbase/msgbase.h"
#include "platform/clock.h"
#include "search/area_search.h"
#include "search/case_fold.h"
#include "search/message_matches.h"

namespace ketlo::ketmsg {
namespace {

int fail(std::ostream& err) {
  err << msgbase_error_text(msgbase_error()) << '\n';
  return 1;
}

std::string attribute_text(const MsgHeader& h) {
  std::string names = format_attributes(h.attr, h.attr2);
  if (!names.empty() && names.back() == ' ') names.pop_back();
  return names;
}

// Text as lines for a terminal: CR (and the soft line end) end a line, an LF right after one
// is part of the same line end; the text ends at a NUL.
std::string text_lines(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
    char c = text[i];
    if (c == kCR || c == kSoftCR) {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == kLF) ++i;
    } else {
      out += c;
    }
  }
  if (!out.empty() && out.back() != '\n') out += '\n';
  return out;
}

// The area, opened in the given mode; closes itself.
class OpenArea {
 public:
  OpenArea(const Options& options, int mode) : area_(area_open(options.area, mode, options.type)) {}
  ~OpenArea() {
    if (area_) area_close(area_);
  }
  OpenArea(const OpenArea&) = delete;
  OpenArea& operator=(const OpenArea&) = delete;
  MsgArea* get() const { return area_; }
  // Closes now, so that a failing close is reported.
  int close() {
    MsgArea* area = area_;
    area_ = nullptr;
    return area_close(area);
  }

 private:
  MsgArea* area_;
};

struct Loaded {
  MsgHeader header;
  std::string control;
  std::string text;
};

// Reads the header, control information and text of the open message.
bool load(MsgHandle* message, Loaded& loaded) {
  uint32_t text_length = msg_text_length(message);
  uint32_t control_length = msg_control_length(message);
  std::vector<char> text(text_length + 1);
  std::vector<char> control(control_length + 1);
  int32_t got = msg_read(message, &loaded.header, 0, text_length, text.data(), control_length,
                         control_length ? control.data() : nullptr);
  if (got < 0) return false;
  loaded.text.assign(text.data(), static_cast<size_t>(got));
  if (control_length) loaded.control = control.data();
  return true;
}

std::string list_line(MsgArea* area, const MsgHeader& h) {
  std::string line = std::to_string(area->cur_msg) + '\t' +
                     std::to_string(number_to_uid(area, area->cur_msg)) + '\t' + h.from + '\t' +
                     h.to + '\t' + h.subject + '\t' + attribute_text(h) + '\t' +
                     iso_date_text(h.date_written) + '\n';
  return line;
}

// The tear line and origin line that end an echomail message, as the reader's own messages
// end: the origin cut so that the line stays within 79 characters. They start on a line of
// their own after the text.
std::string tear_and_origin(const std::string& text, const std::string& origin,
                            const NetAddress& address) {
  const std::string address_text = "(" + format_address(address) + ")";
  const size_t room = address_text.size() < 67 ? 67 - address_text.size() : 0;
  const bool line_open = !text.empty() && text.back() != kCR;
  return std::string(line_open ? "\r" : "") + "--- " + kVersionText +
         "\r * Origin: " + origin.substr(0, room) + " " + address_text + "\r";
}

// Takes the area's lock; while another program holds it, tries again every 50 to 100 ms
// (scattered, so that scripts started together do not meet in step) until `seconds` are over.
int lock_with_wait(MsgArea* area, uint32_t seconds) {
  const uint64_t end = monotonic_ms() + uint64_t{seconds} * 1000;
  std::minstd_rand scatter(std::random_device{}());
  while (area_lock(area) != 0) {
    if (msgbase_error() != kErrCantLock || monotonic_ms() >= end) return -1;
    sleep_ms(50 + static_cast<int>(scatter() % 51));
  }
  return 0;
}

// The lines of a text file as a message text: every line end (LF, CR LF or CR) becomes one CR,
// and a last line without an end gets one, so that every way of writing the same lines stores
// the same text.
std::string message_text(std::istream& in) {
  std::string text;
  bool after_cr = false;
  for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
    const char c = *it;
    if (c == kLF && after_cr) {  // the second half of a CR LF
      after_cr = false;
      continue;
    }
    after_cr = c == kCR;
    text += c == kLF ? kCR : c;
  }
  if (!text.empty() && text.back() != kCR) text += kCR;
  return text;
}

uint32_t new_serial() {
  std::random_device random;
  return static_cast<uint32_t>(random()) ^ time_now();
}

}  // namespace

// The bad message is reported on standard error; the listing goes on.
int report_bad(uint32_t number, std::ostream& err) {
  err << "message " << number << ": ";
  return fail(err);
}

// Reads every message of the area in order and hands it to `visit`; a message that cannot be
// read is reported and passed over. The result is 1 when anything was reported.
int walk_messages(MsgArea* a, std::ostream& err,
                  const std::function<void(MsgArea*, const Loaded&)>& visit) {
  int result = 0;
  a->cur_msg = 0;
  Loaded loaded;
  for (;;) {
    uint32_t before = a->cur_msg;
    MsgHandle* message = msg_open(a, kMsgRead, kMsgNext);
    // -3 that finds nothing leaves cur_msg. Squish and Hudson number their messages 1 to
    // high_msg without gaps, so below high_msg that is a message that cannot be read, not the
    // end: it is reported and the walk goes on behind it. Stopping whenever cur_msg does not
    // move up ends every walk.
    if (a->cur_msg <= before) {
      if (message) msg_close(message);
      if (message || before >= a->high_msg) break;
      result = report_bad(before + 1, err);
      a->cur_msg = before + 1;
      continue;
    }
    if (!message) {
      result = report_bad(a->cur_msg, err);
      continue;
    }
    header_free(loaded.header);
    loaded.control.clear();
    if (load(message, loaded))
      visit(a, loaded);
    else
      result = report_bad(a->cur_msg, err);
    msg_close(message);
  }
  if (msgbase_error() != kErrNone && msgbase_error() != kErrNoMessage) result = fail(err);
  return result;
}

int command_list(const Options& options, std::ostream& out, std::ostream& err) {
  OpenArea area(options, kAreaOpenExisting);
  if (!area.get()) return fail(err);
  return walk_messages(area.get(), err, [&](MsgArea* a, const Loaded& loaded) {
    out << list_line(a, loaded.header);
  });
}

// The messages that match one line of items, listed as list lists them; the same walk and
// matcher as the reader's search. Messages at or below the last-read one are passed over with
// --new-only.
int command_search(const Options& options, std::ostream& out, std::ostream& err) {
  std::vector<SearchLine> lines = {options.search_items};
  if (prepare_lines(lines, case_fold("IBMPC")) != 0) {
    err << "bad regular expression\n";
    return 2;
  }
  // Without a name the JAM record of nobody would be read, and every match listed as new.
  if (options.new_only && format_ops(options.type).lastread_by_name && !tool_user_known()) {
    err << "search --new-only in a JAM area needs the user's name: --user NAME, or a "
           "configuration with NAME (-c DIR)\n";
    return 2;
  }
  OpenArea area(options, kAreaOpenExisting);
  if (!area.get()) return fail(err);
  uint32_t last_read = 0;
  if (options.new_only) {
    AreaRecord record;
    record.path = options.area;
    record.base_type = options.type;
    last_read = lastread_load(record, area.get());
  }
  int result = 0;
  const AreaSearchCalls calls{
      [&](FoundMessage& found) { out << list_line(area.get(), found.header()); },
      [&](uint32_t number) { result = report_bad(number, err); },
      {}};
  if (search_area(area.get(), options.area, lines, last_read, calls) != 0) result = fail(err);
  return result;
}

int command_show(const Options& options, std::ostream& out, std::ostream& err) {
  OpenArea area(options, kAreaOpenExisting);
  if (!area.get()) return fail(err);
  MsgHandle* message = msg_open(area.get(), kMsgRead, static_cast<int32_t>(*options.number));
  if (!message) return fail(err);
  Loaded m;
  bool ok = load(message, m);
  msg_close(message);
  if (!ok) return fail(err);
  const MsgHeader& h = m.header;
  out << "From: " << h.from << ", " << format_address(h.orig) << '\n';
  out << "To: " << h.to << ", " << format_address(h.dest) << '\n';
  out << "Subject: " << h.subject << '\n';
  out << "Date: " << iso_date_text(h.date_written) << '\n';
  if (h.date_arrived) out << "Arrived: " << iso_date_text(h.date_arrived) << '\n';
  out << "Attr: " << attribute_text(h) << '\n';
  for (const StringItem& item : h.attach_list) out << "File: " << item.text << '\n';
  for (const StringItem& item : h.request_list)
    out << "Request: " << item.text << (item.extra ? " !" + *item.extra : "") << '\n';
  size_t pos = 0;
  while ((pos = m.control.find(kCtrlA, pos)) != std::string::npos) {
    size_t end = m.control.find(kCtrlA, pos + 1);
    out << '@' << m.control.substr(pos + 1, end == std::string::npos ? end : end - pos - 1) << '\n';
    pos = pos + 1;
  }
  out << text_lines(m.text);
  for (const StringItem& item : h.seenby_list) out << "SEEN-BY: " << item.text << '\n';
  for (const StringItem& item : h.path_list) out << "PATH: " << item.text << '\n';
  for (const StringItem& item : h.via_list) out << "Via " << item.text << '\n';
  // The header is shown; the text that cannot be read makes the command fail.
  if (!h.text_damaged) return 0;
  set_msgbase_error(kErrBadFile);
  return report_bad(*options.number, err);
}

int command_post(const Options& options, std::istream& in, std::ostream& out, std::ostream& err) {
  MsgHeader h;
  h.from = options.from;
  h.to = options.to;
  h.subject = options.subject;
  h.orig = options.orig_address;
  h.dest = options.dest_address;
  h.attr = options.attr_bits;
  h.attr2 = options.attr2_bits;
  h.date_written = h.date_arrived = time_now();

  std::string text = message_text(in);
  if (options.origin) text += tear_and_origin(text, *options.origin, h.orig);
  char msgid[64];
  std::snprintf(msgid, sizeof msgid, "\x01MSGID: %s %08x", format_address(h.orig).c_str(),
                new_serial());
  // Posted messages are new messages as well: the same time zone line as those the reader
  // writes.
  const std::string control = msgid + std::string("\x01TZUTC: ") + local_tzutc();

  OpenArea area(options, kAreaOpenOrCreate);
  if (!area.get()) return fail(err);
  if (lock_with_wait(area.get(), options.wait_seconds) != 0) return fail(err);
  MsgHandle* message = msg_open(area.get(), kMsgCreate, 0);
  if (!message) {
    int result = fail(err);
    area_unlock(area.get());
    return result;
  }
  const uint32_t length = static_cast<uint32_t>(text.size());
  int written = msg_write(message, 0, &h, text.data(), length, length,
                          static_cast<uint32_t>(control.size() + 1), control.c_str());
  int result = written == 0 ? 0 : fail(err);
  if (msg_close(message) != 0 && result == 0) result = fail(err);
  const uint32_t number = area.get()->cur_msg;  // the new message's, once it is complete
  if (area_unlock(area.get()) != 0 && result == 0) result = fail(err);
  if (result == 0) out << number << '\n';
  if (area.close() != 0 && result == 0) result = fail(err);
  return result;
}

int command_delete(const Options& options, std::ostream& err) {
  OpenArea area(options, kAreaOpenExisting);
  if (!area.get()) return fail(err);
  if (lock_with_wait(area.get(), options.wait_seconds) != 0) return fail(err);
  int result = msg_delete(area.get(), *options.number) == 0 ? 0 : fail(err);
  if (area_unlock(area.get()) != 0 && result == 0) result = fail(err);
  if (area.close() != 0 && result == 0) result = fail(err);
  return result;
}

}  // namespace ketlo::ketmsg
