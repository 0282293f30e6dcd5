// write_message_text: a loaded message as plain text, for the printer and for files.
#pragma once
#include <cstdio>

#include "core/area.h"
#include "message/message.h"

namespace ketlo {

enum OutputMode : int {
  kOutputWhole = 0,      // area line, header and text (control lines when they are shown)
  kOutputHeader = 1,     // the header only
  kOutputText = 2,       // the text only
  kOutputTextPlain = 3,  // the text without tear and origin lines
};

// Writes the message in the mode; the stream's errors are found by the caller's flush.
void write_message_text(std::FILE* stream, const AreaRecord& record, const MessageRecord& message,
                        int mode);

}  // namespace ketlo
