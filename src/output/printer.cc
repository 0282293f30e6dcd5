#include "output/printer.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "config/config.h"
#include "platform/process.h"

namespace ketlo {
namespace {

constexpr const char* kDefaultCommand = "lpr";

// The configured printer as a command or a device path.
std::string printer_target(const char* device) {
  std::string name = device && *device ? device : config().printer_device;
  if (name.empty() || is_printer_name(name)) return kDefaultCommand;
  return name;
}

bool is_device_path(const std::string& target) {
  return target.front() == '/';
}

// The command's program is on PATH (or named with a path) and may be run.
bool command_found(const std::string& command) {
  const std::vector<std::string> words = split_command_words(command);
  if (words.empty()) return false;
  const std::string& program = words.front();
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
  const std::string target = printer_target(device);
  if (is_device_path(target)) return ::access(target.c_str(), W_OK) == 0 ? 1 : 0;
  return command_found(target) ? 1 : 0;
}

PrinterStream open_printer() {
  const std::string target = printer_target(nullptr);
  PrinterStream printer;
  if (is_device_path(target)) {
    // A device is never created: a missing one is an error, not a new file.
    const int fd = ::open(target.c_str(), O_WRONLY | O_APPEND | O_NOCTTY);
    if (fd >= 0 && !(printer.stream = ::fdopen(fd, "a"))) ::close(fd);
    return printer;
  }
  // The printer command is the user's own configuration; it runs through the shell like the
  // other configured commands.
  printer.stream = ::popen(target.c_str(), "w");
  printer.pipe = printer.stream != nullptr;
  return printer;
}

int close_printer(PrinterStream& printer) {
  if (!printer.stream) return 0;
  const int status = printer.pipe ? ::pclose(printer.stream) : std::fclose(printer.stream);
  printer.stream = nullptr;
  if (!printer.pipe) return status == 0 ? 0 : -1;
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

}  // namespace ketlo
