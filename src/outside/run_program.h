// Programs the user names, run through the shell with the current message's fields as
// parameters: the dialog that asks for them, the run on the normal screen, and the reader's
// run with the area closed around it (so the program may change the base).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "core/area.h"
#include "message/message.h"
#include "msgbase/msgbase.h"

namespace ketlo {

// "Executing: "<program> <arguments>"" on the normal screen, then the command line
// "<program> <arguments>" (the program and a blank without arguments) through the shell. With
// wait, "Press any key to return to Ketlo" and one key before the screen comes back. The
// shell's result (-1 when it could not be started).
int run_program(const std::string& program, const std::string& arguments, bool wait);

struct ProgramCall {
  std::string program;
  std::string arguments;  // expanded, every macro value shell-quoted; empty: none
};

// The program dialog; none when the user left a field with Esc or gave no program name.
std::optional<ProgramCall> ask_program(const AreaRecord& record, const MsgArea* area,
                                       const MessageRecord& message);

// ask_program, then run_program with the key wait (the internal editor's command). 0.
int run_program_command(const AreaRecord& record, const MsgArea* area,
                        const MessageRecord& message);

// The reader's run: ask_program; the last-read position saved and the area closed ("Error
// closing area!" stays on the screen and nothing runs: 0); the program with the key wait; the
// area opened again into `area` and recounted. -1 (and `area` null) when it cannot be opened
// again ("Error re-opening area!" with the extended error), else 0.
int run_program_in_area(AreaRecord& record, MsgArea*& area, const MessageRecord& message,
                        uint32_t last, uint32_t highest);

}  // namespace ketlo
