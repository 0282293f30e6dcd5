// The printer. PRINTER names one of three things:
// - a device or file that exists and is not an executable program ("/dev/usb/lp0"): the
//   printout is appended to it; it is never created;
// - a command after "|" ("|lpr -P office"): the whole rest of the line runs through the shell
//   and reads the printout on its standard input;
// - an executable program, named with its arguments ("/usr/bin/lpr -P office", "lpr"): it
//   runs directly, without a shell, reading the printout the same way.
// PRN, LPTn, COMn (the DOS printer names) and an empty value mean "lpr".
#pragma once
#include <cstdio>
#include <string>

#include "platform/process.h"

namespace ketlo {

// True for the names that mean the printer rather than a file: PRN, and those starting with
// LPT or COM, letter case ignored.
bool is_printer_name(const std::string& name);

// 1 when the printer can take a printout: the device can be opened for writing, the program
// is found (on PATH or by its path) and may be run, or a command follows "|"; else 0.
// `device` null or empty: the configured one.
int printer_ready(const char* device);

// The printer as a stream, or null. Closed with close_printer.
struct PrinterStream {
  std::FILE* stream = nullptr;
  InputPipe command;  // when the printout goes to a program
};
PrinterStream open_printer();
// 0, or -1 when the stream could not be closed or the printer command failed.
int close_printer(PrinterStream& printer);

}  // namespace ketlo
