// expand_message_macros: "[" followed by a word names a field of the current message (sender,
// subject, addresses, area, message numbers, the text tool's files) in a command line or an
// output file name.
//
// The values come from messages other people wrote, so they never change what the text
// around them does: in a command line each value is one shell-quoted word, whatever quotes,
// "$(…)", backticks, ";" or newlines it holds; in a file name a value taken from the message
// (names, subject, file lists, addresses) cannot leave the directory (its "/" become "_", and
// "." or ".." becomes "_"). The text the user typed around the macros stays as typed.
#pragma once
#include <string>

#include "core/area.h"
#include "message/message.h"
#include "msgbase/msgbase.h"

namespace ketlo {

enum class MacroUse {
  command_line,  // each value shell-quoted
  file_name,     // each value kept to one path component
};

// The longest expansion; longer ones are cut after the last whole piece that fits, so a quoted
// value is never cut open.
inline constexpr size_t kMacroExpansionMax = 2047;

// The expansion of `text`; empty means none. `area` (none: msgno is "0"), `file` and
// `new_file` (none: "unknown") may be null.
std::string expand_message_macros(const std::string& text, const AreaRecord& record,
                                  const MsgArea* area, const MessageRecord& message,
                                  const char* file, const char* new_file, MacroUse use);

}  // namespace ketlo
