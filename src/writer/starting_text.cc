#include "writer/starting_text.h"

#include <strings.h>

#include <cctype>
#include <cstdio>

#include "config/config.h"
#include "core/address.h"
#include "message/header_texts.h"
#include "message/wrap.h"
#include "msgbase/attributes.h"
#include "msgbase/control.h"
#include "ui/screen.h"
#include "writer/area_texts.h"
#include "writer/control_lines.h"
#include "writer/identity.h"
#include "writer/text_macros.h"

namespace ketlo {
namespace {

constexpr size_t kReplySubjectMax = 71;
constexpr size_t kQuotePrefixMax = 19;
// Quoted paragraphs are wrapped to this width, prefix included.
constexpr int kQuoteWidth = 70;

// True for a drive letter with an absolute path, such as "C:\out\a.zip"; "C:a.zip" does not count.
bool is_path_subject(std::string_view s) {
  return s.size() >= 3 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':' &&
         (s[2] == '\\' || s[2] == '/');
}

// "nodes of an area whose kind uses the own-name quote": news and mail quote with a blank.
std::string quote_prefix_for(const AreaRecord& area, const MsgHeader& original) {
  if (area.kind == kKindNews || area.kind == kKindMail) return " ";
  return quote_initials(original.from);
}

// A line shorter than this is quoted as it stands; a longer one starts a paragraph that is
// wrapped again.
size_t short_line_limit() {
  // An 80-column screen gives 60. At 20 columns or fewer the limit is 0, so no line counts as
  // short and all plain text goes through take_paragraph.
  const int columns = screen_cols() - 20;
  return columns > 0 ? static_cast<size_t>(columns) : 0;
}

// Tear and origin lines of a quoted or copied message must not pass for this message's own.
void disarm(TextLine& line) {
  // "--- x" becomes "___ x" and " * Origin: x" becomes " - Origin: x". The length stays the same,
  // so the comparisons with the short-line limit are not affected.
  if (line.kind() == kLineTear && line.text.rfind("---", 0) == 0)
    line.text.replace(0, 3, "___");
  else if (line.kind() == kLineOrigin && line.text.rfind(" * Origin: ", 0) == 0)
    line.text[1] = '-';
}

// Collects the paragraph that starts with the (long) first line of `lines` and takes its lines
// off the list: following lines join it up to a quoted, control or empty line, and the first
// short line ends it.
std::string take_paragraph(TextLines& lines) {
  std::string text;
  bool joinable = false;  // the text so far may take a blank before the next piece
  const size_t limit = short_line_limit();
  bool first = true;
  while (!lines.empty()) {
    TextLine& line = lines.front();
    // The first line is exempt, so each call takes at least one line and the loop in quote_lines
    // always moves on.
    if (!first && (line.kind() == kLineQuote || line.kind() == kLineControl || line.text.empty()))
      break;
    disarm(line);
    // A line flagged kLineCut is joined to the next without a blank; after other lines one is
    // added unless the text already ends with it.
    if (joinable && !text.empty() && text.back() != ' ') text += ' ';
    text += line.text;
    joinable = !(line.flags & kLineCut);
    // Worked out before pop_front, which destroys the line that `line` refers to. With a limit of
    // 60, lines of 75, 74 and 20 characters become one paragraph, and the line after them is
    // looked at on its own.
    const bool ends = !first && line.text.size() < limit;
    lines.pop_front();
    first = false;
    if (ends) break;
  }
  return text;
}

void quote_lines(TextLines& lines, const std::string& prefix, TextSink& sink) {
  const size_t limit = short_line_limit();
  while (!lines.empty()) {
    TextLine& line = lines.front();
    disarm(line);
    if (line.kind() == kLineControl) {
      // Control lines are dropped without this option. With it, a leading ^A is replaced by "@",
      // so the quoted line no longer starts with the control character.
      if (option_set(opt_show_kludges)) {
        const std::string_view text(line.text);
        sink.emit(prefix + "> @" +
                  std::string(text.substr(!text.empty() && text[0] == kCtrlA ? 1 : 0)) + "\r");
      }
    } else if (line.kind() == kLineQuote) {
      // An existing quote keeps its initials and goes one level deeper: " AB> text" becomes " AB>>
      // text". The new prefix is not added.
      const size_t mark = line.text.find('>');
      if (mark == std::string::npos)
        sink.emit(line.text + "\r");
      else
        sink.emit(line.text.substr(0, mark) + ">>" + line.text.substr(mark + 1) + "\r");
    } else if (line.text.size() < limit) {
      // Empty lines stay bare, without prefix or ">", and so keep the paragraphs apart.
      sink.emit(line.text.empty() ? "\r" : prefix + "> " + line.text + "\r");
    } else {
      // From here on `line` must not be used: take_paragraph has removed it from the list.
      std::string paragraph = take_paragraph(lines);
      const int width = kQuoteWidth - static_cast<int>(prefix.size());
      for (const TextLine& wrapped : wrap_text(paragraph, width, true, false))
        sink.emit(wrapped.text.empty() ? "\r" : prefix + "> " + wrapped.text + "\r");
      // Skips the pop_front below, which would drop a line that has not been quoted yet.
      continue;
    }
    lines.pop_front();
  }
}

void write_enclosed(MessageRecord& original, const MessageRecord& current, TextSink& sink) {
  const AreaTexts& texts = area_texts();
  const MsgHeader& o = original.header;
  // The sign-off closes the user's own text, so it stands before the enclosed message and not at
  // the very end; write_closing is not called for this type.
  if (!texts.signoff.empty())
    sink.emit("\r" + expand_text_macros(texts.signoff, o, &current.header));
  sink.emit("\r\rOriginal message:\r\r--\rDate: " + format_date(o.date_written, kDateHeader) +
            "\rAttr: " + format_attributes(o.attr, o.attr2) + "\r");
  sink.emit("From: " + o.from + ", (" + format_address(o.orig) + ")\r");
  sink.emit("To  : " + o.to + ", (" + format_address(o.dest) + ")\rSubj: " + o.subject + "\r--\r");
  // Empties original.lines; the header fields used above are left alone.
  copy_message_lines(original, sink);
  if (option_set(opt_netmail_tearline)) sink.emit("\r--- " + tear_text());
}

}  // namespace

// The same choice as in run_editor; the two have to agree, because quote_initials sets its leading
// blank by this one.
bool internal_editor_in_use() {
  return config().editor.empty() || config().internal_editor;
}

std::string reply_subject(std::string_view subject, bool netmail) {
  std::string result;
  // In netmail, a subject of paths is reduced to its file names, each followed by a blank:
  // "C:\out\a.zip C:\out\b.zip" gives "a.zip b.zip ".
  if (netmail && is_path_subject(subject)) {
    size_t at = 0;
    while (at < subject.size()) {
      while (at < subject.size() && subject[at] == ' ') ++at;
      size_t end = subject.find(' ', at);
      if (end == std::string_view::npos) end = subject.size();
      if (end > at) {
        const std::string_view word = subject.substr(at, end - at);
        const size_t slash = word.find_last_of("\\/");
        result += std::string(word.substr(slash == std::string_view::npos ? 0 : slash + 1)) + " ";
      }
      at = end;
    }
  } else if (subject.size() >= 3 && strncasecmp(subject.data(), "re:", 3) == 0) {
    // Only one "re:" is taken off: "Re: Re: x" leaves "Re: x".
    size_t at = 3;
    while (at < subject.size() && subject[at] == ' ') ++at;
    result = subject.substr(at);
  } else {
    result = subject;
  }
  if (result.size() > kReplySubjectMax) result.resize(kReplySubjectMax);
  return result;
}

std::string quote_initials(std::string_view name) {
  std::string prefix = internal_editor_in_use() ? " " : "";
  if (name.empty()) return prefix;
  prefix += name[0];
  // For a name with "@", or else "%", the prefix is the first letter and the one behind the sign:
  // "user@host" gives "uh".
  size_t at = name.find('@');
  if (at == std::string_view::npos) at = name.find('%');
  if (at != std::string_view::npos) {
    if (at + 1 < name.size() && name[at + 1] != ' ') prefix += name[at + 1];
    return prefix.substr(0, kQuotePrefixMax);
  }
  // Takes the letter after each blank, dot or underscore and stops at a slash, so what follows the
  // slash adds nothing.
  for (size_t i = 0; i + 1 < name.size() && name[i] != '/'; ++i) {
    const char c = name[i], next = name[i + 1];
    if (c != ' ' && c != '.' && c != '_') continue;
    // Keeps a blank or slash from being taken as an initial: in "John Q. Public" the dot is passed
    // over and the blank behind it supplies the P, giving "JQP".
    if ((c == '.' && next == ' ') || (c == ' ' && next == '/')) continue;
    if (prefix.size() < kQuotePrefixMax) prefix += next;
  }
  return prefix;
}

std::string origin_block(int index) {
  const OwnAddresses& own = own_addresses();
  return origin_block_for(index >= 0 && index < kMaxAkas ? own.list[index] : NetAddress{});
}

std::string origin_block_for(const NetAddress& address) {
  const std::string address_text = "(" + format_address(address) + ")";
  std::string& origin = area_texts().origin;
  const size_t room = address_text.size() < 67 ? 67 - address_text.size() : 0;
  if (origin.size() > room) origin.resize(room);
  return "\r--- " + tear_text() + "\r * Origin: " + origin + " " + address_text + "\r";
}

std::string hello_text(const MsgHeader& current) {
  // There is no original here, so the current header serves as both macro sources.
  return expand_text_macros(area_texts().hello, current, &current);
}

std::string reply_hello_text(const MsgHeader& original, const MsgHeader& current, int type) {
  const AreaTexts& t = area_texts();
  // Every type other than kWriteFollowUp gets the reply greeting.
  return expand_text_macros(type == kWriteFollowUp ? t.followhello : t.rephello, original,
                            &current);
}

std::string tear_and_origin(const AreaRecord& area) {
  if (area.kind == kKindEchomail) return origin_block(current_identity().aka);
  if (area.kind == kKindNetmail && option_set(opt_netmail_tearline)) return "\r--- " + tear_text();
  return {};
}

void write_closing(const AreaRecord& area, const MsgHeader& original, const MsgHeader& current,
                   TextSink& sink) {
  const AreaTexts& texts = area_texts();
  if (!texts.signoff.empty())
    sink.emit("\r" + expand_text_macros(texts.signoff, original, &current));
  // Comes after the sign-off because the origin line has to end an echomail message.
  if (const std::string closing = tear_and_origin(area); !closing.empty()) sink.emit(closing);
}

int write_new_text(const MessageRecord& current, const AreaRecord& area, TextSink& sink) {
  if (!area_texts().hello.empty()) sink.emit(hello_text(current.header) + "\r\r");
  // Taken between greeting and closing, so it marks the place for the new text.
  const int start = sink.line_count();
  write_closing(area, current.header, current.header, sink);
  return start;
}

int write_reply_text(MessageRecord& original, const AreaRecord& area, int type,
                     const MessageRecord& current, const std::string* leading, TextSink& sink) {
  if (leading) sink.emit(*leading + "\r\r");
  const AreaTexts& texts = area_texts();
  if (type == kWriteEnclosing) {
    if (!texts.hello.empty()) sink.emit(hello_text(current.header) + "\r\r");
    const int start = sink.line_count();
    write_enclosed(original, current, sink);
    return start;
  }
  // Tests the same text that reply_hello_text picks, so an area without that greeting does not get
  // two empty lines.
  if (!(type == kWriteFollowUp ? texts.followhello : texts.rephello).empty())
    sink.emit(reply_hello_text(original.header, current.header, type) + "\r\r");
  // Counts the leading text and greeting but not the quote, so the returned line is where the
  // quote begins.
  const int start = sink.line_count();
  quote_lines(original.lines, quote_prefix_for(area, original.header), sink);
  write_closing(area, original.header, current.header, sink);
  return start;
}

void copy_message_lines(MessageRecord& message, TextSink& sink) {
  // A file gets every line with its own "\r" and the control lines too; any other sink gets no
  // control lines.
  const bool file = sink.is_file();
  while (!message.lines.empty()) {
    TextLine& line = message.lines.front();
    if (line.kind() == kLineControl) {
      if (file) {
        if (!line.text.empty() && line.text[0] == kCtrlA) line.text[0] = '@';
        sink.emit(line.text + "\r");
      }
    } else if (file) {
      disarm(line);
      sink.emit(line.text + "\r");
    } else {
      // Only the end of a paragraph gets a "\r"; other lines run on into the next, which leaves
      // the sink a whole paragraph.
      sink.emit(line.flags & kLineParagraphEnd ? line.text + "\r" : line.text);
    }
    message.lines.pop_front();
  }
}

}  // namespace ketlo
