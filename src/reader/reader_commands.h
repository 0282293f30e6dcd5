// The message reader's commands: one row each, holding everything the program knows of a
// command — its code, the word that binds it in ketkeys.cfg, one line of help (the same line
// docs/configuration.md gives), what it does and what it hands back to the area reader loop.
// config/commands.h says what else a new command needs.
#pragma once
#include <cstdint>
#include <span>

#include "config/commands.h"
#include "core/area.h"
#include "message/message.h"
#include "msgbase/msgbase.h"
#include "reader/body_view.h"

namespace ketlo {

// What a command works on while one message is shown.
struct Reading {
  MessageRecord& message;
  MsgArea* area;
  AreaRecord& record;
  int mode;         // kReaderNormal or kReaderPersonal
  uint32_t number;  // the message's number in the open area
  BodyView body;
};

// What the loop does around a command besides running it (the rows' flags).
enum ReaderCommandFlag : uint8_t {
  kNormalOnly = 1,   // ignored in the personal-mail view
  kChangesBase = 2,  // changes the base in hand: refused with a notice in a read-only area
  kBodyOnly = 4,     // moves the body only: the header and status rows are not drawn again
};

// The reader's command rows. A handler returns a reader result (core/reader_results.h), a
// command that only hands one to the area reader loop the same one each time; kReaderStay reads
// on.
using ReaderCommand = CommandRow<Reading, int32_t>;

// Every reader command, by code from cmd_read_line_up down.
std::span<const ReaderCommand> reader_commands();

// The row of a reader code, or null when the code is no reader command.
const ReaderCommand* find_reader_command(int code);

}  // namespace ketlo
