#include "output/print_or_write.h"

#include <cstdio>
#include <string>

#include "config/config.h"
#include "message/message_load.h"
#include "output/output_file.h"
#include "output/printer.h"
#include "output/write_message_text.h"
#include "ui/boxes.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/screen_stack.h"
#include "ui/status.h"

namespace ketlo {
namespace {

// The name field keeps what was typed between commands; it starts with the configured file.
std::string& output_name() {
  static std::string name;
  static bool started = false;
  if (!started) {
    name = config().print_file;
    started = true;
  }
  return name;
}

bool has_marks(const AreaRecord& record) {
  return record.marks && !record.marks->empty();
}

// Each marked message in order, until Esc.
void write_marked(std::FILE* out, AreaRecord& record, MsgArea* area, int mode) {
  screen_push();
  const std::vector<uint32_t> uids = record.marks->ids();  // loading may change the marks
  for (uint32_t uid : uids) {
    if (escape_pressed()) break;
    const uint32_t number = uid_to_number(area, uid, kUidExact);
    if (number == 0) continue;
    std::unique_ptr<MessageRecord> loaded =
        message_load(static_cast<int32_t>(number), area, record, screen_cols());
    if (!loaded) continue;
    char text[64];
    std::snprintf(text, sizeof text, " \376 Now working on message %lu..",
                  static_cast<unsigned long>(number));
    status_line(text);
    write_message_text(out, record, *loaded, mode);
  }
  screen_pop();
}

struct Output {
  std::FILE* stream = nullptr;
  PrinterStream printer;  // with a stream when the printout goes to the printer
};

// The stream to write to; false after the message that says why there is none.
bool open_output(Output& output, bool to_printer, AreaRecord& record, MsgArea* area,
                 const MessageRecord* message) {
  if (!to_printer) {
    const OutputTarget target = ask_output_file(output_name(), record, area, message);
    if (!target.printer) {
      output.stream = target.stream;
      return output.stream != nullptr;
    }
  }
  if (!printer_ready(nullptr)) {
    message_box("Printer not ready.");
    return false;
  }
  output.printer = open_printer();
  output.stream = output.printer.stream;
  if (!output.stream) message_box("Error opening output stream to printer!");
  return output.stream != nullptr;
}

void finish_output(Output& output) {
  if (output.printer.stream) std::fputc('\f', output.stream);
  if (std::fflush(output.stream) != 0 || std::ferror(output.stream))
    message_box("Error flushing output file!");
  if (output.printer.stream) {
    // The command's failure (no printer, a full queue) is known only when it has ended.
    if (close_printer(output.printer) != 0) message_box("Printer not ready.");
  } else if (std::fclose(output.stream) != 0) {
    message_box("Error closing output file!");
  }
}

}  // namespace

void print_or_write(const MessageRecord* message, AreaRecord& record, MsgArea* area,
                    bool to_printer, bool marked_only, int mode) {
  if (marked_only && !has_marks(record)) {
    message_box("There are no tagged messages!");
    return;
  }
  Output output;
  if (!open_output(output, to_printer, record, area, message)) return;
  if (marked_only || !message ||
      (has_marks(record) && confirm("Process all marked messages? [y/N]")))
    write_marked(output.stream, record, area, mode);
  else
    write_message_text(output.stream, record, *message, mode);
  finish_output(output);
}

}  // namespace ketlo
