/*
 * Asks for a program and its parameters, then runs them as one shell command line while a
 * ChildScreen holds the terminal. Both command functions start with ask_program and run nothing
 * when it returns none. The in-area variant also saves the last-read position and closes the area
 * before the run, then opens it again and recounts it.
 */
#include "outside/run_program.h"

#include "message/area_recount.h"
#include "message/lastread.h"
#include "message/message_load.h"
#include "outside/child_screen.h"
#include "outside/message_macros.h"
#include "platform/process.h"
#include "ui/boxes.h"
#include "ui/prompt_field.h"

namespace ketlo {
namespace {

constexpr int kFieldLength = 69;

}  // namespace

int run_program(const std::string& program, const std::string& arguments, bool wait) {
  // Lives until the return, so the program's own screen comes back only after the run and the key
  // wait.
  ChildScreen child;
  child.say("Executing: \"" + program + " " + arguments + "\"\n\n");
  const int result = run_through_shell(program + " " + arguments);
  if (wait) child.wait_for_key();
  return result;
}

std::optional<ProgramCall> ask_program(const AreaRecord& record, const MsgArea* area,
                                       const MessageRecord& message) {
  Window w = open_prompt_window(10, 0, 15, 79);
  window_text(w, 0, 1, "Give the name of program & the parameters to use:");
  window_text(w, 2, 1, "Program: ");
  window_text(w, 3, 1, "Parms  : ");
  std::string program;
  std::string parameters;
  // Leaving the first field with Esc skips the second, as && stops there; the window is closed
  // either way.
  const bool given = edit_field(13, 11, program, 67, kFieldLength) &&
                     edit_field(14, 11, parameters, 67, kFieldLength);
  window_close(w);
  if (!given || program.empty()) return std::nullopt;
  ProgramCall call{.program = program, .arguments = {}};
  // The program name is the user's own; only the parameters can carry message fields.
  if (!parameters.empty())
    call.arguments = expand_message_macros(parameters, record, area, message, nullptr, nullptr,
                                           MacroUse::command_line);
  return call;
}

int run_program_command(const AreaRecord& record, const MsgArea* area,
                        const MessageRecord& message) {
  if (std::optional<ProgramCall> call = ask_program(record, area, message))
    run_program(call->program, call->arguments, true);
  return 0;
}

int run_program_in_area(AreaRecord& record, MsgArea*& area, const MessageRecord& message,
                        uint32_t last, uint32_t highest) {
  std::optional<ProgramCall> call = ask_program(record, area, message);
  // Nothing has been saved or closed yet, so a cancelled dialog leaves the area open as it was.
  if (!call) return 0;
  // The program may work on the base (a tosser, a packer): nothing of ours holds it open.
  lastread_save(record, last, highest, area);
  if (area_close(area) != 0) {
    message_box("Error closing area!", kBoxPleaseWait);
    return 0;
  }
  // This is the caller's own pointer: it must not keep the closed area, and it stays null if the
  // reopening fails.
  area = nullptr;
  run_program(call->program, call->arguments, true);
  area = area_open(record.path, kAreaOpenOrCreate, record.base_type);
  if (!area) {
    report_with_extended_info("Error re-opening area!");
    return -1;
  }
  area_recount(record, area, kRecountForReading);
  return 0;
}

}  // namespace ketlo
