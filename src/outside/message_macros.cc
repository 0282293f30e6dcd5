#include "outside/message_macros.h"
#include "msgbase/format_ops.h"

#include <strings.h>

#include <string_view>

#include "core/address.h"
#include "core/area_type.h"
#include "message/header_texts.h"
#include "platform/process.h"

namespace ketlo {
namespace {

struct MacroSource {
  const AreaRecord& record;
  const MsgArea* area;
  const MessageRecord& message;
  const char* file;
  const char* new_file;
};

std::string area_kind_word(uint16_t kind) {
  switch (kind) {
    case kKindNetmail:
      return "netmail";
    case kKindLocal:
      return "local";
    case kKindEchomail:
      return "echomail";
    case kKindNews:
      return "news";
    case kKindMail:
      return "mail";
    default:
      return "";
  }
}

// Named as the area is opened, so that the word and the base never disagree.
std::string format_word(uint16_t type) {
  return format_ops(type).word;
}

std::string files_text(const StringList& list) {
  std::string text;
  append_file_entries(text, list);
  return text;
}

using MacroValue = std::string (*)(const MacroSource&);

struct Macro {
  std::string_view word;
  bool from_message;  // written by someone else: kept to one component of a file name
  MacroValue value;
};

// Looked for in this order, each as a prefix of the text after the bracket: "to" before
// "today" gives the recipient followed by "day".
const Macro kMacros[] = {
    {"from", true, [](const MacroSource& s) { return s.message.header.from; }},
    {"to", true, [](const MacroSource& s) { return s.message.header.to; }},
    {"subject", true, [](const MacroSource& s) { return s.message.header.subject; }},
    {"attach", true, [](const MacroSource& s) { return files_text(s.message.header.attach_list); }},
    {"request", true,
     [](const MacroSource& s) { return files_text(s.message.header.request_list); }},
    {"orig", true, [](const MacroSource& s) { return format_address(s.message.header.orig); }},
    {"dest", true, [](const MacroSource& s) { return format_address(s.message.header.dest); }},
    {"areatype", false, [](const MacroSource& s) { return area_kind_word(s.record.kind); }},
    {"areatag", false, [](const MacroSource& s) { return s.record.tag; }},
    {"format", false, [](const MacroSource& s) { return format_word(s.record.base_type); }},
    {"areadir", false, [](const MacroSource& s) { return s.record.path; }},
    {"msgno", false,
     [](const MacroSource& s) { return std::to_string(s.area ? s.area->cur_msg : 0); }},
    {"realmsgno", false,
     [](const MacroSource& s) { return std::to_string(s.message.header.msg_number); }},
    {"file", false, [](const MacroSource& s) { return std::string(s.file ? s.file : "unknown"); }},
    {"newfile", false,
     [](const MacroSource& s) { return std::string(s.new_file ? s.new_file : "unknown"); }},
};

const Macro* macro_at(std::string_view rest) {
  for (const Macro& macro : kMacros) {
    if (rest.size() >= macro.word.size() &&
        strncasecmp(rest.data(), macro.word.data(), macro.word.size()) == 0)
      return &macro;
  }
  return nullptr;
}

// One path component: a value cannot climb out of the directory or into another one.
std::string as_name_part(std::string value) {
  for (char& c : value)
    if (c == '/') c = '_';
  if (value == "." || value == "..") value = "_";
  return value;
}

// In a command line every value is quoted (paths of ours may hold blanks too); in a file name
// the configured paths, tags and numbers are the user's own and stay as they are.
std::string safe_value(const Macro& macro, const MacroSource& source, MacroUse use) {
  std::string value = macro.value(source);
  if (use == MacroUse::command_line) return shell_quote(value);
  return macro.from_message ? as_name_part(std::move(value)) : value;
}

// Appends a piece unless it would pass the limit; false once the expansion is full.
bool append_piece(std::string& out, std::string_view piece) {
  if (out.size() + piece.size() > kMacroExpansionMax) return false;
  out += piece;
  return true;
}

}  // namespace

std::string expand_message_macros(const std::string& text, const AreaRecord& record,
                                  const MsgArea* area, const MessageRecord& message,
                                  const char* file, const char* new_file, MacroUse use) {
  const MacroSource source{record, area, message, file, new_file};
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '[' || (i + 1 < text.size() && text[i + 1] == '[')) {
      if (!append_piece(out, std::string_view(&text[i], 1))) break;
      ++i;
      continue;
    }
    ++i;
    const Macro* macro = macro_at(std::string_view(text).substr(i));
    if (!macro) {
      if (!append_piece(out, "[")) break;
      if (i < text.size() && text[i] == ']') ++i;
      continue;
    }
    if (!append_piece(out, safe_value(*macro, source, use))) break;
    i += macro->word.size();
    if (i < text.size() && text[i] == ']') ++i;
  }
  return out;
}

}  // namespace ketlo
