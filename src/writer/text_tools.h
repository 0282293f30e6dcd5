// The text programs the user configures — spell check, sign, encrypt, encrypt-and-sign — run
// on the message body through ketlo.msg, their result read back from ketlo.new (or from
// ketlo.msg rewritten in place).
#pragma once
#include <string>

#include "core/area.h"
#include "message/message.h"
#include "message/txtblock.h"

namespace ketlo {

// The body after the program of `command_line` (its first word the program, the rest the
// arguments with the message macros, [file] and [newfile] naming ketlo.msg and ketlo.new).
// With strip the tear and origin lines are kept from the program and put back behind its
// output; raw writes the body's bytes as they are, else as wrapped lines. The body as it was
// when the file cannot be written or the result cannot be read.
TextBlocks run_text_tool(TextBlocks body, const AreaRecord& record, const MessageRecord& message,
                         const std::string& command_line, bool strip, bool raw);

// The body as lines of at most 79 characters, created with the umask and never through a
// planted link; 0, or -1 after "Can't create %s (errno %d)!".
int write_text_file(const TextBlocks& body, const std::string& path);

// The file to read the result from: `new_path` when it exists and `path` does not, or is not
// newer than it; else `path`.
std::string pick_result_file(const std::string& path, const std::string& new_path);

// The programs the message's processing flags ask for, in their order: spell check; then
// encrypt-and-sign in one run when both are asked for and it is configured, else encrypt and
// then sign.
TextBlocks run_text_tools(TextBlocks body, const AreaRecord& record, const MessageRecord& message);

}  // namespace ketlo
