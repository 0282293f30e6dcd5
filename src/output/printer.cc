#include "output/printer.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "config/config.h"

namespace ketlo {
namespace {

constexpr const char* kDefaultCommand = "lpr";

enum class TargetKind { device, program, shell_command };

struct PrinterTarget {
  TargetKind kind;
  std::string text;  // the device's path, or the command line
};

// A file that exists and is no program to run: a device, or a file that collects printouts.
// An executable file is never written to, so that naming a printer program without "|" (as
// "/usr/bin/lpr") prints through it instead of appending to the program.
bool names_device(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  return !(S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0);
}

PrinterTarget printer_target(const char* device) {
  const std::string value = device && *device ? device : config().printer_device;
  if (value.empty() || is_printer_name(value)) return {TargetKind::program, kDefaultCommand};
  if (value[0] == '|') {
    const size_t start = value.find_first_not_of(" \t", 1);
    return {TargetKind::shell_command, start == std::string::npos ? "" : value.substr(start)};
  }
  if (names_device(value)) return {TargetKind::device, value};
  return {TargetKind::program, value};
}

// The program is found on PATH (or named with a path) and may be run.
bool program_found(const std::string& program) {
  if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    const size_t end = dirs.find(':', start);
    std::string dir = dirs.substr(start, end == std::string::npos ? end : end - start);
    if (dir.empty()) dir = ".";
    if (::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

}  // namespace

bool is_printer_name(const std::string& name) {
  return strcasecmp(name.c_str(), "PRN") == 0 || strncasecmp(name.c_str(), "LPT", 3) == 0 ||
         strncasecmp(name.c_str(), "COM", 3) == 0;
}

int printer_ready(const char* device) {
  const PrinterTarget target = printer_target(device);
  switch (target.kind) {
    case TargetKind::device:
      return ::access(target.text.c_str(), W_OK) == 0 ? 1 : 0;
    case TargetKind::shell_command:
      // What the shell makes of the line is known only when it has run.
      return target.text.empty() ? 0 : 1;
    case TargetKind::program: {
      const std::vector<std::string> words = split_command_words(target.text);
      return !words.empty() && program_found(words.front()) ? 1 : 0;
    }
  }
  return 0;
}

PrinterStream open_printer() {
  const PrinterTarget target = printer_target(nullptr);
  PrinterStream printer;
  switch (target.kind) {
    case TargetKind::device: {
      // A device is never created: a missing one is an error, not a new file.
      const int fd = ::open(target.text.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
      if (fd >= 0 && !(printer.stream = ::fdopen(fd, "a"))) ::close(fd);
      break;
    }
    case TargetKind::shell_command:
      printer.command = start_with_input({user_shell(), "-c", target.text}, false);
      break;
    case TargetKind::program:
      printer.command = start_with_input(split_command_words(target.text), true);
      break;
  }
  if (printer.command.input) printer.stream = printer.command.input;
  return printer;
}

int close_printer(PrinterStream& printer) {
  if (!printer.stream) return 0;
  std::FILE* stream = std::exchange(printer.stream, nullptr);
  if (printer.command.input) return finish_input(printer.command) == 0 ? 0 : -1;
  return std::fclose(stream) == 0 ? 0 : -1;
}

}  // namespace ketlo
